#pragma once
// Where the network cameras are: section "camera" of Setup.ini, with the
// factory values as defaults. The camera's access point hands out these
// addresses; a clinic whose camera was reconfigured sets them here.

#include "capture/HttpCameraProtocol.h"

#include <string>

struct CameraSettings {
    std::string DefaultCameraAddress; // Wi-Fi camera (datagram link)
    std::string MjpegCameraAddress;   // HTTP camera (probe, control, stream)
    std::string Greeting;             // three letters the HTTP camera sends first
};

inline constexpr const char* kCameraSection = "camera";
inline constexpr const char* kWifiAddressKey = "wifi_address";
inline constexpr const char* kHttpAddressKey = "http_address";
inline constexpr const char* kHttpGreetingKey = "http_greeting";

// Factory values of the cameras' firmware.
inline constexpr const char* kFactoryWifiAddress = "192.168.1.1";
inline constexpr const char* kFactoryHttpAddress = "192.168.1.1";
using httpcam::kFactoryGreeting;

// Reads the settings from the Setup.ini at `setupIniPath`; missing keys
// (or a missing file) give the factory values. With MIRENDO_LOOPBACK_ONLY=1 in the environment
// (test runs, demos and benchmarks on machines without cameras) an address outside 127.0.0.0/8 is
// never used: it is replaced by kLoopbackFallback.
CameraSettings LoadCameraSettings(const std::string& setupIniPath);
// The same keys as stored (or the factory values), whatever the
// environment says: what the settings window shows and writes back.
CameraSettings ReadStoredCameraSettings(const std::string& setupIniPath);

inline constexpr const char* kLoopbackOnlyVariable = "MIRENDO_LOOPBACK_ONLY";
inline constexpr const char* kLoopbackFallback = "127.0.9.9";

// Writes all three keys to the Setup.ini at `setupIniPath`. False when it
// cannot be written.
bool SaveCameraSettings(const std::string& setupIniPath, const CameraSettings& settings);
