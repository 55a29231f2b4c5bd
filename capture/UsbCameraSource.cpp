#include "capture/UsbCameraSource.h"

#include "capture/FrameTarget.h"
#include "capture/usb/UsbCameraButton.h"
#include "capture/usb/UsbDeviceMonitor.h"
#include "capture/usb/UsbEnumerator.h"
#include "platform/Log.h"

#include <utility>

namespace capture {

namespace {
void LogUsbLine(const std::string& line) {
    platform::Log(platform::LogLevel::Warning, "camera", line);
}
} // namespace

UsbCameraSource::UsbCameraSource(UsbCameraSettings settings, FrameTarget& target, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), target_(target), log_(LogUsbLine) {
    table_ = MakeUsbIdTable(settings_.extraIds, log_);
}

UsbCameraSource::~UsbCameraSource() {
    Stop();
}

void UsbCameraSource::Start() {
    if (monitor_)
        return;
    monitor_ = std::make_unique<UsbDeviceMonitor>(log_);
    connect(monitor_.get(), &UsbDeviceMonitor::devicesChanged, this,
            &UsbCameraSource::devicesChanged);
}

void UsbCameraSource::Stop() {
    Close();
    monitor_.reset();
}

UsbDeviceList UsbCameraSource::Enumerate() const {
    return EnumUsbCameras(table_, log_);
}

bool UsbCameraSource::Open(const UsbDeviceInfo& device) {
    return Open(device, settings_.WindowFormat());
}

bool UsbCameraSource::Open(const UsbDeviceInfo& device, const UsbFormatRequest& request) {
    Close();
    ++generation_;
    capture_ = UsbCapture::Open(device, request, *this, log_);
    if (!capture_)
        return false;
    OpenButton();
    return true;
}

bool UsbCameraSource::ReopenForFullScreen() {
    if (!capture_)
        return false;
    const UsbDeviceInfo device = capture_->Device();
    const UsbFormatRequest request = FullScreenFormatRequest(capture_->Formats());
    return Open(device, request);
}

bool UsbCameraSource::ReopenForWindow() {
    if (!capture_)
        return false;
    const UsbDeviceInfo device = capture_->Device();
    return Open(device, settings_.WindowFormat());
}

void UsbCameraSource::Close() {
    // A capture's end still on its way is an older capture's from now on.
    ++generation_;
    DropButton(false);
    capture_.reset(); // joins the capture thread, releases the device
}

bool UsbCameraSource::HasLightControl() const {
    return capture_ && capture_->HasGainControl();
}

bool UsbCameraSource::LightMode(int mode) {
    return capture_ && capture_->LightMode(mode);
}

bool UsbCameraSource::ButtonListening() const {
    return button_ && button_->Listening();
}

void UsbCameraSource::OpenButton() {
    std::unique_ptr<UsbCameraButton> button = UsbCameraButton::Open(capture_->Device(), log_);
    if (!button)
        return;
    button_ = button.release();
    button_->setParent(this);
    // Freezes or resumes exactly like the play/stop button.
    connect(button_, &UsbCameraButton::pressed, this, [this] { target_.CameraButtonPressed(); });
    // From within the button's own signal: it goes once that is done.
    connect(button_, &UsbCameraButton::lost, this, [this] { DropButton(true); });
}

void UsbCameraSource::DropButton(bool later) {
    if (!button_)
        return;
    UsbCameraButton* button = std::exchange(button_, nullptr);
    button->disconnect(this);
    if (later)
        button->deleteLater();
    else
        delete button; // its input device is closed now
}

void UsbCameraSource::UsbFrameArrived(const cv::Mat& picture) {
    target_.FrameSink(picture);
}

void UsbCameraSource::UsbFrameHandOver(cv::Mat& picture) {
    target_.HandOverFrame(picture);
}

capture::JpegDecodeResult UsbCameraSource::UsbJpegFrame(const uint8_t* data, std::size_t length,
                                                        capture::JpegDecoder&, cv::Mat&) {
    return target_.JpegFrame(data, length);
}

bool UsbCameraSource::UsbYuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                                   cv::Mat&) {
    return target_.YuyvFrame(yuyv, stride, width, height);
}

void UsbCameraSource::UsbCaptureEnded(UsbCaptureEnd why) {
    // The capture thread, which must not wait: the rest happens on this
    // object's thread, unless the capture was closed meanwhile.
    const unsigned generation = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation, why] {
            if (generation != generation_.load() || !capture_)
                return;
            Close();
            emit captureEnded(why == UsbCaptureEnd::Unplugged);
        },
        Qt::QueuedConnection);
}

} // namespace capture
