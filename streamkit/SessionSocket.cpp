#include "streamkit/SessionSocket.h"
#include "streamkit/Session.h"
#include "streamkit/Wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

namespace streamkit {
namespace {

// Marks a remembered camera port (0 = none yet).
constexpr uint32_t kPortKnown = 0x10000;

bool HasCamera(const stream_ctx* ctx) {
    return ctx->mcu_addr.sin_family == AF_INET;
}

// The address the system sends from towards the camera: connecting a
// datagram socket only looks up the route, it sends nothing.
bool LocalAddressTowards(const sockaddr_in& camera, in_addr& out) {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    const bool ok =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&camera), sizeof camera) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
        local.sin_family == AF_INET && local.sin_addr.s_addr != htonl(INADDR_ANY);
    ::close(probe);
    if (ok)
        out = local.sin_addr;
    return ok;
}

in_addr BindAddressFor(const stream_ctx* ctx) {
    in_addr a{};
    if (HasCamera(ctx) && LocalAddressTowards(ctx->mcu_addr, a))
        return a;
    // Nothing to reach: nothing from outside reaches the session either.
    a.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int OpenBoundSocket(in_addr address) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = address;
    local.sin_port = 0;
    if (::bind(sock, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(sock);
        return -1;
    }
    // Room for a few whole frames, so that a receive thread that is not
    // scheduled for some milliseconds does not lose fragments (the system
    // caps the request at its own limit).
    const int receiveBuffer = 4 * STREAMKIT_FRAME_BYTES;
    (void)::setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    return sock;
}

} // namespace

int OpenSessionSocket(const stream_ctx* ctx, in_addr& bound) {
    bound = BindAddressFor(ctx);
    return OpenBoundSocket(bound);
}

void RefreshSessionSocket(stream_ctx* ctx) {
    if (!HasCamera(ctx) || ctx->sock < 0)
        return;
    const in_addr wanted = BindAddressFor(ctx);
    if (wanted.s_addr == ctx->local_addr.s_addr)
        return;
    const int fresh = OpenBoundSocket(wanted);
    if (fresh < 0)
        return;
    // The descriptor number stays: the receive thread reads the new socket
    // from its next read on.
    if (::dup3(fresh, ctx->sock, O_CLOEXEC) >= 0)
        ctx->local_addr = wanted;
    ::close(fresh);
}

bool AcceptDatagram(stream_ctx* ctx, const sockaddr_in& from, const uint8_t* buf, long n) {
    if (n < 0 || !HasCamera(ctx) || from.sin_family != AF_INET ||
        from.sin_addr.s_addr != ctx->mcu_addr.sin_addr.s_addr)
        return false;
    const uint32_t port = ntohs(from.sin_port);
    const uint32_t known = LoadFlag(ctx->camera_port);
    if (known != 0)
        return (known & 0xFFFF) == port;
    // A datagram cut by the read, or not the camera's form, fixes nothing.
    if (n <= long(kDatagramMax) && HasValidHeader(buf, n, kCameraMagic))
        StoreFlag(ctx->camera_port, kPortKnown | port);
    return true;
}

void ForgetCameraPort(stream_ctx* ctx) {
    StoreFlag(ctx->camera_port, 0);
}

} // namespace streamkit
