#pragma once
// One bounded try of a camera address, for the settings' "try" button: is
// the camera there? The HTTP camera is tried by its greeting on the probe
// port, the Wi-Fi camera by a stream session that must bring a picture.
// Each call blocks the calling thread for at most its limit (run it aside
// from the user interface) and writes why a try failed to the log. With
// MIRENDO_LOOPBACK_ONLY=1 an address outside 127.0.0.0/8 is never tried.

#include <chrono>
#include <string>

class CRelayKit;

namespace capture {

enum class TryResult {
    Answered,     // the camera is there
    NoAnswer,     // no connection, or no picture in time
    NotTheCamera, // something answered, but not with the camera's greeting
    NotAnAddress, // not a dotted IPv4 address
    NotTried,     // not allowed here (loopback only), or no stream library / a session runs
};

// A dotted IPv4 address ("192.168.1.1"), as the cameras take.
bool IsCameraAddress(const std::string& address);

inline constexpr std::chrono::milliseconds kHttpTryLimit{3000};
inline constexpr std::chrono::milliseconds kWifiTryLimit{4000};

[[nodiscard]] TryResult TryHttpCamera(const std::string& address, const std::string& greeting,
                                      std::chrono::milliseconds limit = kHttpTryLimit);

// Starts a session through `bridge` (which must have none), waits for the
// first picture within `limit` and ends the session again.
[[nodiscard]] TryResult TryWifiCamera(CRelayKit& bridge, const std::string& address,
                                      std::chrono::milliseconds limit = kWifiTryLimit);

} // namespace capture
