#include "capture/HttpMjpegCapture.h"

#include "capture/CameraFlags.h"
#include "capture/HttpCameraProtocol.h"
#include "platform/Log.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <optional>

namespace httpcam {

namespace {
bool NoCameraActive() {
    return NetCameraActive.load() == 0 && UsbCameraActive.load() == 0;
}

int Ms(std::chrono::milliseconds d) {
    return static_cast<int>(d.count());
}
} // namespace

void MjpegCapture(const std::string& url, WorkerState& state, const MjpegCaptureHooks& hooks) {
    if (NetCameraActive.load() != 1 || state.StopRequested())
        return;
    cv::VideoCapture stream;
    const bool opened = stream.open(url, cv::CAP_FFMPEG,
                                    {cv::CAP_PROP_OPEN_TIMEOUT_MSEC, Ms(kStreamOpenLimit),
                                     cv::CAP_PROP_READ_TIMEOUT_MSEC, Ms(kStreamReadLimit)});
    if (!opened || !stream.isOpened()) {
        platform::Log(platform::LogLevel::Error, "camera",
                      "HTTP camera: the stream " + url + " cannot be opened");
        return;
    }
    if (NetCameraActive.load() == 1 && !hooks.streamOpened())
        return;

    using Clock = WorkerState::Clock;
    std::chrono::milliseconds retry = kReadRetryFirst;
    std::optional<Clock::time_point> failingSince;
    cv::Mat read;
    cv::Mat picture;
    bool firstPicture = true;
    while (!state.StopRequested()) {
        if (!stream.read(read) || read.empty()) {
            // A dead or stalled stream fails at once, every time: back off
            // instead of spinning, and give up once the camera is gone.
            if (NoCameraActive())
                break;
            const Clock::time_point now = Clock::now();
            if (!failingSince) {
                failingSince = now;
            } else if (now - *failingSince >= kDeadStreamLimit) {
                platform::Log(platform::LogLevel::Warning, "camera",
                              "HTTP camera: the stream " + url + " has delivered nothing for " +
                                  std::to_string(kDeadStreamLimit.count()) +
                                  " s; the capture ends");
                break;
            }
            if (!state.SleepFor(retry))
                break;
            retry = std::min<std::chrono::milliseconds>(retry * 2, kReadRetryMax);
            continue;
        }
        retry = kReadRetryFirst;
        failingSince.reset();

        // The camera's sensor is mounted upside down: a half turn puts
        // the picture the right way up.
        if (NetCameraActive.load() == 1)
            cv::flip(read, picture, -1);
        else
            read.copyTo(picture);
        if (firstPicture) {
            firstPicture = false;
            if (hooks.firstPicture)
                hooks.firstPicture();
        }
        hooks.frameSink(picture);

        if (NoCameraActive())
            break;
    }
}

} // namespace httpcam
