#include "capture/HttpMjpegCapture.h"

#include "capture/CameraFlags.h"
#include "capture/HttpCameraProtocol.h"
#include "capture/JpegDecoder.h"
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

// The stream's pictures as they come: the JPEG bytes of each part, decoded
// by the program's own decoder (the same for every camera), or, where the
// video library cannot hand the bytes over, its own decoding.
class StreamPictures {
public:
    explicit StreamPictures(cv::VideoCapture& stream, const std::string& url) : url_(url) {
        raw_ = stream.set(cv::CAP_PROP_FORMAT, -1);
    }
    ~StreamPictures() {
        if (undecodable_ > 0)
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera: " + std::to_string(undecodable_) +
                              " pictures of the stream could not be decoded and were dropped");
    }

    // The picture of what `read` returned, in `decoded`; false to drop it.
    bool Decode(const cv::Mat& read, cv::Mat& decoded) {
        if (!raw_ || read.type() != CV_8UC1 || read.rows != 1) {
            decoded = read;
            return true;
        }
        const capture::JpegDecodeResult result =
            decoder_.Decode(read.ptr<uint8_t>(), read.total(), decoded);
        if (result == capture::JpegDecodeResult::Decoded)
            return true;
        if (undecodable_++ == 0)
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera: a picture of the stream " + url_ +
                              (result == capture::JpegDecodeResult::TooLarge
                                   ? " is larger than " + std::to_string(capture::kMaxPictureSide) +
                                         " pixels a side"
                                   : " cannot be decoded") +
                              "; such pictures are dropped");
        return false;
    }

private:
    const std::string& url_;
    bool raw_ = false;
    capture::JpegDecoder decoder_;
    long undecodable_ = 0;
};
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
    StreamPictures pictures(stream, url);
    cv::Mat read, decoded, picture;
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
        if (!pictures.Decode(read, decoded))
            continue;

        // The camera's sensor is mounted upside down: a half turn puts
        // the picture the right way up.
        if (NetCameraActive.load() == 1) {
            capture::MakeWritable(picture, decoded.size());
            cv::flip(decoded, picture, -1);
        } else {
            decoded.copyTo(picture);
        }
        hooks.frameSink(picture);

        if (NoCameraActive())
            break;
    }
}

} // namespace httpcam
