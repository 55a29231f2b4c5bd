/*
 * Defines the two shared camera flags, both zero at program start.
 */
#include "capture/CameraFlags.h"

std::atomic<int> NetCameraActive{0};
std::atomic<int> UsbCameraActive{0};
