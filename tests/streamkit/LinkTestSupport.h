#pragma once
// Test helpers for the camera link: a UDP socket that plays the camera on a
// loopback address, fragment builders and a debug-line capture.

#include "streamkit/Wire.h"
#include "streamkit/streamkit.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace linktest {

using Bytes = std::vector<uint8_t>;

// A UDP socket bound to `address`:`port` (a camera), talking to sessions.
class CameraSocket {
public:
    explicit CameraSocket(const char* address, uint16_t port = 8800);
    ~CameraSocket();
    CameraSocket(const CameraSocket&) = delete;
    CameraSocket& operator=(const CameraSocket&) = delete;

    bool Ok() const { return fd_ >= 0; }
    // Next datagram within `timeoutMs`, or nullopt.
    std::optional<Bytes> Receive(int timeoutMs, sockaddr_in* from = nullptr);
    // Next datagram of `type` within `timeoutMs` (others are skipped).
    std::optional<Bytes> ReceiveType(uint8_t type, int timeoutMs);
    // Every datagram that arrives within `ms`, with its arrival time.
    struct Timed {
        Bytes bytes;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Timed> Collect(int ms);
    void Drain();
    void SendTo(const sockaddr_in& to, const Bytes& bytes);
    // To the session's local port on 127.0.0.1.
    void SendToSession(const stream_ctx* ctx, const Bytes& bytes);
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

sockaddr_in SessionAddress(const stream_ctx* ctx);

// A fragment of frame `id` cut from `scan` as the camera does.
Bytes Fragment(uint64_t id, uint32_t index, const Bytes& scan, uint16_t w = 640, uint16_t h = 360,
               uint8_t quality = 75, uint64_t floorId = 0, const Bytes& side = {});
// Fragment with explicit header fields and payload.
Bytes RawFragment(const streamkit::FragHeader& h, const Bytes& payload, const Bytes& side = {});
// All fragments of a frame.
std::vector<Bytes> AllFragments(uint64_t id, const Bytes& scan, uint16_t w = 640, uint16_t h = 360,
                                uint8_t quality = 75, uint64_t floorId = 0);
// Scan bytes 0, 1, 2, ... (wrapping) of length n.
Bytes Pattern(size_t n, uint8_t seed = 0);

// Collects the library's debug lines while it lives.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    std::vector<std::string> Lines();
    int Count(const std::string& line);
    void Clear();

private:
    static void Sink(const char* line, void* user);
    std::mutex lock_;
    std::vector<std::string> lines_;
};

// Plays a camera for the session: sends complete frames one every `gapMs`,
// numbering from 1 again whenever the session has no link (as a camera
// does after the program probes again), until `done` holds or `timeoutMs`
// passes. Returns the number of frames sent.
int StreamUntil(CameraSocket& cam, const stream_ctx* ctx, const Bytes& scan, int gapMs,
                const std::function<bool()>& done, int timeoutMs, uint8_t quality = 75);
// Sends fragment 0 of a 3-fragment frame 1 until the session's link is up.
bool BringUpLink(CameraSocket& cam, const stream_ctx* ctx, int timeoutMs = 2000);

// Polls `done` every few ms until it holds or `timeoutMs` passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// Whether the session's link is up (a word its threads change; read whole).
bool LinkUp(const stream_ctx* ctx);

// Fields of a running session, read under the locks that guard them.
struct SessionSnapshot {
    bool linkUp = false;
    uint64_t nextDeliverId = 0;
    uint64_t maxFrameId = 0;
    uint32_t cmdAcked = 0;
    int32_t queueCount = 0;
    uint8_t qMin = 0, qMax = 0, rangeLow = 0, rangeHigh = 0, cameraIndex = 0;
};
SessionSnapshot Snapshot(stream_ctx* ctx);

// Parsed acknowledgement from the session.
struct Ack {
    streamkit::AckHeader header;
    std::vector<streamkit::AckRecord> records;
};
std::optional<Ack> ParseAck(const Bytes& bytes);

// A session made with create_instance towards `camera` (not started).
struct SessionGuard {
    stream_ctx* ctx = nullptr;
    explicit SessionGuard(const char* camera);
    ~SessionGuard();
};

} // namespace linktest
