#include "streamkit/Clock.h"
#include "streamkit/TimerSchedule.h"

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
    const timeval at = AddMicros(t, us);
    return timespec{at.tv_sec, long(at.tv_usec) * 1000};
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
