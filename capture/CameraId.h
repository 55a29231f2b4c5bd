#pragma once
// How a camera is named where something is kept for it (its calibration,
// say): its kind and what tells it apart from others of that kind.
//
//   "usb:<vendor>:<product>:<serial>"  four lower-case hexadecimal digits
//                                      each, the serial as udev reads it
//                                      (may be empty: "usb:058f:0362:")
//   "wifi:<address>", "http:<address>"
//
// Characters of the serial outside printable ASCII are left out, so an
// identity is always one printable line.

#include <string>

namespace capture {

std::string UsbCameraId(unsigned vendorId, unsigned productId, const std::string& serial);
std::string WifiCameraId(const std::string& address);
std::string HttpCameraId(const std::string& address);

} // namespace capture
