/*
 * Plays the camera's side of the link over real UDP sockets, so that tests can drive a session
 * through its public calls. Bytes from Pattern are cut into fragments, sent to the address the
 * session's own socket reports, and the replies are read back with deadlines and parsed.
 * BringUpLink and StreamUntil build on these pieces to open a link or keep frames flowing. Session
 * state is read through LinkUp and Snapshot, which use the session's atomic word and locks because
 * its threads may be running. DebugCapture gathers the library's log lines under a lock of its
 * own.
 */
#include "LinkTestSupport.h"

#include <arpa/inet.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace linktest {

CameraSocket::CameraSocket(const char* address, uint16_t port) {
    // Non-blocking, so that Receive can try a read first and wait in poll only when nothing is
    // queued.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address, &a.sin_addr);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        // A failed bind, for example because the address is taken, ends in the same state as a
        // failed socket call. Ok() reports both, and tests check it before use.
        fd_ = -1;
    }
}

CameraSocket::~CameraSocket() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Reads before it looks at the clock, so a timeout of 0 still returns a datagram that is already
// queued. Drain depends on this.
std::optional<Bytes> CameraSocket::Receive(int timeoutMs, sockaddr_in* from) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        uint8_t buf[2048];
        sockaddr_in src{};
        socklen_t len = sizeof src;
        const ssize_t n =
            ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&src), &len);
        // An empty datagram gives an empty vector, which differs from nullopt, the sign that time
        // ran out.
        if (n >= 0) {
            if (from)
                *from = src;
            return Bytes(buf, buf + n);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return std::nullopt;
        // The result of poll is not needed: after a wake-up, a timeout or a signal the loop reads
        // again and then checks the deadline.
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

// One deadline covers the whole search, so a stream of other types can't extend it. Skipped
// datagrams are consumed and a later Receive won't see them. Unlike Receive, a timeout of 0 reads
// nothing.
std::optional<Bytes> CameraSocket::ReceiveType(uint8_t type, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return std::nullopt;
        auto d = Receive(int(left));
        if (!d)
            return std::nullopt;
        // The type is the second byte, so shorter datagrams are skipped before it is read.
        if (d->size() >= 2 && (*d)[1] == type)
            return d;
    }
}

std::vector<CameraSocket::Timed> CameraSocket::Collect(int ms) {
    std::vector<Timed> out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        auto d = Receive(int(left));
        if (!d)
            break;
        // The time is taken just after the read returns, so it includes any delay in waking this
        // thread.
        out.push_back({*d, std::chrono::steady_clock::now()});
    }
    return out;
}

void CameraSocket::Drain() {
    while (Receive(0)) {
    }
}

void CameraSocket::SendTo(const sockaddr_in& to, const Bytes& bytes) {
    (void)::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
}

sockaddr_in SessionAddress(const stream_ctx* ctx) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(ctx->sock, reinterpret_cast<sockaddr*>(&a), &len);
    a.sin_family = AF_INET;
    if (a.sin_addr.s_addr == htonl(INADDR_ANY))
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    return a;
}

void CameraSocket::SendToSession(const stream_ctx* ctx, const Bytes& bytes) {
    SendTo(SessionAddress(ctx), bytes);
}

Bytes RawFragment(const streamkit::FragHeader& h, const Bytes& payload, const Bytes& side) {
    // Sized for the largest result, then cut to the number of bytes BuildFrag reports.
    Bytes out(streamkit::kFragHeaderLen + payload.size() + side.size());
    const size_t n =
        streamkit::BuildFrag(out.data(), out.size(), h, payload.data(), payload.size(),
                             side.empty() ? nullptr : side.data(), uint16_t(side.size()));
    out.resize(n);
    return out;
}

// The count and size fields are derived from the whole scan, so fragments built separately agree
// with each other. The index must be below that count, or the payload range would lie outside the
// scan.
Bytes Fragment(uint64_t id, uint32_t index, const Bytes& scan, uint16_t w, uint16_t h,
               uint8_t quality, uint64_t floorId, const Bytes& side) {
    streamkit::FragHeader fh;
    fh.frameId = id;
    fh.floorId = floorId;
    fh.index = index;
    fh.count = streamkit::FragmentCountFor(uint32_t(scan.size()));
    fh.dataSize = uint32_t(scan.size());
    fh.width = w;
    fh.height = h;
    fh.quality = quality;
    // Asked for per index because the last fragment may be shorter, while the start is always a
    // multiple of the full payload size.
    const uint32_t n = streamkit::FragmentBytes(fh.dataSize, fh.count, index);
    const size_t at = size_t(index) * streamkit::kFragPayload;
    Bytes payload(scan.begin() + long(at), scan.begin() + long(at + n));
    return RawFragment(fh, payload, side);
}

