#pragma once
// CameraProbe: looks for the HTTP camera by its greeting on the probe port,
// once a second, until two attempts have failed or a USB camera delivers.

#include "capture/SyncHandOver.h"

#include <chrono>
#include <functional>
#include <string>

namespace httpcam {

// Hands a probe result (kProbeFound / kProbeNoCamera) to the window and
// waits until it was handled; false when the probe was told to stop first.
using ProbeReport = std::function<bool(int param)>;

// The thread's body. Clears NetCameraActive when it ends. A probe that
// gives up writes why to the log.
void CameraProbe(const std::string& address, const std::string& greeting, WorkerState& state,
                 const ProbeReport& report);

enum class GreetingResult {
    Greeted,
    NotCamera, // other letters, no greeting in time, or the peer closed
    Stopped,
};

// Reads from a connected probe socket until the first greeting.size()
// characters have arrived (a greeting may come in pieces) and compares them.
GreetingResult AwaitGreeting(int fd, const std::string& greeting, std::chrono::milliseconds limit,
                             WorkerState& state);

} // namespace httpcam
