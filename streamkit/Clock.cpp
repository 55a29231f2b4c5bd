#include "streamkit/Clock.h"

#include <cerrno>
#include <ctime>

namespace streamkit {

timeval MonotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    timeval tv{};
    tv.tv_sec = ts.tv_sec;
    tv.tv_usec = ts.tv_nsec / 1000;
    return tv;
}

timespec DeadlineAfter(const timeval& t, long long us) {
    const long long total = (long long)t.tv_usec + us;
    timespec ts{};
    ts.tv_sec = t.tv_sec + time_t(total / 1000000);
    long long rest = total % 1000000;
    if (rest < 0) {
        rest += 1000000;
        ts.tv_sec -= 1;
    }
    ts.tv_nsec = long(rest * 1000);
    return ts;
}

long long MicrosBetween(const timeval& t0, const timeval& t1) {
    return (long long)(t1.tv_sec - t0.tv_sec) * 1000000 + (t1.tv_usec - t0.tv_usec);
}

void SleepUs(unsigned us) {
    timespec req{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}

void SleepMs(unsigned ms) {
    SleepUs(ms * 1000u);
}

} // namespace streamkit
