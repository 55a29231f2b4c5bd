#include "capture/recording/RecordingPlayback.h"

#include <algorithm>

namespace capture {

std::unique_ptr<RecordingPlayback> RecordingPlayback::Open(const std::string& path) {
    std::unique_ptr<RecordingReader> reader = RecordingReader::Open(path);
    if (!reader)
        return nullptr;
    std::unique_ptr<RecordingPlayback> playback(new RecordingPlayback(std::move(reader)));
    playback->timestamps_ = playback->reader_->Timestamps();
    std::optional<RecordedPicture> first = playback->reader_->Next();
    if (!first)
        return nullptr;
    playback->current_ = std::move(*first);
    if (playback->timestamps_.empty() ||
        playback->timestamps_.front() != playback->current_.timestampMs)
        playback->timestamps_.assign(1, playback->current_.timestampMs);
    return playback;
}

RecordingPlayback::RecordingPlayback(std::unique_ptr<RecordingReader> reader)
    : reader_(std::move(reader)) {}

bool RecordingPlayback::Prefetch() {
    if (next_)
        return true;
    if (atEnd_)
        return false;
    next_ = reader_->Next();
    atEnd_ = !next_;
    return next_.has_value();
}

int64_t RecordingPlayback::LengthMs() const {
    const int64_t count = Count();
    if (count < 2)
        return LastMs();
    const int64_t spacing = (timestamps_.back() - timestamps_.front()) / (count - 1);
    return LastMs() + spacing;
}

std::optional<int64_t> RecordingPlayback::MsToNext() {
    if (!Prefetch())
        return std::nullopt;
    return next_->timestampMs - current_.timestampMs;
}

bool RecordingPlayback::StepForward() {
    if (!Prefetch())
        return false;
    current_ = std::move(*next_);
    next_.reset();
    ++index_;
    if (index_ == static_cast<int64_t>(timestamps_.size()))
        timestamps_.push_back(current_.timestampMs);
    return true;
}

bool RecordingPlayback::GoTo(int64_t index) {
    const int64_t target = timestamps_[static_cast<size_t>(index)];
    next_.reset();
    atEnd_ = false;
    if (!reader_->Seek(target))
        return false;
    // The reader lands on the picture or on one before it (the start of its
    // cluster): read on to it.
    for (;;) {
        std::optional<RecordedPicture> picture = reader_->Next();
        if (!picture || picture->timestampMs > target)
            return false;
        if (picture->timestampMs == target) {
            current_ = std::move(*picture);
            index_ = index;
            return true;
        }
    }
}

bool RecordingPlayback::StepBack() {
    return index_ > 0 && GoTo(index_ - 1);
}

bool RecordingPlayback::Rewind() {
    return index_ == 0 || GoTo(0);
}

bool RecordingPlayback::SeekTo(int64_t timestampMs) {
    const auto after = std::upper_bound(timestamps_.begin(), timestamps_.end(), timestampMs);
    const int64_t index = after == timestamps_.begin() ? 0 : (after - timestamps_.begin()) - 1;
    return index == index_ || GoTo(index);
}

} // namespace capture
