#include "capture/usb/UsbCapture.h"

#include "capture/JpegDecoder.h"
#include "capture/usb/V4l2Io.h"
#include "capture/usb/YuyvToBgr.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// Poll rounds in a row that bring an error and no frame before the capture
// gives up; keeps a broken device from turning the wait into a busy loop.
constexpr int kMaxFailedRounds = 10;

v4l2_buffer MmapBuffer(uint32_t index = 0) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}
} // namespace

capture::JpegDecodeResult UsbFrameReceiver::UsbJpegFrame(const uint8_t* data, std::size_t length,
                                                         capture::JpegDecoder& decoder,
                                                         cv::Mat& picture) {
    const capture::JpegDecodeResult result = decoder.Decode(data, length, picture);
    if (result == capture::JpegDecodeResult::Decoded)
        UsbFrameHandOver(picture);
    return result;
}

bool UsbFrameReceiver::UsbYuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                                    cv::Mat& picture) {
    if (!ConvertYuyvToBgr(yuyv, stride, width, height, picture))
        return false;
    UsbFrameHandOver(picture);
    return true;
}

std::unique_ptr<UsbCapture> UsbCapture::Open(const UsbDeviceInfo& device,
                                             const UsbFormatRequest& request,
                                             UsbFrameReceiver& receiver, UsbLogSink log) {
    std::unique_ptr<UsbCapture> capture(new UsbCapture(device, receiver, std::move(log)));
    if (!capture->Start(request))
        return nullptr;
    return capture;
}

UsbCapture::UsbCapture(const UsbDeviceInfo& device, UsbFrameReceiver& receiver, UsbLogSink log)
    : device_(device), receiver_(receiver), log_(std::move(log)) {}

UsbCapture::~UsbCapture() {
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            // Destroyed from a callback against the rules: do not join
            // oneself; the thread touches nothing after UsbCaptureEnded.
            thread_.detach();
        } else {
            const uint64_t one = 1;
            if (::write(wakeFd_, &one, sizeof one) < 0) {
                // An eventfd write fails only on overflow; the thread is
                // awake then anyway.
            }
            thread_.join();
        }
    }
    ReleaseDevice();
    CloseDescriptor(wakeFd_);
}

bool UsbCapture::Start(const UsbFormatRequest& request) {
    const std::string& node = device_.devnode;
    fd_ = OpenDeviceNode(node);
    if (fd_ < 0) {
        const int error = errno;
        UsbLog(log_, "USB camera: cannot open " + node + ": " + ErrnoText(error));
        return false;
    }
    v4l2_capability caps{};
    if (XIoctl(fd_, VIDIOC_QUERYCAP, &caps) != 0 || !CanCaptureVideo(caps)) {
        UsbLog(log_, "USB camera: " + node + " cannot stream video");
        return false;
    }
    formats_ = ReadFormatList(fd_);
    if (!NegotiateFormat(request))
        return false;
    gain_ = ProbeGainControls(fd_);
    if (!MapBuffers())
        return false;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (XIoctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        const int error = errno;
        UsbLog(log_, "USB camera: " + node + " does not start streaming: " + ErrnoText(error));
        return false;
    }
    streamOn_ = true;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        UsbLog(log_, "USB camera: no wake-up descriptor for the capture thread");
        return false;
    }
    thread_ = std::thread(&UsbCapture::Run, this);
    return true;
}

