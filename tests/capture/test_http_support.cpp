#include "tests/capture/test_http_support.h"

#include "capture/CameraFlags.h"
#include "shell/VelarixApp.h"
#include "sim/http/ScalpPicture.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <csignal>
#include <ctime>
#include <thread>

HttpCameraSimProcess::HttpCameraSimProcess(const std::string& address, const QStringList& options) {
    QStringList args{"--address", QString::fromStdString(address), "--duration", "120"};
    args += options;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QString::fromStdString(BuiltFile("mirendo-http-camsim")), args);
    ready_ = process_.waitForStarted(5000) && WaitForOutput("ready on", 5000);
}

HttpCameraSimProcess::~HttpCameraSimProcess() {
    Stop();
}

void HttpCameraSimProcess::Drain() {
    output_ += QString::fromUtf8(process_.readAll());
}

bool HttpCameraSimProcess::WaitForOutput(const QString& text, int timeoutMs, int occurrences) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Reading comes before the look at the state, so the last output of a process that has
        // ended is still counted.
        Drain();
        if (output_.count(text) >= occurrences)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || process_.state() == QProcess::NotRunning)
            return false;
        process_.waitForReadyRead(static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

int HttpCameraSimProcess::CountOutput(const QString& text) {
    Drain();
    return static_cast<int>(output_.count(text));
}

void HttpCameraSimProcess::PressButton() {
    // Without a running process the id is 0, and kill with 0 would signal the whole process group,
    // the test included.
    if (process_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1);
}

int HttpCameraSimProcess::Stop() {
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
        return -1;
    }
    Drain();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

std::function<void(const cv::Mat&)> FrameRecorder::Sink() {
    return [this](const cv::Mat& picture) {
        std::lock_guard<std::mutex> g(lock_);
        ++count_;
        picture.copyTo(last_);
    };
}

int FrameRecorder::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return count_;
}

cv::Mat FrameRecorder::Last() const {
    std::lock_guard<std::mutex> g(lock_);
    // Copying a Mat shares its pixels, and the sink writes the next picture of the same size into
    // that memory; a clone stays as it was.
    return last_.clone();
}

WindowStandIn::WindowStandIn(const std::string& address, const std::string& greeting) {
    CameraSettings settings;
    settings.DefaultCameraAddress = kUnusedLoopbackCamera;
    settings.MjpegCameraAddress = address;
    settings.Greeting = greeting.empty() ? kFactoryGreeting : greeting;
    source = std::make_unique<HttpCameraSource>(settings, frames.Sink());
    HttpCameraSource* src = source.get();
    QObject::connect(src, &HttpCameraSource::probeResult, src, [this, src](int param) {
        results.push_back(param);
        if (param == 0) {
            // The flag goes first: a capture that finds neither camera active ends after its next
            // picture.
            NetCameraActive = 1;
            src->StartStreaming();
        } else {
            // The flag is still 1 if an earlier probe result was 0, so losing a camera that had
            // been found does not count as a failure panel.
            if (NetCameraActive.load() == 0)
                ++panelShown;
            src->CutControlLink();
        }
    });
    QObject::connect(src, &HttpCameraSource::streamOpened, src, [this] { ++streamOpened; });
    QObject::connect(src, &HttpCameraSource::streamLost, src, [this] { ++lost; });
    QObject::connect(src, &HttpCameraSource::liveToggleRequested, src, [this] {
        ++toggles;
        liveFlag = !liveFlag;
    });
}

cv::Scalar MeanColour(const cv::Mat& picture, const cv::Rect& rect) {
    // Clipped to the picture, because OpenCV throws on a region that reaches outside.
    return cv::mean(picture(rect & cv::Rect(0, 0, picture.cols, picture.rows)));
}

namespace {
bool IsMarkerColour(const cv::Scalar& c) {
    return c[1] > 150 && c[0] < 70 && c[2] < 70; // green, as the simulator paints it
}
} // namespace

// Compares the mean colour where the marker belongs with that of the spot a half turn takes it to.
// In a 320x240 picture, a 40x30 marker at (10, 10) would land at (270, 200).
bool MarkerUpright(const cv::Mat& picture) {
    const cv::Rect upright = OrientationMarker(picture.size());
    // Where the marker lands after a half turn.
    const cv::Rect turned(picture.cols - upright.x - upright.width,
                          picture.rows - upright.y - upright.height, upright.width, upright.height);
    const bool atTopLeft = IsMarkerColour(MeanColour(picture, upright));
    const bool atBottomRight = IsMarkerColour(MeanColour(picture, turned));
    // A picture without a marker also returns false, so this check keeps it from passing as upside
    // down.
    EXPECT_NE(atTopLeft, atBottomRight) << "marker in neither (or both) corners";
    return atTopLeft;
}

// Counts the threads of the test process together; the simulator is a process of its own and adds
// nothing.
std::chrono::duration<double> ProcessCpuTime() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::duration<double>(ts.tv_sec + ts.tv_nsec / 1e9);
}

void BlockUi(std::chrono::milliseconds d) {
    // Sleeps without running the event loop, so queued signals stay undelivered meanwhile, unlike
    // during WaitFor.
    std::this_thread::sleep_for(d);
}
