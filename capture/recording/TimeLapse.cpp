#include "capture/recording/TimeLapse.h"

#include <algorithm>

namespace capture {

TimeLapsePlanCheck CheckTimeLapsePlan(const TimeLapsePlan& plan) {
    if (plan.interval < kShortestTimeLapseInterval)
        return TimeLapsePlanCheck::IntervalTooShort;
    if (plan.interval > kLongestTimeLapseInterval)
        return TimeLapsePlanCheck::IntervalTooLong;
    if (plan.stopAfterPictures <= 0 && plan.stopAfter <= std::chrono::milliseconds::zero())
        return TimeLapsePlanCheck::NoEnd;
    return TimeLapsePlanCheck::Valid;
}

int64_t TimeLapsePictures(const TimeLapsePlan& plan) {
    if (plan.interval <= std::chrono::milliseconds::zero())
        return 0;
    int64_t pictures = plan.stopAfterPictures > 0 ? plan.stopAfterPictures : 0;
    if (plan.stopAfter > std::chrono::milliseconds::zero()) {
        const int64_t byTime =
            (plan.stopAfter.count() + plan.interval.count() - 1) / plan.interval.count();
        pictures = pictures > 0 ? std::min(pictures, byTime) : byTime;
    }
    return pictures;
}

int64_t TimeLapseTimestampMs(int64_t n) {
    return n * 1000 / kTimeLapseFramesPerSecond;
}

TimeLapseSchedule::TimeLapseSchedule(const TimeLapsePlan& plan, RecordingClock::time_point start)
    : plan_(plan), start_(start), nextDue_(start) {}

bool TimeLapseSchedule::Take(RecordingClock::time_point at) {
    if (at < nextDue_ || Complete(at))
        return false;
    if (taken_++ == 0) {
        // The grid starts at the first picture: a camera that delivers only
        // a while after the start does not shorten the first interval.
        nextDue_ = at + plan_.interval;
        return true;
    }
    // The next point of the grid after `at`: a camera that was silent for
    // several intervals does not get a burst of pictures afterwards.
    const auto late = at - nextDue_;
    const auto missed = late / plan_.interval;
    nextDue_ += plan_.interval * (missed + 1);
    return true;
}

bool TimeLapseSchedule::Complete(RecordingClock::time_point now) const {
    if (plan_.stopAfterPictures > 0 && taken_ >= plan_.stopAfterPictures)
        return true;
    if (const auto end = EndTime(); end && now >= *end)
        return true;
    return false;
}

std::optional<RecordingClock::time_point> TimeLapseSchedule::EndTime() const {
    if (plan_.stopAfter <= std::chrono::milliseconds::zero())
        return std::nullopt;
    return start_ + plan_.stopAfter;
}

} // namespace capture
