#pragma once
// CameraControlLink: listens on the camera's control port for presses of
// its picture button.

#include "capture/SyncHandOver.h"

#include <functional>
#include <string>

namespace httpcam {

// The thread's body. `pressed` runs on this thread for every press the
// camera sends (each "0"; see ButtonPressReader). Ends when the camera
// closes the connection, on an error, or on a stop request (which is how
// the link is cut).
void CameraControlLink(const std::string& address, WorkerState& state,
                       const std::function<void()>& pressed);

} // namespace httpcam
