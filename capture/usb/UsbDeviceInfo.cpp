#include "capture/usb/UsbDeviceInfo.h"

#include <cstdio>

std::string MakeUsbIdText(unsigned vendorId, unsigned productId, const std::string& devnode) {
    char ids[32];
    std::snprintf(ids, sizeof ids, "usb#vid_%04x&pid_%04x#", vendorId & 0xFFFF, productId & 0xFFFF);
    return ids + devnode;
}
