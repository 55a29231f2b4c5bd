#include "settings/CalibrationSettings.h"

#include "platform/IniProfile.h"
#include "platform/Log.h"

namespace settings {

namespace {
constexpr const char* kSection = "calibration";
constexpr const char* kLastCamera = "last_camera";
} // namespace

std::string LastCamera(const std::string& setupIniPath) {
    // An identity is one short line (a serial of at most a few dozen characters).
    return platform::ReadIniString(setupIniPath, kSection, kLastCamera, "", 256);
}

bool RememberCamera(const std::string& setupIniPath, const std::string& cameraId) {
    if (cameraId.empty() || LastCamera(setupIniPath) == cameraId)
        return true;
    if (platform::WriteIniString(setupIniPath, kSection, kLastCamera, cameraId))
        return true;
    platform::Log(platform::LogLevel::Error, "calibration",
                  "cannot note the camera in use in " + setupIniPath);
    return false;
}

} // namespace settings
