#pragma once
// `UsbCapture`: one opened USB camera streaming into a receiver.
//
// Open negotiates the format, maps a few buffers and starts a capture thread
// of its own. That thread waits in poll() for the camera's next frame (or a
// stop request), decodes MJPEG or converts YUYV into an upright 8-bit
// blue-green-red picture and hands it to the receiver. It never touches a
// widget and never waits for the user-interface thread, so the owner may
// destroy the capture (which joins the thread) from that thread at any time.
//
// A camera that is unplugged while it streams is released at once (buffers
// unmapped, descriptor closed) on the capture thread, and the receiver is
// told; the owner then destroys the object whenever it likes and may open
// the camera again once it is back.

#include "capture/usb/UsbDeviceInfo.h"
#include "capture/usb/UsbFormats.h"
#include "capture/usb/UsbLight.h"
#include "capture/usb/UsbLog.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/JpegDecoder.h"

enum class UsbCaptureEnd {
    Unplugged, // the camera is gone (ENODEV)
    Failed,    // streaming broke down otherwise
};

// What a capture delivers to; it must outlive the capture. Both members run
// on the capture thread, must return promptly and must not wait for the
// user-interface thread (hand over under a lock, tell the window through a
// queued call). Neither may destroy the capture.
class UsbFrameReceiver {
public:
    // One picture: 8-bit, 3 channels, blue-green-red, upright. Valid only
    // during the call: copy what is kept.
    virtual void UsbFrameArrived(const cv::Mat& picture) = 0;
    // The same picture, to be kept without a copy: the receiver may take
    // its pixels and leave in `picture` another buffer nobody else holds
    // (or none), which the capture decodes or converts its next frame into.
    virtual void UsbFrameHandOver(cv::Mat& picture) { UsbFrameArrived(picture); }
    // An MJPEG frame as the camera sent it (valid only during the call).
    // The default decodes it with the capture's `decoder` into its
    // `picture` and hands that over; a receiver that decodes by itself
    // (FrameTarget::JpegFrame) takes the bytes. Decoded, or why not.
    virtual capture::JpegDecodeResult UsbJpegFrame(const uint8_t* data, std::size_t length,
                                                   capture::JpegDecoder& decoder, cv::Mat& picture);
    // A YUYV frame (valid only during the call). The default converts it
    // into `picture` and hands that over. False for a size it cannot
    // convert.
    virtual bool UsbYuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                              cv::Mat& picture);
    // Called at most once, after the device has been released; no picture
    // follows it.
    virtual void UsbCaptureEnded(UsbCaptureEnd why) = 0;

protected:
    ~UsbFrameReceiver() = default;
};

class UsbCapture {
public:
    static constexpr int kBufferCount = 4;

    // Opens `device` and starts streaming in the format nearest to
    // `request`. nullptr (and logged) when the node cannot be opened, does
    // not capture video or refuses streaming.
    static std::unique_ptr<UsbCapture> Open(const UsbDeviceInfo& device,
                                            const UsbFormatRequest& request,
                                            UsbFrameReceiver& receiver, UsbLogSink log);

    // Stops the capture thread, then releases what is still held.
    ~UsbCapture();
    UsbCapture(const UsbCapture&) = delete;
    UsbCapture& operator=(const UsbCapture&) = delete;

    const UsbDeviceInfo& Device() const { return device_; }
    // The format list read at opening (at most kMaxUsbFormats entries).
    const UsbFormatList& Formats() const { return formats_; }
    // What the camera accepted for `request`.
    const UsbFormat& ActiveFormat() const { return active_; }

    bool HasGainControl() const { return gain_.hasGain; }
    // `LightMode` (see ApplyLightMode). Any thread; false once the capture
    // has ended or without a gain control.
    bool LightMode(int mode);

    // False once the capture has ended (unplugged or failed).
    bool Streaming() const { return !ended_.load(); }

private:
    struct MappedBuffer {
        void* start = nullptr;
        std::size_t length = 0;
    };
    enum class Dequeued { Frame, Nothing, Gone, Error };
    enum LogOnce : unsigned {
        kLoggedUndecodable = 1,
        kLoggedTooLarge = 2,
        kLoggedShortFrame = 4,
        kLoggedOtherFormat = 8,
    };

    UsbCapture(const UsbDeviceInfo& device, UsbFrameReceiver& receiver, UsbLogSink log);
    bool Start(const UsbFormatRequest& request);
    bool NegotiateFormat(const UsbFormatRequest& request);
    bool MapBuffers();
    void ReleaseDevice();
    void Run();
    Dequeued DequeueNewest(uint32_t& index, uint32_t& bytesUsed, uint32_t& flags);
    void Deliver(uint32_t index, uint32_t bytesUsed, capture::JpegDecoder& decoder,
                 cv::Mat& picture);
    void LogOnceFor(LogOnce what, const std::string& line);
    bool NodeGone();

    UsbDeviceInfo device_;
    UsbFrameReceiver& receiver_;
    UsbLogSink log_;

    UsbFormatList formats_;
    UsbFormat active_;
    uint32_t bytesPerLine_ = 0;
    UsbGainControls gain_;

    // The descriptor is closed only under this lock, by the capture thread
    // when the camera goes or by the destructor once the thread has ended;
    // control calls from other threads take it too.
    std::mutex deviceLock_;
    int fd_ = -1;
    bool streamOn_ = false;
    std::vector<MappedBuffer> buffers_;

    int wakeFd_ = -1; // written to stop the capture thread
    std::thread thread_;
    std::atomic<bool> ended_{false};
    unsigned logged_ = 0; // capture thread only
};
