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
    explicit StreamPictures(const std::string& url) : url_(url) {}
    ~StreamPictures() {
        if (undecodable_ > 0)
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera: " + std::to_string(undecodable_) +
                              " pictures of the stream could not be decoded and were dropped");
    }

    // Asks a newly opened stream for the bytes of its pictures.
    void Opened(cv::VideoCapture& stream) { raw_ = stream.set(cv::CAP_PROP_FORMAT, -1); }

    // Whether `read` holds a picture's JPEG bytes rather than its pixels.
    bool IsJpeg(const cv::Mat& read) const {
        return raw_ && read.type() == CV_8UC1 && read.rows == 1;
    }

    // The JPEG bytes of `read` checked (the header, its size) before they
    // are handed on; false to drop the picture.
    bool Check(const cv::Mat& read) {
        cv::Size size;
        return Counted(decoder_.ReadSize(read.ptr<uint8_t>(), read.total(), size));
    }

    // The picture of what `read` returned, in `decoded`; false to drop it.
    bool Decode(const cv::Mat& read, cv::Mat& decoded) {
        if (!IsJpeg(read)) {
            decoded = read;
            return true;
        }
        return Counted(decoder_.Decode(read.ptr<uint8_t>(), read.total(), decoded));
    }

    // True for a decoded picture; counts (and logs the first of) the others.
    bool Counted(capture::JpegDecodeResult result) {
        if (result == capture::JpegDecodeResult::Decoded)
            return true;
        if (undecodable_++ == 0)
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera: a picture of the stream " + url_ +
                              (result == capture::JpegDecodeResult::TooLarge
                                   ? std::string(" has ") + capture::kCameraPictureLimitText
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

namespace {

enum class ReadEnd { Stopped, NoCamera, Dead };

// Reads one opening of the stream until it ends; `delivered` tells whether
// it gave a picture.
ReadEnd ReadStream(cv::VideoCapture& stream, const std::string& url, WorkerState& state,
                   const MjpegCaptureHooks& hooks, StreamPictures& pictures, bool& delivered) {
    using Clock = WorkerState::Clock;
    std::chrono::milliseconds retry = kReadRetryFirst;
    std::optional<Clock::time_point> failingSince;
    pictures.Opened(stream);
    cv::Mat read, decoded, picture;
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
        const bool halfTurn = NetCameraActive.load() == 1;
        if (hooks.jpegSink && pictures.IsJpeg(read)) {
            // The bytes go to the target, which decodes them at the size it
            // shows them.
            if (!pictures.Check(read))
                continue;
            if (!delivered) {
                delivered = true;
                if (hooks.firstPicture)
                    hooks.firstPicture();
            }
            if (!pictures.Counted(hooks.jpegSink(read.ptr<uint8_t>(), read.total(), halfTurn)))
                continue;
            if (NoCameraActive())
                return ReadEnd::NoCamera;
            continue;
        }
        if (!pictures.Decode(read, decoded))
            continue;
        capture::MakeWritable(picture, decoded.size());
        if (halfTurn)
            cv::flip(decoded, picture, -1);
        else
            decoded.copyTo(picture);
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
    StreamPictures pictures(url);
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
            switch (ReadStream(stream, url, state, hooks, pictures, delivered)) {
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
