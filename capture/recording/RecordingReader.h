#pragma once
// Reads a recording back (libavformat's Matroska demuxer): its pictures in
// order, each the JPEG bytes as the camera sent them with its time stamp.
// The gallery takes its thumbnail from the first, the player steps through
// them, and the tests count them. A file cut off by a kill or a full disk
// reads up to its last complete cluster.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

struct RecordedPicture {
    std::vector<uint8_t> jpeg;
    int64_t timestampMs = 0;
};

class RecordingReader {
public:
    // nullptr when the file is missing or holds no MJPEG track (logged).
    static std::unique_ptr<RecordingReader> Open(const std::string& path);
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pictures are upside down and must be turned by half a turn.
    bool HalfTurn() const { return halfTurn_; }
    // The length the file states (a closed recording), or nullopt.
    std::optional<int64_t> DurationMs() const { return durationMs_; }

    // The next picture, or nullopt at the end (or where the file is cut).
    std::optional<RecordedPicture> Next();
    // Goes to the last picture at or before `timestampMs` (the first one
    // when none is); Next then returns it.
    bool Seek(int64_t timestampMs);

    // Every picture's time stamp, in order: from the file's index when the
    // recording was closed (it names every picture), else by reading the
    // file through (one cut off by a kill or a full disk). The reader is
    // back at the first picture afterwards.
    std::vector<int64_t> Timestamps();

private:
    struct Demuxer;
    RecordingReader();

    std::unique_ptr<Demuxer> demuxer_;
    int width_ = 0;
    int height_ = 0;
    bool halfTurn_ = false;
    std::optional<int64_t> durationMs_;
};

struct RecordingSummary {
    int64_t pictures = 0;
    int64_t firstMs = 0;
    int64_t lastMs = 0;
    bool increasing = true; // every time stamp larger than the one before
};

// Reads the whole file once; nullopt when it cannot be opened.
std::optional<RecordingSummary> SummarizeRecording(const std::string& path);

} // namespace capture
