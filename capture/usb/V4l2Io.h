#pragma once
// Small helpers over the V4L2 and file descriptor calls.

#include <linux/videodev2.h>

#include <cstdint>
#include <string>

// ioctl, repeated when a signal interrupts it.
int XIoctl(int fd, unsigned long request, void* argument);

// Opens a device node read-write, non-blocking, closed on exec. -1 with
// errno on failure.
int OpenDeviceNode(const std::string& devnode);
void CloseDescriptor(int& fd);

// The capabilities of this node (the device caps when the driver reports
// them, else the whole device's).
uint32_t NodeCapabilities(const v4l2_capability& caps);
bool CanCaptureVideo(const v4l2_capability& caps);

// "MJPG", "YUYV", ... from a pixel format code.
std::string FourccText(uint32_t fourcc);

std::string ErrnoText(int error);