bool UsbCapture::NegotiateFormat(const UsbFormatRequest& request) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    XIoctl(fd_, VIDIOC_G_FMT, &format);
    format.fmt.pix.pixelformat = request.pixelFormat;
    format.fmt.pix.width = static_cast<uint32_t>(std::max(request.width, 1));
    format.fmt.pix.height = static_cast<uint32_t>(std::max(request.height, 1));
    format.fmt.pix.field = V4L2_FIELD_ANY;
    format.fmt.pix.bytesperline = 0;
    if (XIoctl(fd_, VIDIOC_S_FMT, &format) != 0) {
        const int error = errno;
        UsbLog(log_, "USB camera: " + device_.devnode + " refuses the format " +
                         FourccText(request.pixelFormat) + ": " + ErrnoText(error));
        return false;
    }
    // What the camera made of the request.
    const v4l2_pix_format& accepted = format.fmt.pix;
    active_ = {accepted.pixelformat, static_cast<int>(accepted.width),
               static_cast<int>(accepted.height), SubtypeName(accepted.pixelformat)};
    // Uncompressed frames are mapped and converted at the size the camera
    // chose: beyond the camera picture limit (which MJPEG frames meet when
    // they are decoded) it is refused before any buffer is mapped.
    if (!IsMjpegFormat(accepted.pixelformat) &&
        !platform::CameraPictureSizeAllowed(accepted.width, accepted.height)) {
        UsbLog(log_, "USB camera: " + device_.devnode + " offers " +
                         FourccText(accepted.pixelformat) + " at " +
                         std::to_string(accepted.width) + " x " + std::to_string(accepted.height) +
                         ", " + capture::kCameraPictureLimitText + "; not opened");
        return false;
    }
    bytesPerLine_ = accepted.bytesperline;
    if (accepted.pixelformat == V4L2_PIX_FMT_YUYV)
        bytesPerLine_ = std::max<uint32_t>(bytesPerLine_, accepted.width * 2);
    return true;
}

bool UsbCapture::MapBuffers() {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (XIoctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count < 2) {
        UsbLog(log_, "USB camera: " + device_.devnode + " gives no streaming buffers");
        return false;
    }
    for (uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer = MmapBuffer(i);
        if (XIoctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0)
            return false;
        void* start = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                             buffer.m.offset);
        if (start == MAP_FAILED) {
            UsbLog(log_, "USB camera: cannot map the buffers of " + device_.devnode);
            return false;
        }
        buffers_.push_back({start, buffer.length});
    }
    for (uint32_t i = 0; i < buffers_.size(); ++i) {
        v4l2_buffer buffer = MmapBuffer(i);
        if (XIoctl(fd_, VIDIOC_QBUF, &buffer) != 0)
            return false;
    }
    return true;
}

void UsbCapture::ReleaseDevice() {
    std::lock_guard<std::mutex> lock(deviceLock_);
    if (fd_ >= 0 && streamOn_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        XIoctl(fd_, VIDIOC_STREAMOFF, &type); // fails once the camera is gone
    }
    streamOn_ = false;
    for (const MappedBuffer& buffer : buffers_)
        ::munmap(buffer.start, buffer.length);
    const bool hadBuffers = !buffers_.empty();
    buffers_.clear();
    if (fd_ >= 0 && hadBuffers) {
        v4l2_requestbuffers none{};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        XIoctl(fd_, VIDIOC_REQBUFS, &none);
    }
    CloseDescriptor(fd_);
}

bool UsbCapture::LightMode(int mode) {
    std::lock_guard<std::mutex> lock(deviceLock_);
    if (fd_ < 0 || ended_.load())
        return false;
    return ApplyLightMode(fd_, gain_, mode);
}

void UsbCapture::LogOnceFor(LogOnce what, const std::string& line) {
    if (logged_ & what)
        return;
    logged_ |= what;
    UsbLog(log_, line);
}

bool UsbCapture::NodeGone() {
    v4l2_capability caps{};
    return XIoctl(fd_, VIDIOC_QUERYCAP, &caps) != 0 && errno == ENODEV;
}

UsbCapture::Dequeued UsbCapture::DequeueNewest(uint32_t& index, uint32_t& bytesUsed,
                                               uint32_t& flags) {
    // Takes every frame that is ready and keeps only the newest: a slow
    // receiver then sees the camera's present, not its past.
    bool haveFrame = false;
    for (;;) {
        v4l2_buffer buffer = MmapBuffer();
        if (XIoctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
            if (errno == ENODEV)
                return Dequeued::Gone;
            if (haveFrame)
                return Dequeued::Frame;
            return errno == EAGAIN ? Dequeued::Nothing : Dequeued::Error;
        }
        if (buffer.index >= buffers_.size())
            return Dequeued::Error;
        if (haveFrame) {
            v4l2_buffer older = MmapBuffer(index);
            if (XIoctl(fd_, VIDIOC_QBUF, &older) != 0 && errno == ENODEV)
                return Dequeued::Gone;
        }
        haveFrame = true;
        index = buffer.index;
        bytesUsed = buffer.bytesused;
        flags = buffer.flags;
    }
}

