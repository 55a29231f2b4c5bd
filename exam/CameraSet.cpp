#include "exam/CameraSet.h"

#include "capture/CameraFlags.h"
#include "capture/CameraId.h"
#include "capture/CameraMessages.h"
#include "capture/HttpCameraSource.h"
#include "capture/UsbCameraSource.h"
#include "capture/WifiCameraSource.h"
#include "exam/FrameStore.h"
#include "platform/Log.h"

#include <tuple>

namespace exam {

namespace {
constexpr int kUsbCheckMs = 1000;  // timer 14
constexpr int kLightAgainMs = 300; // timers 15 and 16
} // namespace

// What one source delivers, marked with the kind of camera it is.
class CameraSet::SourceTarget : public FrameTarget {
public:
    SourceTarget(CameraSet& set, CameraKind kind) : set_(set), kind_(kind) {}
    void FrameSink(const cv::Mat& picture, long tag) override { set_.FrameSink(picture, tag); }
    void HandOverFrame(cv::Mat& picture, long tag) override { set_.HandOverFrame(picture, tag); }
    capture::JpegDecodeResult JpegFrame(const uint8_t* data, std::size_t length, long tag,
                                        bool halfTurn) override {
        return set_.JpegFrame(data, length, tag, halfTurn);
    }
    bool YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                   long tag) override {
        return set_.YuyvFrame(yuyv, stride, width, height, tag);
    }
    void NetworkCameraDelivers() override { set_.Delivers(kind_); }
    void CameraButtonPressed() override { set_.CameraButtonPressed(); }
    void CameraStreamOpened(capture::CameraSource& source) override {
        set_.CameraStreamOpened(source);
    }
    void CameraFailed(capture::CameraSource& source, capture::CameraFailure failure) override {
        set_.CameraFailed(source, failure);
    }

private:
    CameraSet& set_;
    CameraKind kind_;
};

CameraSet::CameraSet(const CameraSetSetup& setup, CameraSettings network,
                     capture::UsbCameraSettings usb, FrameStore& frames, QObject* parent)
    : QObject(parent), frames_(frames), network_(std::move(network)) {
    setObjectName("cameraSet");
    if (setup.bridge) {
        hasWifi_ = true;
        wifiTarget_ = std::make_unique<SourceTarget>(*this, CameraKind::Wifi);
        sources_.push_back(std::make_unique<capture::WifiCameraSource>(
            *setup.bridge, network_.DefaultCameraAddress, *wifiTarget_));
    }
    if (setup.httpCamera) {
        httpTarget_ = std::make_unique<SourceTarget>(*this, CameraKind::Http);
        sources_.push_back(std::make_unique<HttpCameraSource>(network_, *httpTarget_));
    }
    if (setup.usbCamera) {
        usbTarget_ = std::make_unique<SourceTarget>(*this, CameraKind::Usb);
        auto source = std::make_unique<capture::UsbCameraSource>(std::move(usb), *usbTarget_);
        usb_ = source.get();
        connect(usb_, &capture::UsbCameraSource::devicesChanged, this,
                &CameraSet::OnUsbDevicesChanged);
        connect(usb_, &capture::UsbCameraSource::captureEnded, this, &CameraSet::OnUsbCaptureEnded);
        sources_.push_back(std::move(source));
    }

    usbTimer_.setObjectName("usbCheckTimer");
    usbTimer_.setSingleShot(true);
    usbTimer_.setInterval(kUsbCheckMs);
    connect(&usbTimer_, &QTimer::timeout, this, &CameraSet::OnUsbCameraCheck);
    for (auto [timer, name, mode] : {std::tuple{&whiteLightTimer_, "whiteLightTimer", kWhiteLight},
                                     std::tuple{&uvLightTimer_, "uvLightTimer", kUvLight}}) {
        timer->setObjectName(name);
        timer->setSingleShot(true);
        timer->setInterval(kLightAgainMs);
        connect(timer, &QTimer::timeout, this, [this, mode = mode] {
            if (usb_)
                usb_->LightMode(mode);
        });
    }
}

CameraSet::~CameraSet() {
    ShutDown();
}

void CameraSet::Start() {
    Retry();
    usbTimer_.start();
}

void CameraSet::Retry() {
    for (const auto& source : sources_)
        source->Start();
}

void CameraSet::ShutDown() {
    if (stopped_)
        return;
    stopped_ = true;
    usbTimer_.stop();
    whiteLightTimer_.stop();
    uvLightTimer_.stop();
    const bool usbWasOpen = usb_ && usb_->IsOpen();
    for (const auto& source : sources_)
        source->Stop();
    // The camera is closed: the next window must not think one delivers.
    if (usbWasOpen)
        UsbCameraActive = 0;
}

