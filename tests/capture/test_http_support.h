#pragma once
// Test helpers for the HTTP camera: the simulator as a real process, a
// stand-in for the examination window's handlers, and a frame recorder.

#include "capture/CameraFlags.h"
#include "capture/HttpCameraSource.h"

#include <QProcess>
#include <QStringList>
#include <opencv2/core.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// mirendo-http-camsim on one loopback address, ended with SIGTERM.
class HttpCameraSimProcess {
public:
    HttpCameraSimProcess(const std::string& address, const QStringList& options = {});
    ~HttpCameraSimProcess();

    // True once the simulator reported its ports bound.
    bool Ready() const { return ready_; }
    // Waits (without running the event loop) until a line containing `text`
    // has been printed; counts earlier lines too.
    bool WaitForOutput(const QString& text, int timeoutMs, int occurrences = 1);
    int CountOutput(const QString& text);
    void PressButton(); // SIGUSR1
    // Ends the process; its exit code (-1 when it had to be killed).
    int Stop();

private:
    void Drain();
    QProcess process_;
    QString output_;
    bool ready_ = false;
};

// Pictures handed to the frame sink, from the capture thread.
class FrameRecorder {
public:
    std::function<void(const cv::Mat&)> Sink();
    int Count() const;
    cv::Mat Last() const;

private:
    mutable std::mutex lock_;
    int count_ = 0;
    cv::Mat last_;
};

// What the examination window does with the source's messages: 0x41E(0)
// sets NetCameraActive and starts streaming, 0x41E(1) shows the failure
// panel when no network camera delivers and cuts the control link.
struct WindowStandIn {
    explicit WindowStandIn(const std::string& address, const std::string& greeting = "");

    FrameRecorder frames;
    std::unique_ptr<HttpCameraSource> source;
    std::vector<int> results;
    int panelShown = 0;
    int streamOpened = 0;
    int lost = 0; // streamLost signals (left unanswered here)
    int toggles = 0;
    bool liveFlag = false;
};

// Mean colour of `rect` in a BGR picture.
cv::Scalar MeanColour(const cv::Mat& picture, const cv::Rect& rect);
// True when the simulator's orientation marker is where an upright
// picture has it (top left); false when it is where an upside-down one has
// it (bottom right). Fails the test when it is in neither place.
bool MarkerUpright(const cv::Mat& picture);

// CPU time of the whole process so far.
std::chrono::duration<double> ProcessCpuTime();

// Sleeps the calling thread without running its event loop.
void BlockUi(std::chrono::milliseconds d);
