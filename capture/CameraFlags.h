#pragma once
// The program-wide camera flags: a network camera delivers pictures
// (Wi-Fi or HTTP) and the USB camera is open. The tool buttons need one of
// them. Written by camera threads and read by the user-interface thread.

#include <atomic>

extern std::atomic<int> NetCameraActive;
extern std::atomic<int> UsbCameraActive;
