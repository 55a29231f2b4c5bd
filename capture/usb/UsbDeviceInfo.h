#pragma once
// One video capture node as enumeration found it.

#include <string>
#include <vector>

struct UsbDeviceInfo {
    std::string devnode;    // "/dev/video0": what is opened
    std::string syspath;    // the node's device in sysfs
    std::string usbSyspath; // its USB device in sysfs; empty when it has none
    std::string name;       // friendly name: the driver's name for the card
    unsigned vendorId = 0;  // meaningful only with a USB device
    unsigned productId = 0;
    // The USB device's serial number as udev reads it; empty when it has
    // none (many cameras give none).
    std::string serial;
    // What IsAcceptedUsbId reads: "usb#vid_058f&pid_0362#/dev/video0" for a
    // USB camera, the bare device node otherwise. The ids come first so that
    // "vid" and "pid" are never found inside a path.
    std::string idText;

    bool HasUsbDevice() const { return !usbSyspath.empty(); }
};

// `UsbDeviceList`: the accepted cameras in device-node order; only the first
// is opened.
using UsbDeviceList = std::vector<UsbDeviceInfo>;

std::string MakeUsbIdText(unsigned vendorId, unsigned productId, const std::string& devnode);
