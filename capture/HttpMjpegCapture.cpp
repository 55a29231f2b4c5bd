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

namespace {

enum class ReadEnd { Stopped, NoCamera, Dead };

// Reads one opening of the stream until it ends; `delivered` tells whether
// it gave a picture.
ReadEnd ReadStream(cv::VideoCapture& stream, const std::string& url, WorkerState& state,
                   const MjpegCaptureHooks& hooks, bool& delivered) {
    using Clock = WorkerState::Clock;
    std::chrono::milliseconds retry = kReadRetryFirst;
    std::optional<Clock::time_point> failingSince;
    cv::Mat read;
    cv::Mat picture;
    while (!state.StopRequested()) {
        if (!stream.read(read) || read.empty()) {
            // A dead or stalled stream fails at once, every time: back off
            // instead of spinning, and give up once the camera is gone.
            if (NoCameraActive())
                return ReadEnd::NoCamera;
            const Clock::time_point now = Clock::now();
            if (!failingSince) {
                failingSince = now;
            } else if (now - *failingSince >= kDeadStreamLimit) {
                platform::Log(platform::LogLevel::Warning, "camera",
                              "HTTP camera: the stream " + url + " has delivered nothing for " +
                                  std::to_string(kDeadStreamLimit.count()) + " s");
                return ReadEnd::Dead;
            }
            if (!state.SleepFor(retry))
                return ReadEnd::Stopped;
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
        if (!delivered) {
            delivered = true;
            if (hooks.firstPicture)
                hooks.firstPicture();
        }
        hooks.frameSink(picture);

        if (NoCameraActive())
            return ReadEnd::NoCamera;
    }
    return ReadEnd::Stopped;
}

bool OpenStream(cv::VideoCapture& stream, const std::string& url) {
    const bool opened = stream.open(url, cv::CAP_FFMPEG,
                                    {cv::CAP_PROP_OPEN_TIMEOUT_MSEC, Ms(kStreamOpenLimit),
                                     cv::CAP_PROP_READ_TIMEOUT_MSEC, Ms(kStreamReadLimit)});
    if (opened && stream.isOpened())
        return true;
    platform::Log(platform::LogLevel::Error, "camera",
                  "HTTP camera: the stream " + url + " cannot be opened");
    return false;
}

} // namespace

CaptureEnd MjpegCapture(const std::string& url, WorkerState& state,
                        const MjpegCaptureHooks& hooks) {
    if (NetCameraActive.load() != 1 || state.StopRequested())
        return CaptureEnd::Stopped;
    bool everOpened = false;
    int reopeningsLeft = kStreamReopenAttempts;
    std::chrono::milliseconds wait = kStreamReopenWaitFirst;
    while (!state.StopRequested()) {
        cv::VideoCapture stream;
        if (OpenStream(stream, url)) {
            everOpened = true;
            if (NetCameraActive.load() == 1 && !hooks.streamOpened())
                return CaptureEnd::Stopped;
            bool delivered = false;
            switch (ReadStream(stream, url, state, hooks, delivered)) {
            case ReadEnd::Stopped:
                return CaptureEnd::Stopped;
            case ReadEnd::NoCamera:
                platform::Log(platform::LogLevel::Warning, "camera",
                              "HTTP camera: the camera is gone; the stream " + url + " ends");
                return CaptureEnd::Lost;
            case ReadEnd::Dead:
                break;
            }
            // A stream that gave pictures starts the count of openings anew.
            if (delivered) {
                reopeningsLeft = kStreamReopenAttempts;
                wait = kStreamReopenWaitFirst;
            }
        } else if (!everOpened) {
            return CaptureEnd::NotOpened;
        }
        stream.release();
        // Dead: opened again only while the camera answers its probe.
        if (NetCameraActive.load() != 1) {
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera: the camera no longer answers; the stream " + url + " ends");
            return CaptureEnd::Lost;
        }
        if (reopeningsLeft <= 0) {
            platform::Log(platform::LogLevel::Error, "camera",
                          "HTTP camera: the stream " + url + " stayed dead after " +
                              std::to_string(kStreamReopenAttempts) + " openings; it ends");
            return CaptureEnd::Lost;
        }
        --reopeningsLeft;
        platform::Log(platform::LogLevel::Warning, "camera",
                      "HTTP camera: opening the stream " + url + " again in " +
                          std::to_string(wait.count()) + " ms");
        if (!state.SleepFor(wait))
            return CaptureEnd::Stopped;
        wait = std::min<std::chrono::milliseconds>(wait * 2, kStreamReopenWaitMax);
    }
    return CaptureEnd::Stopped;
}

} // namespace httpcam