void UsbCapture::Deliver(uint32_t index, uint32_t bytesUsed, capture::JpegDecoder& decoder,
                         cv::Mat& picture) {
    const MappedBuffer& buffer = buffers_[index];
    const auto* data = static_cast<const uint8_t*>(buffer.start);
    std::size_t length = std::min<std::size_t>(bytesUsed, buffer.length);
    const int width = active_.width, height = active_.height;

    if (IsMjpegFormat(active_.pixelFormat)) {
        switch (receiver_.UsbJpegFrame(data, length, decoder, picture)) {
        case capture::JpegDecodeResult::Decoded:
            return;
        case capture::JpegDecodeResult::TooLarge:
            LogOnceFor(kLoggedTooLarge, "USB camera: " + device_.devnode + " sent a picture with " +
                                            capture::kCameraPictureLimitText +
                                            "; such pictures are dropped");
            return;
        case capture::JpegDecodeResult::Invalid:
            LogOnceFor(kLoggedUndecodable,
                       "USB camera: " + device_.devnode + " sent a frame that does not decode");
            return;
        }
        return;
    }
    if (active_.pixelFormat == V4L2_PIX_FMT_YUYV) {
        if (length == 0)
            length = buffer.length; // drivers that leave the count empty
        const std::size_t needed =
            static_cast<std::size_t>(bytesPerLine_) * (height - 1) + std::size_t(width) * 2;
        if (width <= 0 || height <= 0 || length < needed) {
            LogOnceFor(kLoggedShortFrame,
                       "USB camera: " + device_.devnode + " sent a short frame; dropped");
            return;
        }
        receiver_.UsbYuyvFrame(data, bytesPerLine_, width, height, picture);
        return;
    }
    LogOnceFor(kLoggedOtherFormat,
               "USB camera: frames in " + FourccText(active_.pixelFormat) + " are not shown");
}

void UsbCapture::Run() {
    capture::JpegDecoder decoder;
    cv::Mat picture;
    int failedRounds = 0;
    auto end = [this](UsbCaptureEnd why) {
        // Nothing of this object is touched after the receiver is told.
        UsbFrameReceiver& receiver = receiver_;
        const std::string node = device_.devnode;
        UsbLog(log_, why == UsbCaptureEnd::Unplugged
                         ? "USB camera: " + node + " was unplugged; capture closed"
                         : "USB camera: streaming from " + node + " failed; capture closed");
        ReleaseDevice();
        ended_.store(true);
        receiver.UsbCaptureEnded(why);
    };
    for (;;) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            end(UsbCaptureEnd::Failed);
            return;
        }
        if (waits[1].revents != 0)
            return; // asked to stop
        if (waits[0].revents == 0)
            continue;
        uint32_t index = 0, bytesUsed = 0, flags = 0;
        const Dequeued result = DequeueNewest(index, bytesUsed, flags);
        if (result == Dequeued::Gone) {
            end(UsbCaptureEnd::Unplugged);
            return;
        }
        if (result != Dequeued::Frame) {
            const bool errorSignalled =
                result == Dequeued::Error || (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL));
            if (errorSignalled && ++failedRounds >= kMaxFailedRounds) {
                end(NodeGone() ? UsbCaptureEnd::Unplugged : UsbCaptureEnd::Failed);
                return;
            }
            continue;
        }
        failedRounds = 0;
        if ((flags & V4L2_BUF_FLAG_ERROR) == 0)
            Deliver(index, bytesUsed, decoder, picture);
        v4l2_buffer again = MmapBuffer(index);
        if (XIoctl(fd_, VIDIOC_QBUF, &again) != 0 && errno == ENODEV) {
            end(UsbCaptureEnd::Unplugged);
            return;
        }
    }
}
