#pragma once
// The camera's picture button. A UVC camera reports it as an input device
// below its own USB device, sending KEY_CAMERA. Found through udev when the
// camera opens and read on the thread that opens it (the user-interface
// thread) through a socket notifier.

#include "capture/usb/UsbDeviceInfo.h"
#include "capture/usb/UsbLog.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class UsbCameraButton : public QObject {
    Q_OBJECT
public:
    // The button of `camera`; nullptr when the camera has none, or when it
    // cannot be read (no permission for its input device: logged once per
    // device node, everything else works without it).
    static std::unique_ptr<UsbCameraButton> Open(const UsbDeviceInfo& camera, const UsbLogSink& log,
                                                 QObject* parent = nullptr);
    ~UsbCameraButton() override;

    const std::string& DevicePath() const { return devnode_; }
    bool Listening() const { return fd_ >= 0; }

signals:
    // One press of the button (not its release, not key repeats).
    void pressed();
    // The input device went away (the camera was unplugged).
    void lost();

private:
    UsbCameraButton(int fd, std::string devnode, QObject* parent);
    void ReadEvents();
    void Stop();

    int fd_ = -1;
    std::string devnode_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The event nodes of the input devices below the camera's USB device.
std::vector<std::string> FindCameraInputNodes(const UsbDeviceInfo& camera);