std::vector<Bytes> AllFragments(uint64_t id, const Bytes& scan, uint16_t w, uint16_t h,
                                uint8_t quality, uint64_t floorId) {
    std::vector<Bytes> out;
    const uint32_t count = streamkit::FragmentCountFor(uint32_t(scan.size()));
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(Fragment(id, i, scan, w, h, quality, floorId));
    return out;
}

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    // Steps by 7 modulo 256: seed 3 gives 3, 10, 17 and so on. As 7 is odd, the values repeat only
    // after 256 bytes.
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + seed);
    return b;
}

DebugCapture::DebugCapture() {
    // The sink gets this object as its user pointer, so the object must stay in place until the
    // destructor unregisters it.
    streamkit_set_debug_sink(&DebugCapture::Sink, this);
}
DebugCapture::~DebugCapture() {
    streamkit_set_debug_sink(nullptr, nullptr);
}

void DebugCapture::Sink(const char* line, void* user) {
    auto* self = static_cast<DebugCapture*>(user);
    std::lock_guard<std::mutex> lock(self->lock_);
    self->lines_.emplace_back(line);
}

std::vector<std::string> DebugCapture::Lines() {
    std::lock_guard<std::mutex> lock(lock_);
    return lines_;
}

// Matches whole lines, including the trailing newline the library writes.
int DebugCapture::Count(const std::string& line) {
    std::lock_guard<std::mutex> lock(lock_);
    int n = 0;
    for (const auto& l : lines_)
        n += l == line;
    return n;
}

void DebugCapture::Clear() {
    std::lock_guard<std::mutex> lock(lock_);
    lines_.clear();
}

bool LinkUp(const stream_ctx* ctx) {
    return __atomic_load_n(&ctx->link_up, __ATOMIC_ACQUIRE) != 0;
}

// The three locks are taken one after another and never nested, so no lock order matters here.
// Fields under one lock fit together, but the groups may come from slightly different moments.
SessionSnapshot Snapshot(stream_ctx* ctx) {
    SessionSnapshot out;
    out.linkUp = LinkUp(ctx);
    pthread_mutex_lock(&ctx->slot_lock);
    out.nextDeliverId = ctx->next_deliver_id;
    out.maxFrameId = ctx->max_frame_id;
    out.cmdAcked = ctx->cmd_acked;
    pthread_mutex_unlock(&ctx->slot_lock);
    pthread_mutex_lock(&ctx->queue_lock);
    out.queueCount = ctx->queue_count;
    pthread_mutex_unlock(&ctx->queue_lock);
    pthread_mutex_lock(&ctx->param_lock);
    out.qMin = ctx->q_min;
    out.qMax = ctx->q_max;
    out.rangeLow = ctx->range_low;
    out.rangeHigh = ctx->range_high;
    out.cameraIndex = ctx->camera_index;
    pthread_mutex_unlock(&ctx->param_lock);
    return out;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look catches a condition that came true during the final sleep, and gives a timeout
    // of 0 one check.
    return done();
}

int StreamUntil(CameraSocket& cam, const stream_ctx* ctx, const Bytes& scan, int gapMs,
                const std::function<bool()>& done, int timeoutMs, uint8_t quality) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    uint64_t id = 1;
    int sent = 0;
    bool hadLink = false;
    while (!done() && std::chrono::steady_clock::now() < end) {
        const bool linkUp = LinkUp(ctx);
        // Losing the link restarts the numbering. The check compares with the previous round, so
        // it fires once per loss and not on every round without a link.
        if (hadLink && !linkUp)
            id = 1;
        hadLink = linkUp;
        for (const Bytes& f : AllFragments(id, scan, 640, 360, quality))
            cam.SendToSession(ctx, f);
        ++id;
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        // Before the link is up only frames 1..4 can open a slot.
        if (!hadLink && id > 4 && !LinkUp(ctx))
            id = 1;
    }
    return sent;
}

bool BringUpLink(CameraSocket& cam, const stream_ctx* ctx, int timeoutMs) {
    const Bytes scan = Pattern(3000);
    // The polled condition also does the sending: each round without a link sends the fragment
    // again. Frame 1 stays incomplete, so no finished picture results from bringing the link up.
    return WaitUntil(
        [&] {
            if (LinkUp(ctx))
                return true;
            cam.SendToSession(ctx, Fragment(1, 0, scan));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            return false;
        },
        timeoutMs);
}

std::optional<Ack> ParseAck(const Bytes& bytes) {
    Ack ack;
    streamkit::AckRecord recs[streamkit::kAckMaxRecords];
    size_t n = 0;
    if (!streamkit::ParseAck(bytes.data(), bytes.size(), ack.header, recs, n))
        return std::nullopt;
    ack.records.assign(recs, recs + n);
    return ack;
}

SessionGuard::SessionGuard(const char* camera) {
    ctx = create_instance(0, camera, STREAMKIT_CAMERA_SERVICE);
}
SessionGuard::~SessionGuard() {
    if (ctx) {
        // The session is stopped before it is destroyed, and also when the test never started it.
        mjpeg_ndk_stop(ctx);
        destroy_instance(ctx);
    }
}

} // namespace linktest
