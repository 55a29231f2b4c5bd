#pragma once
// The camera the last examination used, kept in Setup.ini ([calibration]
// last_camera), so that the settings window can make a calibration for it
// without a camera connected.

#include <string>

namespace settings {

std::string LastCamera(const std::string& setupIniPath);
// False (logged) when Setup.ini cannot be written.
[[nodiscard]] bool RememberCamera(const std::string& setupIniPath, const std::string& cameraId);

} // namespace settings
