#pragma once
// What the session's timer thread does, and when it next has something to
// do, as plain arithmetic over the session's times (monotonic, seconds and
// microseconds). The thread sleeps until that deadline instead of looking
// every millisecond: a wake-up costs more than everything it does there.
// Pure functions: no clock, no state.

#include <sys/time.h>

namespace streamkit {

// The periods, each "more than n whole milliseconds" since the time it
// counts from, as the session has always compared them.
constexpr long long kProbePeriodUs = 101000;    // a probe while the link is down
constexpr long long kAckPeriodUs = 25000;       // an acknowledgement while it is up
constexpr long long kIdleAfterUs = 20000;       // no fragment for so long: the stream is idle
constexpr long long kLinkLostAfterUs = 1001000; // no fragment for so long: the link is lost
constexpr long long kDisabledLookUs = 100000;   // a stopped session is looked at so often

struct TimerTimes {
    bool linkUp = false;
    timeval probe{};    // the last probe or reset
    timeval ack{};      // the last acknowledgement sent (or reset)
    timeval lastFrag{}; // the last fragment accepted
};

enum class TimerAction {
    None,
    Probe,    // the probe form of the stream reset, which sends the probe
    LinkLost, // the link-lost form of the stream reset
    Ack,      // an acknowledgement (AckIsIdle says which form)
};

long long MicrosFromTo(const timeval& from, const timeval& to);
timeval AddMicros(const timeval& t, long long us);

// What is due at `now`; at most one thing, the first of probe, link lost,
// acknowledgement.
TimerAction TimerActionAt(const TimerTimes& times, const timeval& now);

// Whether an acknowledgement sent at `now` reports an idle stream (the
// slot of the last fragment is not skipped, and a ready record is added
// when every frame is complete).
bool AckIsIdle(const TimerTimes& times, const timeval& now);

// The earliest time at which TimerActionAt has something to do, given that
// nothing changes meanwhile: a probe 101 ms after the last while the link
// is down; while it is up, the next acknowledgement 25 ms after the last,
// or the link lost 1001 ms after the last fragment, whichever comes first.
timeval NextTimerDeadline(const TimerTimes& times);

} // namespace streamkit
