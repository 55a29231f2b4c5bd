#pragma once
// The USB microscope camera as a camera source of the examination window:
// follows video devices coming and going, opens an accepted camera when the
// window asks, streams its pictures into the window's frame sink, listens
// to its picture button and sets its light. Lives on the user-interface
// thread; its signals come there.
//
// The capture thread hands pictures to the target and tells of its end
// through a queued call; it never touches a widget and never waits for the
// user-interface thread, so closing the camera (which joins that thread)
// is safe at any time.
//
// Which camera is opened when (the check one second after the window
// opens, a camera plugged in while no camera delivers, full screen) is the
// window's decision; this source does what it is told.

#include "capture/CameraSource.h"
#include "capture/UsbCameraSettings.h"
#include "capture/usb/UsbCapture.h"
#include "capture/usb/UsbDeviceInfo.h"
#include "capture/usb/UsbIdTable.h"

#include <QObject>

#include <atomic>
#include <memory>

class FrameTarget;
class UsbCameraButton;
class UsbDeviceMonitor;

namespace capture {

class UsbCameraSource : public QObject, public CameraSource, private UsbFrameReceiver {
    Q_OBJECT
public:
    UsbCameraSource(UsbCameraSettings settings, FrameTarget& target, QObject* parent = nullptr);
    ~UsbCameraSource() override;

    // CameraSource. Start follows the devices from now on (nothing is
    // opened); Stop closes the camera and stops following. Active: a
    // camera is open.
    const char* Name() const override { return "usb"; }
    void Start() override;
    void Stop() override;
    bool Active() const override { return IsOpen(); }

    // `EnumUsbCameras` with the settings' table of accepted cameras; every
    // other video device is logged ("DeviceID is wrong").
    UsbDeviceList Enumerate() const;

    // Opens `device` in the window's format (or in `request`), closing the
    // camera open before. False, with nothing open, when it cannot be
    // opened (logged).
    bool Open(const UsbDeviceInfo& device);
    bool Open(const UsbDeviceInfo& device, const UsbFormatRequest& request);
    // Reopens the open camera: full screen asks for MJPEG at the largest
    // size of at most 1600 x 1200 it offers, the window for the default
    // format. False, with nothing open, when the camera cannot be opened
    // again.
    bool ReopenForFullScreen();
    bool ReopenForWindow();
    void Close();

    bool IsOpen() const { return capture_ != nullptr; }
    // The open camera's capture (null when none).
    const UsbCapture* Capture() const { return capture_.get(); }
    // Whether the open camera has the gain control that switches its light.
    bool HasLightControl() const;
    // `LightMode` on the open camera; false without one or without the
    // control.
    bool LightMode(int mode);
    // Whether the open camera's picture button is being read.
    bool ButtonListening() const;
    bool FollowingDevices() const { return monitor_ != nullptr; }

    const UsbCameraSettings& Settings() const { return settings_; }

signals:
    // A video device came or went.
    void devicesChanged();
    // The open camera's capture ended by itself and is closed now:
    // unplugged, or streaming failed.
    void captureEnded(bool unplugged);

private:
    void UsbFrameArrived(const cv::Mat& picture) override;
    void UsbFrameHandOver(cv::Mat& picture) override;
    capture::JpegDecodeResult UsbJpegFrame(const uint8_t* data, std::size_t length,
                                           capture::JpegDecoder& decoder,
                                           cv::Mat& picture) override;
    bool UsbYuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                      cv::Mat& picture) override;
    void UsbCaptureEnded(UsbCaptureEnd why) override;
    void OpenButton();
    void DropButton(bool later);

    UsbCameraSettings settings_;
    UsbIdTable table_;
    FrameTarget& target_;
    UsbLogSink log_;
    std::unique_ptr<UsbDeviceMonitor> monitor_;
    std::unique_ptr<UsbCapture> capture_;
    UsbCameraButton* button_ = nullptr; // a child; deleted later when it goes
    // Counts the captures opened; a capture's end that arrives after it was
    // closed belongs to an older one and is ignored.
    std::atomic<unsigned> generation_{0};
};

} // namespace capture
