#include "capture/HttpControlLink.h"

#include "capture/HttpCameraProtocol.h"
#include "capture/HttpCameraTexts.h"
#include "capture/HttpSockets.h"
#include "platform/Log.h"

#include <sys/socket.h>

#include <cerrno>
#include <string_view>

namespace httpcam {

void CameraControlLink(const std::string& address, WorkerState& state,
                       const std::function<void()>& pressed) {
    int fd = ConnectWithin(address, kControlPort, kControlConnectLimit, state);
    if (fd < 0) {
        if (!state.StopRequested())
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera at " + address + ": no control link on port " +
                              std::to_string(kControlPort) +
                              ", so its picture button is not heard");
        return;
    }
    // The control port is a byte stream: one receive may hold several
    // presses, or half a text. A text ends where the camera pauses.
    ButtonPressReader reader;
    auto press = [&](int times) {
        for (; times > 0 && !state.StopRequested(); --times)
            pressed();
    };
    char buf[kReceiveBuffer];
    while (!state.StopRequested()) {
        const WaitResult w = WaitReadable(fd, kControlPoll);
        if (w == WaitResult::Failed)
            break;
        if (w == WaitResult::Timeout) {
            press(reader.EndOfText());
            continue;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) // the camera closed the connection, or it broke
            break;
        press(reader.Feed(std::string_view(buf, static_cast<size_t>(n))));
    }
    press(reader.EndOfText());
    CloseSocket(fd);
}

} // namespace httpcam
