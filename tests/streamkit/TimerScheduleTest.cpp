// The timer thread's schedule as arithmetic: what is due when, and the
// deadline it sleeps until, against the millisecond comparisons the session
// has always made (time_interval_ms, whole milliseconds cut toward zero).
#include "streamkit/TimerSchedule.h"
#include "streamkit/streamkit.h"

#include <gtest/gtest.h>
#include <random>

using namespace streamkit;

namespace {

timeval At(long long us) {
    return AddMicros(timeval{1000, 0}, us);
}

TimerTimes Times(bool linkUp, long long probeUs, long long ackUs, long long lastFragUs) {
    TimerTimes t;
    t.linkUp = linkUp;
    t.probe = At(probeUs);
    t.ack = At(ackUs);
    t.lastFrag = At(lastFragUs);
    return t;
}

// The comparisons of a timer that looks every millisecond.
TimerAction ByMilliseconds(const TimerTimes& t, const timeval& now) {
    if (!t.linkUp)
        return time_interval_ms(&t.probe, &now) > 100 ? TimerAction::Probe : TimerAction::None;
    if (time_interval_ms(&t.lastFrag, &now) > 1000)
        return TimerAction::LinkLost;
    if (time_interval_ms(&t.ack, &now) > 24)
        return TimerAction::Ack;
    return TimerAction::None;
}

} // namespace

TEST(TimerSchedule, WhatIsDueAtTheEdgesOfEachPeriod) {
    struct Case {
        const char* what;
        TimerTimes times;
        long long nowUs;
        TimerAction expected;
    } cases[] = {
        {"probe not yet", Times(false, 0, 0, 0), 100999, TimerAction::None},
        {"probe due", Times(false, 0, 0, 0), 101000, TimerAction::Probe},
        {"ack not yet", Times(true, 0, 5000, 20000), 29999, TimerAction::None},
        {"ack due", Times(true, 0, 5000, 20000), 30000, TimerAction::Ack},
        {"link kept", Times(true, 0, 1000000, 0), 1000999, TimerAction::None},
        {"link lost before an ack", Times(true, 0, 0, 0), 1001000, TimerAction::LinkLost},
        {"no ack while the link is down", Times(false, 50000, 0, 0), 100000, TimerAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerActionAt(c.times, At(c.nowUs)), c.expected) << c.what;

    const TimerTimes flowing = Times(true, 0, 0, 100000);
    EXPECT_FALSE(AckIsIdle(flowing, At(119999)));
    EXPECT_TRUE(AckIsIdle(flowing, At(120000)));
}

TEST(TimerSchedule, DeadlineIsTheFirstThingDue) {
    auto deadline = [](const TimerTimes& t) { return MicrosFromTo(At(0), NextTimerDeadline(t)); };
    EXPECT_EQ(deadline(Times(false, 7000, 0, 0)), 108000) << "the next probe";
    EXPECT_EQ(deadline(Times(true, 0, 40000, 30000)), 65000) << "the next acknowledgement";
    EXPECT_EQ(deadline(Times(true, 0, 40000, -990000)), 11000) << "the link lost first";
    // Nothing is due before the deadline, and something is at it.
    for (const TimerTimes& t :
         {Times(false, 7000, 0, 0), Times(true, 0, 40000, 30000), Times(true, 0, 40000, -990000)}) {
        const timeval at = NextTimerDeadline(t);
        EXPECT_EQ(TimerActionAt(t, AddMicros(at, -1)), TimerAction::None);
        EXPECT_NE(TimerActionAt(t, at), TimerAction::None);
    }
}

TEST(TimerSchedule, AgreesWithTheMillisecondComparisons) {
    std::mt19937 random(26);
    std::uniform_int_distribution<long long> offset(-1200000, 1200000);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int i = 0; i < 20000; ++i) {
        const TimerTimes t =
            Times(coin(random) == 1, offset(random), offset(random), offset(random));
        const long long latest = std::max({MicrosFromTo(At(0), t.probe), MicrosFromTo(At(0), t.ack),
                                           MicrosFromTo(At(0), t.lastFrag)});
        // Times run forward: now is never before any of them.
        const timeval now = At(latest + offset(random) / 10 + 120000);
        EXPECT_EQ(TimerActionAt(t, now), ByMilliseconds(t, now)) << i;
        EXPECT_EQ(AckIsIdle(t, now), time_interval_ms(&t.lastFrag, &now) > 19) << i;
    }
}

TEST(TimerSchedule, MicrosecondArithmeticCarriesAndBorrows) {
    const timeval t{10, 999999};
    EXPECT_EQ(AddMicros(t, 1).tv_sec, 11);
    EXPECT_EQ(AddMicros(t, 1).tv_usec, 0);
    EXPECT_EQ(AddMicros(t, -1000000).tv_sec, 9);
    EXPECT_EQ(AddMicros(t, -1000000).tv_usec, 999999);
    EXPECT_EQ(AddMicros(timeval{10, 0}, -1).tv_sec, 9);
    EXPECT_EQ(AddMicros(timeval{10, 0}, -1).tv_usec, 999999);
    EXPECT_EQ(MicrosFromTo(timeval{9, 999999}, timeval{11, 1}), 1000002);
    EXPECT_EQ(MicrosFromTo(timeval{11, 1}, timeval{9, 999999}), -1000002);
}
