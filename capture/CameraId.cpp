/*
 * Builds identity strings by putting a kind prefix before what tells the camera apart; only the
 * USB form filters its input.
 */
#include "capture/CameraId.h"

#include <cstdio>

namespace capture {

std::string UsbCameraId(unsigned vendorId, unsigned productId, const std::string& serial) {
    char ids[32];
    // The masks keep each number to four digits: 0x1058f gives "058f".
    std::snprintf(ids, sizeof ids, "usb:%04x:%04x:", vendorId & 0xFFFFu, productId & 0xFFFFu);
    std::string id = ids;
    for (const char c : serial)
        if (c >= 0x20 && c < 0x7F)
            id += c;
    return id;
}

std::string WifiCameraId(const std::string& address) {
    return "wifi:" + address;
}

std::string HttpCameraId(const std::string& address) {
    return "http:" + address;
}

} // namespace capture
