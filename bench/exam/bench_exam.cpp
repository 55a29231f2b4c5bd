// Benchmark of the road of one picture: the Wi-Fi camera simulator streams
// at a given size and quality; StreamKit, RelayKit, the window's callbacks,
// its frame sink and the live area do the rest. Reports frames shown per
// second, CPU time of the whole program per frame shown, and the latency
// from the simulator sending a frame's last fragment to the live area having
// painted that frame (both on the monotonic clock).
//
// Usage: bench_exam [seconds per stream]   (default 10)

#include "capture/CameraFlags.h"
#include "capture/CameraSettings.h"
#include "capture/FrameTarget.h"
#include "capture/WifiCameraSource.h"
#include "exam/LivePaintObserver.h"
#include "exam/LiveView.h"
#include "exam/VelarixDlg.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "relaykit/RelayKit.h"
#include "shell/Fonts.h"
#include "shell/VelarixApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

// Paints of the live area: the first paint of every camera picture.
struct PaintLog {
    bool recording = false;
    std::map<long, long long> firstPaint;
} paints;

void OnLivePaint(long tag) {
    if (paints.recording)
        paints.firstPaint.emplace(tag, MonotonicNs());
}

// Stands between the Wi-Fi source and the window to count the pictures
// that reach the frame sink.
class CountingTarget : public FrameTarget {
public:
    explicit CountingTarget(FrameTarget& window) : window_(window) {}
    void FrameSink(const cv::Mat& picture, long tag) override {
        if (counting) {
            ++delivered;
            std::lock_guard lock(mutex);
            sunk.emplace(tag, MonotonicNs());
        }
        window_.FrameSink(picture, tag);
    }
    void NetworkCameraDelivers() override { window_.NetworkCameraDelivers(); }
    void CameraButtonPressed() override { window_.CameraButtonPressed(); }
    std::atomic<bool> counting{false};
    std::atomic<long> delivered{0};
    std::mutex mutex;
    std::map<long, long long> sunk; // decoded picture handed to the frame sink

private:
    FrameTarget& window_;
};

void RunEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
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

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

struct Stream {
    const char* size;
    const char* address;
};

struct Result {
    double sentPerSecond = 0, deliveredPerSecond = 0, shownPerSecond = 0, cpuMsPerFrame = 0,
           cpuShare = 0;
    double latencyMedian = 0, latencyP95 = 0, latencyMax = 0, sinkToPaintMedian = 0;
    double decodeMs = 0;
    size_t matched = 0;
};

Result Measure(const Stream& stream, CRelayKit& bridge, const QString& folder, int seconds) {
    Result r;
    const QString log = folder + "/frames-" + stream.size + ".log";
    platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                             stream.address);
    QProcess camera;
    camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    camera.start(QStringLiteral(MIRENDO_BIN_DIR "/mirendo-wifi-camsim"),
                 {"--address", stream.address, "--size", stream.size, "--quality", "75", "--fps",
                  "25", "--duration", QString::number(seconds + 20), "--frame-log", log});
    if (!camera.waitForStarted(5000) || !camera.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_exam: the camera simulator did not start\n");
        return r;
    }

    ExamWindowSetup setup;
    setup.bridge = &bridge;
    setup.httpCamera = false;
    setup.workArea = QRect(0, 0, 1920, 1040);
    {
        CVelarixDlg window(CustomerRecord{}, 0, setup);
        CountingTarget counter(window);
        SetWifiFrameTarget(&counter);
        window.show();
        // Until the first pictures are on the screen, then a little warm-up.
        QElapsedTimer waiting;
        waiting.start();
        while (!window.LiveView()->isVisible() && waiting.elapsed() < 10000)
            RunEventsFor(20);
        RunEventsFor(1500);

        paints.firstPaint.clear();
        paints.recording = true;
        counter.counting = true;
        const double cpu0 = ProcessCpuSeconds();
        const long long t0 = MonotonicNs();
        RunEventsFor(seconds * 1000);
        const long long t1 = MonotonicNs();
        const double cpu1 = ProcessCpuSeconds();
        paints.recording = false;
        counter.counting = false;
        window.close(); // unregisters the target, then stops the session

        // The share of JPEG decoding: the last picture, encoded again at the
        // camera's quality, decoded as FrameCallback does.
        std::vector<uchar> jpeg;
        cv::imencode(".jpg", window.Frame().picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
        constexpr int kDecodes = 20;
        const long long d0 = MonotonicNs();
        for (int i = 0; i < kDecodes; ++i)
            cv::imdecode(jpeg, cv::IMREAD_UNCHANGED);
        r.decodeMs = (MonotonicNs() - d0) / 1e6 / kDecodes;

        const double wall = (t1 - t0) / 1e9;
        const auto sent = ReadFrameLog(log);
        size_t sentInWindow = 0;
        for (const auto& [id, ns] : sent)
            sentInWindow += ns >= t0 && ns < t1;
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
        r.sinkToPaintMedian = Percentile(sinkToPaint, 0.5);
        const size_t shown = paints.firstPaint.size();
        r.sentPerSecond = sentInWindow / wall;
        r.shownPerSecond = shown / wall;
        r.deliveredPerSecond = counter.delivered / wall;
        r.cpuShare = (cpu1 - cpu0) / wall * 100;
        r.cpuMsPerFrame = shown ? (cpu1 - cpu0) * 1000 / shown : 0;
        r.latencyMedian = Percentile(latencies, 0.5);
        r.latencyP95 = Percentile(latencies, 0.95);
        r.latencyMax =
            latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
        r.matched = latencies.size();
    }
    NetCameraActive = 0;
    camera.terminate();
    camera.waitForFinished(5000);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only loopback cameras, ever.
    qputenv(kLoopbackOnlyVariable, "1");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;

    QTemporaryDir folder;
    theApp.PrepareProgramFolder(folder.path().toStdString());
    theApp.LanguageIndex = 2;
    MakeFonts(2);
    platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kHttpAddressKey, "127.0.9.9");
    SetLivePaintObserver(OnLivePaint);

    CRelayKit bridge;
    const Stream streams[] = {{"1280x720", "127.0.5.101"}, {"1920x1080", "127.0.5.102"}};
    std::printf("## Examination window: Wi-Fi camera to screen\n\n");
    std::printf("Simulator at 25 frames/s, JPEG quality 75, moving synthetic scalp; window "
                "1920 x 1040 (live area 924 x 694), offscreen; %d s per stream. CPU is the whole "
                "program (StreamKit threads, decoding, frame sink, painting), not the simulator. "
                "Latency: simulator sending a frame's last fragment to the live area having "
                "painted it.\n\n",
                seconds);
    std::printf("| Stream | Sent/s | Delivered/s | Shown/s | CPU per shown frame | "
                "CPU (%% of one core) | Latency median | p95 | max | Sink to painted (median) | "
                "JPEG decode |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Stream& s : streams) {
        const Result r = Measure(s, bridge, folder.path(), seconds);
        std::printf("| %s q75 | %.1f | %.1f | %.1f | %.1f ms | %.0f %% | %.1f ms | %.1f ms | "
                    "%.1f ms | %.1f ms | %.1f ms |\n",
                    s.size, r.sentPerSecond, r.deliveredPerSecond, r.shownPerSecond,
                    r.cpuMsPerFrame, r.cpuShare, r.latencyMedian, r.latencyP95, r.latencyMax,
                    r.sinkToPaintMedian, r.decodeMs);
        std::fflush(stdout);
        if (r.matched == 0)
            std::fprintf(stderr, "bench_exam: no painted frame matched the simulator's log\n");
    }
    return 0;
}
