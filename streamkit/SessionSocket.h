#pragma once
// The session's socket and who may speak to it: bound to the local address
// that routes to the camera (not to every interface), and once the camera
// has spoken, open to that one address and port until the stream is reset.

#include "streamkit/streamkit.h"

#include <cstddef>

namespace streamkit {

// A non-blocking datagram socket bound to the local address that routes to
// the session's camera (loopback while there is no camera or no route),
// port chosen by the system; -1 when it cannot be made. `bound` receives the
// address.
int OpenSessionSocket(const stream_ctx* ctx, in_addr& bound);

// Timer thread, before each probe: when the route to the camera now leaves
// from another local address (the link to the camera's network came up or
// changed), the session's socket is replaced by one bound there, under the
// same descriptor number.
void RefreshSessionSocket(stream_ctx* ctx);

// Receive thread: whether a datagram of `n` bytes from `from` may feed the
// session. The first valid camera datagram since the last reset fixes the
// camera's port.
bool AcceptDatagram(stream_ctx* ctx, const sockaddr_in& from, const uint8_t* buf, long n);

// Stream reset: the camera may speak from a new port again.
void ForgetCameraPort(stream_ctx* ctx);

} // namespace streamkit
