#pragma once
// What the HTTP microscope camera speaks, and how long we wait for it. The
// camera simulator plays the camera from the same description.

#include <chrono>
#include <string>

namespace httpcam {

using namespace std::chrono_literals;

inline constexpr int kProbePort = 15006;
inline constexpr int kControlPort = 15002;
inline constexpr int kStreamPort = 8196;
inline constexpr const char* kStreamPath = "/?.mjpg";
// The three letters the camera's firmware greets with.
inline constexpr const char* kFactoryGreeting = "MJP";

// Probe: two failed attempts in the probe thread's life end it.
inline constexpr int kProbeAttemptsAllowedToFail = 2;
inline constexpr auto kProbeConnectLimit = 2s;
// A peer that accepts but does not greet within this time is not the camera.
inline constexpr auto kGreetingLimit = 5s;
inline constexpr auto kGreetingPoll = 50ms;
inline constexpr auto kAfterGreetingPause = 50ms;
inline constexpr auto kProbeInterval = 1000ms;
// Size of one receive on the probe and control ports.
inline constexpr int kReceiveBuffer = 2048;

// Control link.
inline constexpr auto kControlConnectLimit = 5s;
inline constexpr auto kControlPoll = 50ms;
inline constexpr const char* kButtonPressed = "0";

// Stream: bounds on the decoder's network waits, so that stopping the
// capture thread never waits long on a silent camera.
inline constexpr auto kStreamOpenLimit = 4s;
inline constexpr auto kStreamReadLimit = 2s;
// Back-off between failed reads, and how long reads may fail before the
// stream counts as gone.
inline constexpr auto kReadRetryFirst = 10ms;
inline constexpr auto kReadRetryMax = 200ms;
inline constexpr auto kDeadStreamLimit = 5s;
// A dead stream is opened again while the camera still answers its probe:
// this many times after its last picture, the waits doubling from the
// first to the last.
inline constexpr int kStreamReopenAttempts = 3;
inline constexpr auto kStreamReopenWaitFirst = 1000ms;
inline constexpr auto kStreamReopenWaitMax = 4000ms;

inline std::string StreamUrl(const std::string& address) {
    return "http://" + address + ":" + std::to_string(kStreamPort) + kStreamPath;
}

} // namespace httpcam
