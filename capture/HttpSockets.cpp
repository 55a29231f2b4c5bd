/*
 * Opens TCP connections under a time limit by connecting in non-blocking mode and polling in short
 * slices, then hands back a blocking socket, which a caller can pair with WaitReadable before each
 * receive. The caller owns the descriptor only when the result is not negative; failures after its
 * creation close it first.
 */
#include "capture/HttpSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace httpcam {

namespace {
using std::chrono::milliseconds;
// Bounds how late a stop request is noticed while connecting: with 120 ms left, the polls wait 50,
// 50 and about 20 ms.
constexpr milliseconds kSlice{50};

bool SetBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}
} // namespace

int ConnectWithin(const std::string& address, int port, milliseconds limit, WorkerState& state) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (!SetBlocking(fd, false)) {
        CloseSocket(fd);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS) {
            CloseSocket(fd);
            return -1;
        }
        const auto deadline = WorkerState::Clock::now() + limit;
        bool writable = false;
        while (!writable && !state.StopRequested()) {
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - WorkerState::Clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fd, POLLOUT, 0};
            const int r = poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
            // After EINTR, writable stays false and the loop polls again with the remaining time
            // worked out afresh.
            if (r < 0 && errno != EINTR)
                break;
            writable = r > 0;
        }
        // Writable only means the attempt has ended; a refused connection wakes the poll too, and
        // SO_ERROR tells the two apart.
        int error = 0;
        socklen_t len = sizeof error;
        if (!writable || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            CloseSocket(fd);
            return -1;
        }
    }
    if (!SetBlocking(fd, true)) {
        CloseSocket(fd);
        return -1;
    }
    return fd;
}

// Does not look at stop requests, so the limit decides how soon the caller can check for one.
WaitResult WaitReadable(int fd, milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(limit.count()));
    if (r < 0)
        return errno == EINTR ? WaitResult::Timeout : WaitResult::Failed;
    if (r == 0)
        return WaitResult::Timeout;
    // A closed or broken connection is "readable": recv tells which.
    return WaitResult::Readable;
}

// Resetting the caller's variable makes a second call harmless; the system may already have given
// the old number to another descriptor.
void CloseSocket(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace httpcam
