#include "app/ProgramCameraLink.h"

#include "capture/CameraSettings.h"
#include "capture/CameraTry.h"
#include "capture/UsbCameraSettings.h"

namespace app {

namespace {

settings::CameraAnswer AnswerOf(capture::TryResult result) {
    switch (result) {
    case capture::TryResult::Answered:
        return settings::CameraAnswer::Answered;
    case capture::TryResult::NoAnswer:
        return settings::CameraAnswer::NoAnswer;
    case capture::TryResult::NotTheCamera:
        return settings::CameraAnswer::NotTheCamera;
    case capture::TryResult::NotAnAddress:
        return settings::CameraAnswer::NotAnAddress;
    case capture::TryResult::NotTried:
        return settings::CameraAnswer::NotTried;
    }
    return settings::CameraAnswer::NotTried;
}

} // namespace

ProgramCameraLink::ProgramCameraLink(CRelayKit& bridge, std::string setupIniPath)
    : bridge_(bridge), setupIniPath_(std::move(setupIniPath)) {}

settings::CameraValues ProgramCameraLink::Stored() const {
    const CameraSettings network = ReadStoredCameraSettings(setupIniPath_);
    return {network.DefaultCameraAddress, network.MjpegCameraAddress, network.Greeting,
            capture::LoadUsbCameraSettings(setupIniPath_).preferMjpeg};
}

bool ProgramCameraLink::Store(const settings::CameraValues& values) {
    const CameraSettings network{values.wifiAddress, values.httpAddress, values.httpGreeting};
    return SaveCameraSettings(setupIniPath_, network) &&
           capture::SaveUsbWindowFormat(setupIniPath_, values.usbMjpeg);
}

settings::CameraAnswer ProgramCameraLink::Try(settings::CameraKind kind,
                                              const settings::CameraValues& values) {
    if (kind == settings::CameraKind::Wifi)
        return AnswerOf(capture::TryWifiCamera(bridge_, values.wifiAddress));
    return AnswerOf(capture::TryHttpCamera(values.httpAddress, values.httpGreeting));
}

bool ProgramCameraLink::IsAddress(const std::string& address) const {
    return capture::IsCameraAddress(address);
}

} // namespace app
