#pragma once
// Session times: monotonic, kept as seconds and microseconds, so that a step
// of the wall clock never fakes a lost link or stalls probing.

#include <sys/time.h>

namespace streamkit {
timeval MonotonicNow();
void SleepMs(unsigned ms);
void SleepUs(unsigned us);
} // namespace streamkit
