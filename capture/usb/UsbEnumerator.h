#pragma once
// Finding the video capture devices through udev.

#include "capture/usb/UsbDeviceInfo.h"
#include "capture/usb/UsbIdTable.h"
#include "capture/usb/UsbLog.h"

// Every video4linux node that can capture video (asked with VIDIOC_QUERYCAP;
// metadata nodes of the same camera are left out), with the vendor and
// product ids of its USB device, ordered by device node. A node that cannot
// be opened is logged and left out.
UsbDeviceList EnumVideoCaptureNodes(const UsbLogSink& log);

// `EnumUsbCameras`: the capture nodes the table accepts. IsAcceptedUsbId
// logs "DeviceID is wrong" once for each other node, so once per call.
UsbDeviceList EnumUsbCameras(const UsbIdTable& table, const UsbLogSink& log);

// Orders device nodes the way a person reads them: "/dev/video2" before
// "/dev/video10".
bool DevnodeLess(const std::string& a, const std::string& b);
