#include "ExamRun.h"

#include "BenchSupport.h"

#include "capture/CameraFlags.h"
#include "capture/CameraSettings.h"
#include "capture/FrameTarget.h"
#include "capture/WifiCameraSource.h"
#include "exam/LivePaintObserver.h"
#include "exam/LiveView.h"
#include "exam/VelarixDlg.h"
#include "platform/IniProfile.h"
#include "relaykit/RelayKit.h"
#include "shell/VelarixApp.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace bench {

namespace {

// Paints of the live area: the first paint of every camera picture. Only
// the user-interface thread paints.
struct PaintLog {
    bool recording = false;
    std::map<long, long long> firstPaint;
} paints;

void OnLivePaint(long tag) {
    if (paints.recording && tag >= 0)
        paints.firstPaint.emplace(tag, MonotonicNs());
}

// Stands between the Wi-Fi source and the window to count the pictures
// that reach the frame sink; hands them on the way the source does.
class CountingTarget : public FrameTarget {
public:
    explicit CountingTarget(FrameTarget& window) : window_(window) {}
    void FrameSink(const cv::Mat& picture, long tag) override {
        Count(tag);
        window_.FrameSink(picture, tag);
    }
    void HandOverFrame(cv::Mat& picture, long tag) override {
        Count(tag);
        window_.HandOverFrame(picture, tag);
    }
    capture::JpegDecodeResult JpegFrame(const uint8_t* data, std::size_t length, long tag,
                                        bool halfTurn) override {
        deliveryThread = static_cast<int>(::gettid());
        Count(tag);
        return window_.JpegFrame(data, length, tag, halfTurn);
    }
    void NetworkCameraDelivers() override { window_.NetworkCameraDelivers(); }
    void CameraButtonPressed() override { window_.CameraButtonPressed(); }

    std::atomic<int> deliveryThread{0};
    std::atomic<bool> counting{false};
    std::atomic<long> delivered{0};
    std::mutex mutex;
    std::map<long, long long> sunk; // decoded picture handed to the frame sink

private:
    void Count(long tag) {
        if (!counting)
            return;
        ++delivered;
        std::lock_guard lock(mutex);
        sunk.emplace(tag, MonotonicNs());
    }
    FrameTarget& window_;
};

// The program's own event loop, for `ms` milliseconds: nothing polls it.
void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The event loop until `done` (looked at every 20 ms) or the limit; only
// before measuring.
bool RunEventLoopUntil(const std::function<bool()>& done, int limitMs) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return done();
}

std::map<long, long long> ReadFrameLog(const QString& path) {
    std::map<long, long long> sent;
    std::ifstream in(path.toStdString());
    long id;
    long long bytes, ns;
    while (in >> id >> bytes >> ns)
        sent[id] = ns;
    return sent;
}

class Simulator {
public:
    Simulator(const ExamRunOptions& o, int durationSeconds, const QString& frameLog) {
        QStringList args = {"--address",  QString::fromStdString(o.address),
                            "--size",     QString::fromStdString(o.size),
                            "--quality",  QString::number(o.quality),
                            "--fps",      "25",
                            "--duration", QString::number(durationSeconds)};
        if (o.lossPercent > 0)
            args << "--loss" << QString::number(o.lossPercent);
        if (!frameLog.isEmpty())
            args << "--frame-log" << frameLog;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(MIRENDO_BIN_DIR "/mirendo-wifi-camsim"), args);
        started_ = process_.waitForStarted(5000) && process_.waitForReadyRead(5000);
        if (!started_)
            std::fprintf(stderr, "bench: the camera simulator did not start\n");
    }
    ~Simulator() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    bool Started() const { return started_; }

private:
    QProcess process_;
    bool started_ = false;
};

// The frames RelayKit hands over while recording.
std::mutex recordMutex;
std::vector<std::vector<uint8_t>>* recording = nullptr;
int recordWanted = 0;

void RecordFrame(unsigned char* data, int length, long, unsigned char) {
    std::lock_guard lock(recordMutex);
    if (recording && static_cast<int>(recording->size()) < recordWanted)
        recording->emplace_back(data, data + length);
}
void IgnoreMessage(int, int, long) {}

} // namespace

