/*
 * Repeatedly connects to the probe port and, while no network camera is active, waits there for
 * the greeting. A greeting is reported to the window, whose handler is expected to set
 * NetCameraActive; later rounds then merely check that the port still accepts a connection.
 * Failures add up over the whole run, and the last one allowed is logged and reported before the
 * loop ends. A stop request or an open USB camera also ends it.
 */
#include "capture/HttpCameraProbe.h"

#include "capture/CameraFlags.h"
#include "capture/CameraMessages.h"
#include "capture/HttpCameraProtocol.h"
#include "capture/HttpCameraTexts.h"
#include "capture/HttpSockets.h"
#include "platform/Log.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace httpcam {

using std::chrono::milliseconds;

// The deadline is fixed once, so a peer that sends its letters one at a time cannot stretch the
// limit. Running out of time, a socket error and a closed connection all give NotCamera.
GreetingResult AwaitGreeting(int fd, const std::string& greeting, milliseconds limit,
                             WorkerState& state) {
    const auto deadline = WorkerState::Clock::now() + limit;
    std::string received;
    char buf[kReceiveBuffer];
    while (!state.StopRequested()) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - WorkerState::Clock::now());
        if (left.count() <= 0)
            return GreetingResult::NotCamera;
        // Waiting in slices of at most 50 ms lets the loop see a stop request long before the 5 s
        // limit.
        const milliseconds slice = std::min<milliseconds>(left, kGreetingPoll);
        const WaitResult w = WaitReadable(fd, slice);
        if (w == WaitResult::Failed)
            return GreetingResult::NotCamera;
        if (w == WaitResult::Timeout)
            continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // closed without greeting, or broken
            return GreetingResult::NotCamera;
        // Pieces are collected and checked as a whole: "MJ" followed by "P" is judged as "MJP".
        received.append(buf, static_cast<size_t>(n));
        switch (CheckGreeting(received, greeting)) {
        case GreetingCheck::NeedMore:
            break;
        case GreetingCheck::Greeted:
            return GreetingResult::Greeted;
        case GreetingCheck::NotCamera:
            return GreetingResult::NotCamera;
        }
    }
    return GreetingResult::Stopped;
}

void CameraProbe(const std::string& address, const std::string& greeting, WorkerState& state,
                 const ProbeReport& report) {
    // Not reset by a success: a failure, a greeting and another failure use up the allowance of
    // two.
    int failuresLeft = kProbeAttemptsAllowedToFail;
    const char* lastFailure = "";
    // A failed attempt; true when it was the last one allowed.
    auto failedAttempt = [&](const char* why) {
        lastFailure = why;
        --failuresLeft;
        // If a USB camera opened during the last attempt, no missing camera is reported; the loop
        // condition ends the probe instead.
        return failuresLeft <= 0 && UsbCameraActive.load() == 0;
    };

    while (UsbCameraActive.load() == 0 && !state.StopRequested()) {
        int fd = ConnectWithin(address, kProbePort, kProbeConnectLimit, state);
        if (state.StopRequested()) {
            CloseSocket(fd);
            break;
        }
        bool last = false;
        bool stopped = false;
        if (fd < 0) {
            last = failedAttempt("no connection");
        } else if (NetCameraActive.load() == 0) {
            switch (AwaitGreeting(fd, greeting, kGreetingLimit, state)) {
            case GreetingResult::Greeted:
                CloseSocket(fd);
                // False from either call means a stop was requested, so the probe ends without
                // another round.
                stopped = !state.SleepFor(kAfterGreetingPause) || !report(kProbeFound);
                break;
            case GreetingResult::NotCamera:
                // Whatever answers here without the greeting is not our
                // camera: count it as a failed attempt.
                last = failedAttempt("no greeting");
                break;
            case GreetingResult::Stopped:
                stopped = true;
                break;
            }
        }
        // Connected while a network camera delivers: the camera is still
        // there, nothing more to do.
        CloseSocket(fd);
        if (stopped)
            break;
        if (last) {
            platform::Log(platform::LogLevel::Warning, "camera",
                          "HTTP camera at " + address + ": no camera on port " +
                              std::to_string(kProbePort) + " after " +
                              std::to_string(kProbeAttemptsAllowedToFail) +
                              " attempts (last: " + lastFailure + ")");
            report(kProbeNoCamera);
            break;
        }
        if (!state.SleepFor(kProbeInterval))
            break;
    }
    // Every way out of the loop passes here, after any final report has been handled or abandoned.
    NetCameraActive = 0;
}

} // namespace httpcam
