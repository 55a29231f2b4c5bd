#pragma once
// A time-lapse: one picture every interval, written at a normal frame rate,
// so that an hour at one picture a minute plays in 2.4 seconds. It stops
// after a set number of pictures or a set time, whichever comes first.
//
// The pictures are due on a fixed grid from the first picture (0,
// interval, 2 interval, ...): the first picture at or after each due time is
// taken, so the spacing does not drift by the camera's frame period. A camera that
// sent nothing for several intervals gives one picture for the missed ones,
// and the grid goes on from the next due time after it.

#include <chrono>
#include <cstdint>
#include <optional>

namespace capture {

using RecordingClock = std::chrono::steady_clock;

inline constexpr std::chrono::seconds kShortestTimeLapseInterval{1};
inline constexpr std::chrono::seconds kLongestTimeLapseInterval{600};
// The frame rate the pictures are played at.
inline constexpr int kTimeLapseFramesPerSecond = 25;

struct TimeLapsePlan {
    std::chrono::milliseconds interval{1000};
    int stopAfterPictures = 0;              // 0: no count
    std::chrono::milliseconds stopAfter{0}; // 0: no time
};

enum class TimeLapsePlanCheck { Valid, IntervalTooShort, IntervalTooLong, NoEnd };

// Whether the plan can be recorded: an interval of 1 s to 10 min, and at
// least one of the two ends.
[[nodiscard]] TimeLapsePlanCheck CheckTimeLapsePlan(const TimeLapsePlan& plan);

// How many pictures the plan takes while the camera delivers all along: its
// count, or as many as its time holds (one at the start, then one every
// interval before the end), whichever is fewer; 0 for a plan with no end.
[[nodiscard]] int64_t TimeLapsePictures(const TimeLapsePlan& plan);

// The time stamp (milliseconds) of the n-th picture (from 0) in the file.
int64_t TimeLapseTimestampMs(int64_t n);

// Which of the offered pictures a time-lapse takes. Not thread-safe: the
// recorder calls it under its lock.
class TimeLapseSchedule {
public:
    TimeLapseSchedule(const TimeLapsePlan& plan, RecordingClock::time_point start);

    // Whether a picture that arrived at `at` is taken. Taking one moves the
    // grid on; a picture that is not due changes nothing.
    [[nodiscard]] bool Take(RecordingClock::time_point at);

    // True once the count is reached or the time is over at `now`.
    [[nodiscard]] bool Complete(RecordingClock::time_point now) const;

    // When the time-lapse ends by its time, if it has one.
    std::optional<RecordingClock::time_point> EndTime() const;

    int Taken() const { return taken_; }

private:
    TimeLapsePlan plan_;
    RecordingClock::time_point start_;
    RecordingClock::time_point nextDue_;
    int taken_ = 0;
};

} // namespace capture
