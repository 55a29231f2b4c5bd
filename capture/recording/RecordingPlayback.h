#pragma once
// Stepping through a recording picture by picture, for the player: the
// picture shown, the one after it, the one before it, and how long the
// shown one lasts when playing. Pictures are the camera's JPEGs as
// recorded; the player decodes the one it shows.
//
// The time stamps of every picture are known from the start (the file's
// index, or one reading of a file cut off by a kill), so the player knows
// how many pictures there are and goes to any of them, or to a time.
// Stepping back seeks to the picture's own time stamp: a closed recording
// has its index; in one cut off by a kill the reader finds its way from the
// clusters it has read.

#include "capture/recording/RecordingReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class RecordingPlayback {
public:
    // Opens the recording and shows its first picture; nullptr when it
    // cannot be read or holds none.
    static std::unique_ptr<RecordingPlayback> Open(const std::string& path);

    const RecordedPicture& Current() const { return current_; }
    // The index of the picture shown (0 for the first).
    int64_t Index() const { return index_; }
    // How many pictures the recording holds, and the time stamp of each.
    int64_t Count() const { return static_cast<int64_t>(timestamps_.size()); }
    const std::vector<int64_t>& Timestamps() const { return timestamps_; }
    // The last picture's time stamp: where the last picture begins.
    int64_t LastMs() const { return timestamps_.back(); }
    // How long the recording plays: until the last picture has been shown
    // for one picture's time (the mean spacing of the pictures; a time-lapse
    // of n pictures plays n frame periods). One picture alone: its stamp.
    int64_t LengthMs() const;
    bool HalfTurn() const { return reader_->HalfTurn(); }
    int Width() const { return reader_->Width(); }
    int Height() const { return reader_->Height(); }
    std::optional<int64_t> DurationMs() const { return reader_->DurationMs(); }

    // The next picture becomes the one shown; false at the end.
    bool StepForward();
    // The picture before; false at the first.
    bool StepBack();
    // Back to the first picture.
    bool Rewind();
    // The last picture at or before `timestampMs` (the first one before
    // the start) becomes the one shown; false when it cannot be read.
    bool SeekTo(int64_t timestampMs);
    // How long the picture shown lasts before the next one (its time stamp
    // to the next one's), or nullopt at the last.
    std::optional<int64_t> MsToNext();

private:
    explicit RecordingPlayback(std::unique_ptr<RecordingReader> reader);
    bool Prefetch();
    bool GoTo(int64_t index);

    std::unique_ptr<RecordingReader> reader_;
    RecordedPicture current_;
    int64_t index_ = 0;
    std::optional<RecordedPicture> next_;
    bool atEnd_ = false;
    // The time stamps of the pictures, by index (never empty).
    std::vector<int64_t> timestamps_;
};

} // namespace capture