ExamRunResult RunExamWindow(CRelayKit& bridge, const QString& folder,
                            const ExamRunOptions& options) {
    ExamRunResult r;
    const QString log = folder + "/frames-" + QString::fromStdString(options.size) + "-loss" +
                        QString::number(options.lossPercent) + ".log";
    // The result stays "not ok" when the camera's address cannot be set.
    if (!platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                  options.address))
        return r;
    Simulator camera(options, options.seconds + 20, log);
    if (!camera.Started())
        return r;
    exam::SetLivePaintObserver(OnLivePaint);

    exam::ExamWindowSetup setup;
    setup.bridge = &bridge;
    setup.httpCamera = false;
    setup.usbCamera = false;
    setup.workArea = QRect(0, 0, 1920, 1040);
    {
        CVelarixDlg window(CustomerRecord{}, 0, setup);
        CountingTarget counter(window);
        SetWifiFrameTarget(&counter);
        window.show();
        // Until the first pictures are on the screen, then a little warm-up.
        RunEventLoopUntil([&] { return window.LiveView()->isVisible(); }, 10000);
        if (options.scaleOn)
            window.OnScale();
        RunEventLoopFor(1500);

        paints.firstPaint.clear();
        paints.recording = true;
        counter.counting = true;
        const double x0 = options.xServerPid ? RunningCpuSeconds(options.xServerPid) : 0;
        const auto threads0 = ThreadCpuSeconds();
        const double cpu0 = ProcessCpuSeconds();
        const long long t0 = MonotonicNs();
        RunEventLoopFor(options.seconds * 1000);
        const long long t1 = MonotonicNs();
        const double cpu1 = ProcessCpuSeconds();
        const auto threads1 = ThreadCpuSeconds();
        const double x1 = options.xServerPid ? RunningCpuSeconds(options.xServerPid) : 0;
        paints.recording = false;
        counter.counting = false;
        window.close(); // unregisters the target, then stops the session

        const double wall = (t1 - t0) / 1e9;
        const auto sent = ReadFrameLog(log);
        const long long counted = t1 - 500'000'000LL;
        size_t sentInWindow = 0;
        for (const auto& [id, ns] : sent) {
            if (ns < t0 || ns >= t1)
                continue;
            ++sentInWindow;
            if (ns < counted) {
                ++r.sent;
                r.shown += paints.firstPaint.count(id) != 0;
                std::lock_guard lock(counter.mutex);
                r.delivered += counter.sunk.count(id) != 0;
            }
        }
        std::vector<double> latencies, sinkToPaint;
        for (const auto& [tag, paintedNs] : paints.firstPaint) {
            auto it = sent.find(tag);
            if (it != sent.end())
                latencies.push_back((paintedNs - it->second) / 1e6);
            std::lock_guard lock(counter.mutex);
            auto sunk = counter.sunk.find(tag);
            if (sunk != counter.sunk.end())
                sinkToPaint.push_back((paintedNs - sunk->second) / 1e6);
        }
        const size_t painted = paints.firstPaint.size();
        r.sinkToPaintMedian = Percentile(sinkToPaint, 0.5);
        r.sentPerSecond = sentInWindow / wall;
        r.shownPerSecond = painted / wall;
        r.deliveredPerSecond = counter.delivered / wall;
        r.cpuShare = (cpu1 - cpu0) / wall * 100;
        r.cpuMsPerFrame = painted ? (cpu1 - cpu0) * 1000 / painted : 0;
        if (options.xServerPid && painted)
            r.xServerMsPerFrame = (x1 - x0) * 1000 / painted;
        if (painted) {
            const int ui = static_cast<int>(::getpid());
            for (const auto& [tid, seconds] : threads1) {
                double before = 0;
                for (const auto& [tid0, seconds0] : threads0)
                    if (tid0 == tid)
                        before = seconds0;
                const double ms = (seconds - before) * 1000 / painted;
                if (tid == counter.deliveryThread)
                    r.deliveryMsPerFrame += ms;
                else if (tid == ui)
                    r.uiMsPerFrame += ms;
                else
                    r.otherMsPerFrame += ms;
            }
        }
        r.latencyMedian = Percentile(latencies, 0.5);
        r.latencyP95 = Percentile(latencies, 0.95);
        r.latencyMax =
            latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
        r.ok = !latencies.empty();
        if (!r.ok)
            std::fprintf(stderr, "bench: no painted frame matched the simulator's log\n");
    }
    exam::SetLivePaintObserver(nullptr);
    NetCameraActive = 0;
    return r;
}

std::vector<std::vector<uint8_t>> RecordCameraFrames(CRelayKit& bridge,
                                                     const ExamRunOptions& options, int count) {
    std::vector<std::vector<uint8_t>> frames;
    frames.reserve(count);
    Simulator camera(options, count / 25 + 30, QString());
    if (!camera.Started())
        return frames;
    {
        std::lock_guard lock(recordMutex);
        recording = &frames;
        recordWanted = count;
    }
    if (bridge.startConnect(options.address.c_str(), RecordFrame, IgnoreMessage) == 0) {
        const long long limit = MonotonicNs() + (count / 25 + 20) * 1'000'000'000LL;
        for (;;) {
            {
                std::lock_guard lock(recordMutex);
                if (static_cast<int>(frames.size()) >= count)
                    break;
            }
            if (MonotonicNs() > limit)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        bridge.stopConnect();
    }
    std::lock_guard lock(recordMutex);
    recording = nullptr;
    return frames;
}

std::string SubsamplingOf(const std::vector<uint8_t>& jpeg) {
    // The frame header (SOF0..SOF2): per component id, sampling, table.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] < 0xC0 || jpeg[i + 1] > 0xC2)
            continue;
        const size_t components = jpeg[i + 9];
        if (components != 3 || i + 10 + 9 > jpeg.size())
            return "?";
        const int luma = jpeg[i + 11];
        const int h = luma >> 4, v = luma & 15;
        if (h == 1 && v == 1)
            return "4:4:4";
        if (h == 2 && v == 1)
            return "4:2:2";
        if (h == 2 && v == 2)
            return "4:2:0";
        return "?";
    }
    return "?";
}

} // namespace bench
