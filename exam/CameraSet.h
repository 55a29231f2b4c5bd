#pragma once
// The cameras of one examination window, without widgets: the Wi-Fi, HTTP
// and USB camera sources; which of them delivers; the USB camera's open,
// reopen and lost cycle (the check a second after the window opened, a
// camera plugged in while none delivers, full screen and back); its light
// (sent twice, 300 ms apart); and looking for the network cameras again.
// Pictures go straight to the FrameStore, and to the recording that runs
// (exam/LiveRecording.h) as the camera sent them; the window hears only three
// things: a camera is live, the cameras failed (and how), and the camera's
// picture button was pressed.
//
// Lives on the user-interface thread. The camera threads reach it through
// FrameTarget: they touch only the frame store and atomic flags, and queue
// everything else to this thread; they never wait for it.

#include "capture/CameraSettings.h"
#include "capture/CameraSource.h"
#include "capture/FrameTarget.h"
#include "capture/UsbCameraSettings.h"
#include "capture/usb/UsbDeviceInfo.h"
#include "exam/LiveRecording.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CRelayKit;
class HttpCameraSource;

namespace capture {
class UsbCameraSource;
}

namespace exam {

class FrameStore;

enum class CameraKind { Wifi, Http, Usb };

// A camera the set looks for: its kind and its address (none for USB).
struct TriedCamera {
    CameraKind kind;
    std::string address;
};

enum class CameraSetFailure {
    // No network camera answered or delivers any more, and no USB camera is
    // open: the window shows the failure panel and its retry button.
    NoCamera,
    // The USB camera whose pictures were shown is gone (or its stream
    // failed): the live picture goes, and the network cameras are looked
    // for again at once.
    UsbLost,
};

// Which cameras a set has.
struct CameraSetSetup {
    CRelayKit* bridge = nullptr; // the Wi-Fi camera's bridge; none: no Wi-Fi camera
    bool httpCamera = true;
    bool usbCamera = true;
};

inline constexpr int kWhiteLight = 1; // light modes
inline constexpr int kUvLight = 3;

class CameraSet : public QObject, public FrameTarget {
    Q_OBJECT
public:
    CameraSet(const CameraSetSetup& setup, CameraSettings network, capture::UsbCameraSettings usb,
              FrameStore& frames, QObject* parent = nullptr);
    ~CameraSet() override;

    // The window opened: starts the network cameras, follows the USB
    // devices, and a second later opens a USB camera that was there already.
    void Start();
    // The retry button: every source looks again.
    void Retry();
    // Stops every source; nothing reaches the window afterwards. Stopping
    // twice is harmless.
    void ShutDown();

    // A camera message (capture/CameraMessages.h): the source it belongs to
    // answers it; without such a source the set does its own part.
    void HandleCameraMessage(int message, int param);

    // Full screen and back: the open USB camera in the format for each.
    void SetFullScreen(bool fullScreen);

    // The light chosen for the USB camera: 1 white, 3 ultraviolet.
    void ChooseLight(int mode);
    int LightChoice() const { return lightMode_; }
    // The open USB camera has the control that switches its light.
    bool LightOffered() const;

    // The camera whose pictures are shown (capture/CameraId.h: "usb:...",
    // "wifi:...", "http:..."); empty while none delivers or the deliverer is
    // not known.
    const std::string& ActiveCameraId() const { return activeId_; }
    // The cameras looked for, in the order tried: Wi-Fi, HTTP, and USB while
    // no USB camera is open.
    std::vector<TriedCamera> TriedCameras() const;

    // A network camera delivers or the USB camera is open.
    bool CameraActive() const;
    // What is recorded of the cameras' pictures.
    LiveRecording& Recording() { return recording_; }
    HttpCameraSource* HttpCamera() const;                        // or null
    capture::UsbCameraSource* UsbCamera() const { return usb_; } // or null
    const std::vector<std::unique_ptr<capture::CameraSource>>& Sources() const { return sources_; }

    // FrameTarget, for a camera whose kind is not known (the window passes
    // its own calls on): pictures to the frame store, the rest as from any
    // network camera.
    void FrameSink(const cv::Mat& picture, long tag = -1) override;
    void HandOverFrame(cv::Mat& picture, long tag = -1) override;
    capture::JpegDecodeResult JpegFrame(const uint8_t* data, std::size_t length, long tag = -1,
                                        bool halfTurn = false) override;
    bool YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                   long tag = -1) override;
    void NetworkCameraDelivers() override;
    void CameraButtonPressed() override;
    void CameraStreamOpened(capture::CameraSource& source) override;
    void CameraFailed(capture::CameraSource& source, capture::CameraFailure failure) override;

signals:
    // A camera delivers or its stream is open: the searching animation and
    // the failure panel go. `resume`: the live picture is shown (false
    // when the operator's frozen picture stays as it is).
    void live(bool resume);
    void failed(exam::CameraSetFailure failure);
    // The camera's picture button: freeze or resume.
    void buttonPressed();
    // ActiveCameraId changed.
    void activeCameraChanged(const QString& id);

private:
    class SourceTarget;

    // A network camera of `kind` (or of no known kind) delivers its first
    // picture; on its thread.
    void Delivers(std::optional<CameraKind> kind);
    void SetActiveCamera(std::string id);
    std::string IdOf(CameraKind kind) const;
    void ShowCameraNotFound();
    void ShowOpenStream();
    void OnUsbCameraCheck();
    void OnUsbDevicesChanged();
    void OnUsbCaptureEnded(bool unplugged);
    bool OpenUsbCamera(const UsbDeviceList& cameras);
    void UsbCameraOpened();
    void ReopenUsbCamera(bool fullScreen);
    void UsbCameraLost();
    // Light mode `mode` now and once more 300 ms later.
    void SendLight(int mode);
    void LogWhatWasTried();

    FrameStore& frames_;
    CameraSettings network_;
    bool hasWifi_ = false;
    std::unique_ptr<SourceTarget> wifiTarget_, httpTarget_, usbTarget_;
    // No camera's pictures shown yet, or since the failure panel appeared:
    // the next first picture of a network camera switches to the live view.
    // Later ones leave the picture as the operator has it (a freeze stays).
    std::atomic<bool> awaitingCamera_{true};
    std::string activeId_;

    QTimer usbTimer_{this};        // 14
    QTimer whiteLightTimer_{this}; // 15
    QTimer uvLightTimer_{this};    // 16
    int lightMode_ = kWhiteLight;
    capture::UsbCameraSource* usb_ = nullptr; // in sources_

    bool stopped_ = false;
    // Before the sources: they stop before it goes.
    LiveRecording recording_;
    // Wi-Fi first, then HTTP, then USB.
    std::vector<std::unique_ptr<capture::CameraSource>> sources_;
};

} // namespace exam
