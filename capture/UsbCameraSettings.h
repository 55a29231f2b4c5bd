#pragma once
// What a clinic may set about its USB camera: section "usb_camera" of
// Setup.ini.
//
//   [usb_camera]
//   extra_ids=1b3f:2247, 0c45:6366   ; more accepted models (vendor:product)
//   window_format=MJPEG              ; or YUYV (the default)
//
// The extra pairs fill empty slots of the table of accepted cameras. The
// window format is what the camera is asked for in the window (1024 x 768);
// full screen always asks for MJPEG.

#include "capture/usb/UsbFormats.h"
#include "capture/usb/UsbIdTable.h"

#include <string>
#include <vector>

namespace capture {

struct UsbCameraSettings {
    std::vector<UsbIdPair> extraIds;
    bool preferMjpeg = false; // window format MJPEG instead of YUYV

    UsbFormatRequest WindowFormat() const { return WindowFormatRequest(preferMjpeg); }
};

inline constexpr const char* kUsbCameraSection = "usb_camera";
inline constexpr const char* kUsbExtraIdsKey = "extra_ids";
inline constexpr const char* kUsbWindowFormatKey = "window_format";

// Reads the settings from the Setup.ini at `setupIniPath`; a missing file or
// key gives the defaults. Pairs that are not two four-digit hexadecimal ids
// and a window format other than YUYV or MJPEG (any case) are logged and
// left out.
UsbCameraSettings LoadUsbCameraSettings(const std::string& setupIniPath);

// Writes the window format ("MJPEG" or "YUYV"); false when Setup.ini
// cannot be written. The extra ids stay as they are.
[[nodiscard]] bool SaveUsbWindowFormat(const std::string& setupIniPath, bool preferMjpeg);

} // namespace capture