std::vector<TriedCamera> CameraSet::TriedCameras() const {
    std::vector<TriedCamera> tried;
    if (hasWifi_)
        tried.push_back({CameraKind::Wifi, network_.DefaultCameraAddress});
    if (HttpCamera())
        tried.push_back({CameraKind::Http, network_.MjpegCameraAddress});
    // The USB camera counts as looked for while none is open.
    if (usb_ && !usb_->IsOpen())
        tried.push_back({CameraKind::Usb, {}});
    return tried;
}

bool CameraSet::CameraActive() const {
    return NetCameraActive == 1 || UsbCameraActive == 1;
}

HttpCameraSource* CameraSet::HttpCamera() const {
    for (const auto& source : sources_)
        if (auto* http = dynamic_cast<HttpCameraSource*>(source.get()))
            return http;
    return nullptr;
}

std::string CameraSet::IdOf(CameraKind kind) const {
    switch (kind) {
    case CameraKind::Wifi:
        return capture::WifiCameraId(network_.DefaultCameraAddress);
    case CameraKind::Http:
        return capture::HttpCameraId(network_.MjpegCameraAddress);
    case CameraKind::Usb:
        if (usb_ && usb_->Capture()) {
            const UsbDeviceInfo& device = usb_->Capture()->Device();
            return capture::UsbCameraId(device.vendorId, device.productId, device.serial);
        }
        return {};
    }
    return {};
}

void CameraSet::SetActiveCamera(std::string id) {
    if (id == activeId_)
        return;
    activeId_ = std::move(id);
    emit activeCameraChanged(QString::fromStdString(activeId_));
}

// ---- what the sources deliver ---------------------------------------------

// Each picture goes to the recording first, as the camera sent it (the
// recording copies it into its queue), then to the frame store.

void CameraSet::FrameSink(const cv::Mat& picture, long tag) {
    recording_.OfferPicture(picture);
    frames_.Sink(picture, tag);
}

void CameraSet::HandOverFrame(cv::Mat& picture, long tag) {
    recording_.OfferPicture(picture);
    frames_.Adopt(picture, tag);
}

capture::JpegDecodeResult CameraSet::JpegFrame(const uint8_t* data, std::size_t length, long tag,
                                               bool halfTurn) {
    recording_.OfferJpeg(data, length, halfTurn);
    return frames_.SinkJpeg(data, length, tag, halfTurn);
}

bool CameraSet::YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                          long tag) {
    recording_.OfferYuyv(yuyv, stride, width, height);
    return frames_.SinkYuyv(yuyv, stride, width, height, tag);
}

void CameraSet::NetworkCameraDelivers() {
    Delivers(std::nullopt);
}

void CameraSet::Delivers(std::optional<CameraKind> kind) {
    // Once per connection: a camera that comes back under a frozen picture
    // leaves it frozen.
    const bool first = awaitingCamera_.exchange(false);
    // The picture that follows is kept at once; the window follows on the
    // user-interface thread.
    if (first)
        frames_.SetLiveFlag(1);
    QMetaObject::invokeMethod(
        this,
        [this, kind, first] {
            if (kind)
                SetActiveCamera(IdOf(*kind));
            if (first)
                emit live(true);
        },
        Qt::QueuedConnection);
}

void CameraSet::CameraButtonPressed() {
    QMetaObject::invokeMethod(
        this, [this] { emit buttonPressed(); }, Qt::QueuedConnection);
}

void CameraSet::CameraStreamOpened(capture::CameraSource&) {
    ShowOpenStream();
}

void CameraSet::CameraFailed(capture::CameraSource&, capture::CameraFailure failure) {
    // A lost stream under a USB camera's pictures needs no panel.
    if (failure == capture::CameraFailure::NotFound ||
        (failure == capture::CameraFailure::StreamLost && UsbCameraActive == 0))
        ShowCameraNotFound();
}

void CameraSet::HandleCameraMessage(int message, int param) {
    // A source answers its own messages: the HTTP camera answers its probe,
    // and tells the set of a missing camera through CameraFailed.
    for (const auto& source : sources_)
        if (source->HandleMessage(message, param))
            return;
    // No source took it: the set's own part.
    switch (message) {
    case kMsgHttpProbeResult:
        if (param == kProbeFound)
            NetCameraActive = 1;
        else
            ShowCameraNotFound();
        return;
    case kMsgHttpStreamOpen:
        ShowOpenStream();
        return;
    default:
        return;
    }
}

void CameraSet::ShowCameraNotFound() {
    // Only while no network camera delivers.
    if (NetCameraActive != 0)
        return;
    awaitingCamera_ = true;
    SetActiveCamera({});
    LogWhatWasTried();
    emit failed(CameraSetFailure::NoCamera);
}

