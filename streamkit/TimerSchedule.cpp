#include "streamkit/TimerSchedule.h"

namespace streamkit {

long long MicrosFromTo(const timeval& from, const timeval& to) {
    return (long long)(to.tv_sec - from.tv_sec) * 1000000 + (to.tv_usec - from.tv_usec);
}

timeval AddMicros(const timeval& t, long long us) {
    long long total = (long long)t.tv_usec + us;
    timeval out{};
    out.tv_sec = t.tv_sec + time_t(total / 1000000);
    total %= 1000000;
    if (total < 0) {
        total += 1000000;
        out.tv_sec -= 1;
    }
    out.tv_usec = suseconds_t(total);
    return out;
}

TimerAction TimerActionAt(const TimerTimes& times, const timeval& now) {
    if (!times.linkUp)
        return MicrosFromTo(times.probe, now) >= kProbePeriodUs ? TimerAction::Probe
                                                                : TimerAction::None;
    if (MicrosFromTo(times.lastFrag, now) >= kLinkLostAfterUs)
        return TimerAction::LinkLost;
    if (MicrosFromTo(times.ack, now) >= kAckPeriodUs)
        return TimerAction::Ack;
    return TimerAction::None;
}

bool AckIsIdle(const TimerTimes& times, const timeval& now) {
    return MicrosFromTo(times.lastFrag, now) >= kIdleAfterUs;
}

timeval NextTimerDeadline(const TimerTimes& times) {
    if (!times.linkUp)
        return AddMicros(times.probe, kProbePeriodUs);
    const timeval ack = AddMicros(times.ack, kAckPeriodUs);
    const timeval lost = AddMicros(times.lastFrag, kLinkLostAfterUs);
    return MicrosFromTo(ack, lost) < 0 ? lost : ack;
}

} // namespace streamkit
