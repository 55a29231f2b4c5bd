/*
 * Tries one camera address and turns the outcome into a TryResult, logging the reason for each
 * failure. Both tries first pass MayTry, which refuses malformed or disallowed addresses before
 * any connection is made. The HTTP try then connects and reads the greeting on the calling thread.
 * The Wi-Fi try starts a session on the bridge and polls a counter that the picture callback
 * raises, then stops the session. That counter is shared by the whole program, so Wi-Fi tries must
 * not overlap.
 */
#include "capture/CameraTry.h"

#include "capture/CameraSettings.h"
#include "capture/HttpCameraProbe.h"
#include "capture/HttpCameraProtocol.h"
#include "capture/HttpSockets.h"
#include "capture/JpegDecoder.h"
#include "capture/SyncHandOver.h"
#include "platform/Log.h"
#include "platform/Loopback.h"
#include "relaykit/RelayKit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kPictureWaitSlice{20};

void LogFailure(const std::string& what) {
    platform::Log(platform::LogLevel::Warning, "camera", "try: " + what);
}

// The check every try starts with; true when the address may be tried.
bool MayTry(const std::string& camera, const std::string& address, TryResult& refused) {
    if (!IsCameraAddress(address)) {
        LogFailure(camera + " \"" + address + "\" is not an address");
        refused = TryResult::NotAnAddress;
        return false;
    }
    const char* only = std::getenv(kLoopbackOnlyVariable);
    if (only && std::strcmp(only, "1") == 0 && !platform::IsLoopbackAddress(address)) {
        LogFailure(camera + " at " + address + " not tried: " + kLoopbackOnlyVariable + "=1");
        refused = TryResult::NotTried;
        return false;
    }
    return true;
}

// The Wi-Fi try's picture callback: StreamKit's callbacks are plain
// functions, and the bridge holds one session at a time, so one counter
// serves.
std::atomic<int> picturesSeen{0};

// Counts a picture only when its JPEG header can be read, so stray bytes do not pass for a camera.
// The pixels are never decoded, as one good header is proof enough.
void CountPicture(unsigned char* data, int length, long, unsigned char) {
    if (!data || length <= 0)
        return;
    thread_local JpegDecoder header;
    cv::Size size;
    if (header.ReadSize(data, static_cast<std::size_t>(length), size) == JpegDecodeResult::Decoded)
        picturesSeen.fetch_add(1);
}

void IgnoreMessage(int, int, long) {}

} // namespace

// inet_pton takes nothing but four decimal parts, so host names, "192.168.1" and an empty string
// are all refused.
bool IsCameraAddress(const std::string& address) {
    in_addr parsed{};
    return ::inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

TryResult TryHttpCamera(const std::string& address, const std::string& greeting,
                        milliseconds limit) {
    // A placeholder: MayTry sets the real reason whenever it returns false.
    TryResult refused = TryResult::NotTried;
    if (!MayTry("HTTP camera", address, refused))
        return refused;
    const auto deadline = Clock::now() + limit;
    WorkerState state;
    int fd =
        httpcam::ConnectWithin(address, httpcam::kProbePort,
                               std::min<milliseconds>(limit, httpcam::kProbeConnectLimit), state);
    if (fd < 0) {
        LogFailure("HTTP camera at " + address + ": no connection on port " +
                   std::to_string(httpcam::kProbePort));
        return TryResult::NoAnswer;
    }
    // The greeting gets what the connection left of the limit: after 400 ms of 3000, 2600 remain.
    // The floor of 1 ms keeps the wait positive when connecting used up everything.
    const auto left = std::max<milliseconds>(
        milliseconds(1), std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
    const httpcam::GreetingResult greeted = httpcam::AwaitGreeting(fd, greeting, left, state);
    httpcam::CloseSocket(fd);
    if (greeted == httpcam::GreetingResult::Greeted)
        return TryResult::Answered;
    // A peer that accepts the connection but stays silent also ends here, as NotTheCamera;
    // NoAnswer means that no connection was made.
    LogFailure("HTTP camera at " + address + ": port " + std::to_string(httpcam::kProbePort) +
               " answered without the greeting \"" + greeting + "\"");
    return TryResult::NotTheCamera;
}

TryResult TryWifiCamera(CRelayKit& bridge, const std::string& address, milliseconds limit) {
    TryResult refused = TryResult::NotTried;
    if (!MayTry("Wi-Fi camera", address, refused))
        return refused;
    if (bridge.isActive() != 0) {
        LogFailure("Wi-Fi camera at " + address + " not tried: a stream session runs");
        return TryResult::NotTried;
    }
    // Cleared before the session starts, because pictures can arrive at once and a count left from
    // an earlier try would look like an answer.
    picturesSeen = 0;
    if (bridge.startConnect(address.c_str(), CountPicture, IgnoreMessage) != 0) {
        LogFailure("Wi-Fi camera at " + address +
                   ": no stream session (the stream library is missing or refused it)");
        return TryResult::NotTried;
    }
    const auto deadline = Clock::now() + limit;
    while (picturesSeen.load() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(kPictureWaitSlice);
    // Read before the session is stopped, so a picture that arrives during the shutdown does not
    // change the result.
    const bool answered = picturesSeen.load() > 0;
    (void)bridge.stopConnect(); // waits for the session's threads
    if (answered)
        return TryResult::Answered;
    LogFailure("Wi-Fi camera at " + address + ": no picture within " +
               std::to_string(limit.count()) + " ms");
    return TryResult::NoAnswer;
}

} // namespace capture
