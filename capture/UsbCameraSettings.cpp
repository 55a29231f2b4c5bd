#include "capture/UsbCameraSettings.h"

#include "platform/IniProfile.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>

namespace capture {

namespace {
// Room for every empty slot of the table as "vvvv:pppp, ".
constexpr size_t kIdsBuffer = 1200;
constexpr size_t kFormatBuffer = 16;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

UsbCameraSettings LoadUsbCameraSettings(const std::string& path) {
    UsbCameraSettings s;
    const std::string ids =
        platform::ReadIniString(path, kUsbCameraSection, kUsbExtraIdsKey, "", kIdsBuffer);
    std::vector<std::string> rejected;
    s.extraIds = ParseUsbIdPairs(ids, &rejected);
    for (const std::string& item : rejected)
        platform::Log(platform::LogLevel::Warning, "camera",
                      "Setup.ini [" + std::string(kUsbCameraSection) + "] " + kUsbExtraIdsKey +
                          ": \"" + item + "\" is not a vendor:product pair of hexadecimal ids");

    const std::string format = Upper(Trimmed(platform::ReadIniString(
        path, kUsbCameraSection, kUsbWindowFormatKey, "YUYV", kFormatBuffer)));
    if (format == "MJPEG" || format == "MJPG")
        s.preferMjpeg = true;
    else if (format != "YUYV" && format != "YUY2" && !format.empty())
        platform::Log(platform::LogLevel::Warning, "camera",
                      "Setup.ini [" + std::string(kUsbCameraSection) + "] " + kUsbWindowFormatKey +
                          ": \"" + format + "\" is neither YUYV nor MJPEG; YUYV is used");
    return s;
}

bool SaveUsbWindowFormat(const std::string& path, bool preferMjpeg) {
    return platform::WriteIniString(path, kUsbCameraSection, kUsbWindowFormatKey,
                                    preferMjpeg ? "MJPEG" : "YUYV");
}

} // namespace capture
