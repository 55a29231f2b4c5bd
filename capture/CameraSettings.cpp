/*
 * Moves the camera settings between Setup.ini and the struct. Loading takes the stored values and
 * then, if the environment asks for it, replaces addresses in that copy, while saving writes
 * whatever it is given. A struct from LoadCameraSettings may therefore hold the fallback address,
 * so values meant to be written back have to come from ReadStoredCameraSettings.
 */
#include "capture/CameraSettings.h"

#include "platform/IniProfile.h"
#include "platform/Loopback.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kAddressBuffer = 64;
constexpr size_t kGreetingBuffer = 4; // three letters
} // namespace

namespace {
// Only the exact value "1" switches the restriction on; unset, empty or "true" leaves the address
// alone.
void KeepOnLoopback(std::string& address) {
    const char* only = std::getenv(kLoopbackOnlyVariable);
    if (!only || std::strcmp(only, "1") != 0 || platform::IsLoopbackAddress(address))
        return;
    // Logged before the assignment, while `address` still holds the rejected value.
    std::fprintf(stderr, "mirendo: %s=1: camera address %s replaced by %s\n", kLoopbackOnlyVariable,
                 address.c_str(), kLoopbackFallback);
    address = kLoopbackFallback;
}
} // namespace

CameraSettings LoadCameraSettings(const std::string& path) {
    CameraSettings s = ReadStoredCameraSettings(path);
    KeepOnLoopback(s.DefaultCameraAddress);
    KeepOnLoopback(s.MjpegCameraAddress);
    return s;
}

CameraSettings ReadStoredCameraSettings(const std::string& path) {
    CameraSettings s;
    s.DefaultCameraAddress = platform::ReadIniString(path, kCameraSection, kWifiAddressKey,
                                                     kFactoryWifiAddress, kAddressBuffer);
    s.MjpegCameraAddress = platform::ReadIniString(path, kCameraSection, kHttpAddressKey,
                                                   kFactoryHttpAddress, kAddressBuffer);
    s.Greeting = platform::ReadIniString(path, kCameraSection, kHttpGreetingKey, kFactoryGreeting,
                                         kGreetingBuffer);
    return s;
}

// Stops at the first key that fails, so after false the earlier keys may already hold their new
// values.
bool SaveCameraSettings(const std::string& path, const CameraSettings& settings) {
    return platform::WriteIniString(path, kCameraSection, kWifiAddressKey,
                                    settings.DefaultCameraAddress) &&
           platform::WriteIniString(path, kCameraSection, kHttpAddressKey,
                                    settings.MjpegCameraAddress) &&
           platform::WriteIniString(path, kCameraSection, kHttpGreetingKey, settings.Greeting);
}
