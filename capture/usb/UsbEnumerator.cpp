#include "capture/usb/UsbEnumerator.h"

#include "capture/usb/UdevHandles.h"
#include "capture/usb/V4l2Io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
unsigned HexAttribute(udev_device* device, const char* name) {
    const char* text = udev_device_get_sysattr_value(device, name);
    if (!text)
        return 0;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 16));
}

// Fills the USB part of `info` from the node's USB device, if it has one.
void ReadUsbParent(udev_device* node, UsbDeviceInfo& info) {
    // Owned by `node`: not released here.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_device");
    if (!usb)
        return;
    const char* syspath = udev_device_get_syspath(usb);
    if (!syspath)
        return;
    info.usbSyspath = syspath;
    info.vendorId = HexAttribute(usb, "idVendor");
    info.productId = HexAttribute(usb, "idProduct");
    if (const char* serial = udev_device_get_sysattr_value(usb, "serial"))
        info.serial = serial;
}

// Asks the node itself whether it captures video. False (and logged) when
// it cannot be opened.
bool CapturesVideo(const std::string& devnode, std::string& cardName, const UsbLogSink& log) {
    int fd = OpenDeviceNode(devnode);
    if (fd < 0) {
        const int error = errno;
        UsbLog(log, "USB camera: cannot open " + devnode + ": " + ErrnoText(error));
        return false;
    }
    v4l2_capability caps{};
    const bool answered = XIoctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    CloseDescriptor(fd);
    if (!answered || !CanCaptureVideo(caps))
        return false;
    cardName.assign(reinterpret_cast<const char*>(caps.card),
                    strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card));
    return true;
}
} // namespace

bool DevnodeLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j]));
        if (digitA && digitB) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            const std::string_view numberA = std::string_view(a).substr(i, endA - i);
            const std::string_view numberB = std::string_view(b).substr(j, endB - j);
            const auto trim = [](std::string_view n) {
                const std::size_t first = n.find_first_not_of('0');
                return first == std::string_view::npos ? std::string_view() : n.substr(first);
            };
            const std::string_view trimmedA = trim(numberA), trimmedB = trim(numberB);
            if (trimmedA.size() != trimmedB.size())
                return trimmedA.size() < trimmedB.size();
            if (trimmedA != trimmedB)
                return trimmedA < trimmedB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

UsbDeviceList EnumVideoCaptureNodes(const UsbLogSink& log) {
    UsbDeviceList nodes;
    UdevPtr context(udev_new());
    if (!context) {
        UsbLog(log, "USB camera: udev is not available");
        return nodes;
    }
    UdevEnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate)
        return nodes;
    udev_enumerate_add_match_subsystem(enumerate.get(), "video4linux");
    if (udev_enumerate_scan_devices(enumerate.get()) < 0) {
        UsbLog(log, "USB camera: udev could not list the video devices");
        return nodes;
    }
    ForEachEnumerated(enumerate.get(), [&](const char* syspath) {
        UdevDevicePtr device(udev_device_new_from_syspath(context.get(), syspath));
        if (!device)
            return;
        const char* devnode = udev_device_get_devnode(device.get());
        if (!devnode)
            return;
        UsbDeviceInfo info;
        info.devnode = devnode;
        info.syspath = syspath;
        if (!CapturesVideo(info.devnode, info.name, log))
            return;
        ReadUsbParent(device.get(), info);
        info.idText = info.HasUsbDevice()
                          ? MakeUsbIdText(info.vendorId, info.productId, info.devnode)
                          : info.devnode;
        nodes.push_back(std::move(info));
    });
    std::sort(nodes.begin(), nodes.end(), [](const UsbDeviceInfo& a, const UsbDeviceInfo& b) {
        return DevnodeLess(a.devnode, b.devnode);
    });
    return nodes;
}

UsbDeviceList EnumUsbCameras(const UsbIdTable& table, const UsbLogSink& log) {
    UsbDeviceList accepted;
    for (UsbDeviceInfo& node : EnumVideoCaptureNodes(log)) {
        if (IsAcceptedUsbId(node.idText, table, log))
            accepted.push_back(std::move(node));
    }
    return accepted;
}
