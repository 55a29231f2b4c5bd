#pragma once
// Session times: monotonic, kept as seconds and microseconds, so that a step
// of the wall clock never fakes a lost link or stalls probing.

#include <ctime>
#include <sys/time.h>

namespace streamkit {
timeval MonotonicNow();
// `t` plus `us` microseconds, as a deadline for a condition variable that
// waits on the monotonic clock.
timespec DeadlineAfter(const timeval& t, long long us);
void SleepMs(unsigned ms);
void SleepUs(unsigned us);
} // namespace streamkit
