#pragma once
// The few TCP operations the HTTP camera's threads need, each wait
// sliced so that a stop request ends it quickly.

#include "capture/SyncHandOver.h"

#include <chrono>
#include <string>

namespace httpcam {

// Connects to address:port within `limit`. Returns a blocking socket, or -1
// when the address is not valid, the connection fails or times out, or a
// stop is requested.
int ConnectWithin(const std::string& address, int port, std::chrono::milliseconds limit,
                  WorkerState& state);

enum class WaitResult { Readable, Timeout, Failed };
// Waits up to `limit` for data (or a closed connection) on `fd`.
WaitResult WaitReadable(int fd, std::chrono::milliseconds limit);

void CloseSocket(int& fd);

} // namespace httpcam