void CameraSet::LogWhatWasTried() {
    // The HTTP probe logs its own attempts; the Wi-Fi camera never says it
    // is missing. One line names every camera looked for, and where.
    std::string tried;
    for (const TriedCamera& camera : TriedCameras()) {
        if (!tried.empty())
            tried += ", ";
        switch (camera.kind) {
        case CameraKind::Wifi:
            tried += "Wi-Fi camera at " + camera.address + " (no picture received)";
            break;
        case CameraKind::Http:
            tried += "HTTP camera at " + camera.address;
            break;
        case CameraKind::Usb:
            tried += "no USB camera plugged in";
            break;
        }
    }
    platform::Log(platform::LogLevel::Error, "camera",
                  "no camera delivers" + (tried.empty() ? std::string() : "; tried: " + tried));
}

void CameraSet::ShowOpenStream() {
    // A stream opened again under a frozen picture leaves it frozen.
    emit live(awaitingCamera_.load());
}

// ---- the USB camera ---------------------------------------------------------

void CameraSet::OnUsbCameraCheck() {
    usbTimer_.stop();
    // A camera plugged in meanwhile may be open already.
    if (!usb_ || usb_->IsOpen())
        return;
    const UsbDeviceList cameras = usb_->Enumerate();
    if (!cameras.empty())
        OpenUsbCamera(cameras);
}

bool CameraSet::OpenUsbCamera(const UsbDeviceList& cameras) {
    // Only the first accepted camera is ever opened.
    if (cameras.empty() || !usb_->Open(cameras.front())) {
        UsbCameraActive = 0;
        return false;
    }
    UsbCameraActive = 1;
    // The USB camera's pictures are shown: a network camera found later
    // leaves them as the operator has them.
    awaitingCamera_ = false;
    SetActiveCamera(IdOf(CameraKind::Usb));
    emit live(true);
    UsbCameraOpened();
    return true;
}

void CameraSet::UsbCameraOpened() {
    SendLight(lightMode_);
}

void CameraSet::OnUsbDevicesChanged() {
    if (!usb_)
        return;
    const UsbDeviceList cameras = usb_->Enumerate();
    if (cameras.empty()) {
        // A device that leaves no accepted camera (a camera of another make,
        // any other video device) concerns the live view only when the USB
        // camera was what it showed.
        if (UsbCameraActive == 1 || usb_->IsOpen())
            UsbCameraLost();
        return;
    }
    // Plugged in while no camera delivers: opened at once.
    if (UsbCameraActive != 1 && NetCameraActive != 1 && !usb_->IsOpen())
        OpenUsbCamera(cameras);
}

void CameraSet::OnUsbCaptureEnded(bool unplugged) {
    // The capture is closed already: its buffers and descriptors are
    // released, so the camera opens again when it is plugged back in.
    UsbCameraLost();
    // Another accepted camera may still be there (a failed stream is not
    // tried again at once: it would only fail again).
    if (unplugged)
        OnUsbDevicesChanged();
}

void CameraSet::UsbCameraLost() {
    if (usb_)
        usb_->Close();
    whiteLightTimer_.stop();
    uvLightTimer_.stop();
    frames_.SetLiveFlag(0);
    UsbCameraActive = 0;
    // Whichever network camera delivers next brings the live view back.
    awaitingCamera_ = true;
    SetActiveCamera({});
    emit failed(CameraSetFailure::UsbLost);
    Retry();
}

void CameraSet::SetFullScreen(bool fullScreen) {
    if (usb_ && usb_->IsOpen())
        ReopenUsbCamera(fullScreen);
}

void CameraSet::ReopenUsbCamera(bool fullScreen) {
    if (fullScreen ? usb_->ReopenForFullScreen() : usb_->ReopenForWindow()) {
        UsbCameraOpened();
        return;
    }
    // The camera refused: back to what worked before, else it is gone.
    if (fullScreen && usb_->Capture() == nullptr) {
        const UsbDeviceList cameras = usb_->Enumerate();
        if (!cameras.empty() && usb_->Open(cameras.front())) {
            UsbCameraOpened();
            return;
        }
    }
    UsbCameraLost();
}

bool CameraSet::LightOffered() const {
    return usb_ && usb_->IsOpen() && usb_->HasLightControl();
}

void CameraSet::ChooseLight(int mode) {
    lightMode_ = mode;
    SendLight(mode);
}

void CameraSet::SendLight(int mode) {
    whiteLightTimer_.stop();
    uvLightTimer_.stop();
    if (!usb_ || !usb_->LightMode(mode))
        return;
    (mode == kUvLight ? uvLightTimer_ : whiteLightTimer_).start();
}

} // namespace exam
