#include "capture/CameraSettings.h"

#include "app/VelarixApp.h"
#include "platform/IniProfile.h"

namespace {
constexpr size_t kAddressBuffer = 64;
constexpr size_t kGreetingBuffer = 4; // three letters
} // namespace

CameraSettings LoadCameraSettings() {
    const std::string path = theApp.SetupIniPath();
    CameraSettings s;
    s.DefaultCameraAddress = platform::ReadIniString(path, kCameraSection, kWifiAddressKey,
                                                     kFactoryWifiAddress, kAddressBuffer);
    s.MjpegCameraAddress = platform::ReadIniString(path, kCameraSection, kHttpAddressKey,
                                                   kFactoryHttpAddress, kAddressBuffer);
    s.Greeting = platform::ReadIniString(path, kCameraSection, kHttpGreetingKey, kFactoryGreeting,
                                         kGreetingBuffer);
    return s;
}

bool SaveCameraSettings(const CameraSettings& settings) {
    const std::string path = theApp.SetupIniPath();
    return platform::WriteIniString(path, kCameraSection, kWifiAddressKey,
                                    settings.DefaultCameraAddress) &&
           platform::WriteIniString(path, kCameraSection, kHttpAddressKey,
                                    settings.MjpegCameraAddress) &&
           platform::WriteIniString(path, kCameraSection, kHttpGreetingKey, settings.Greeting);
}
