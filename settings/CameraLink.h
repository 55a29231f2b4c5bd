#pragma once
// What the camera page of the settings window needs from the cameras: the
// stored camera settings, writing them, and one try of an address. The
// settings window links no camera code; the program hands it an
// implementation over the camera sources (app::ProgramCameraLink).

#include <string>

namespace settings {

struct CameraValues {
    std::string wifiAddress;
    std::string httpAddress;
    std::string httpGreeting;
    bool usbMjpeg = false; // the USB camera's window format: MJPEG instead of YUYV
};

enum class CameraKind { Wifi, Http };

enum class CameraAnswer {
    Answered,
    NoAnswer,
    NotTheCamera, // the HTTP camera's greeting differs
    NotAnAddress,
    NotTried, // see error.log
};

class CameraLink {
public:
    virtual ~CameraLink() = default;
    virtual CameraValues Stored() const = 0;
    // False when Setup.ini cannot be written.
    [[nodiscard]] virtual bool Store(const CameraValues& values) = 0;
    // One try of the camera of `kind` at the address (and greeting) of
    // `values`; blocks for a bounded time, on a thread of its own (never
    // the user interface's), and logs why it failed.
    [[nodiscard]] virtual CameraAnswer Try(CameraKind kind, const CameraValues& values) = 0;
    // Whether `address` is one the cameras take (dotted IPv4).
    virtual bool IsAddress(const std::string& address) const = 0;
};

} // namespace settings
