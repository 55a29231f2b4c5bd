#pragma once
// What the examination window records of its camera: at most one
// recording at a time (capture::FrameRecorder, a clip or a time-lapse), fed
// with the pictures as the camera sent them.
//
// The camera set offers every picture on the camera's thread, before the
// live copy is made: JPEG bytes as they came (muxed unchanged), a YUYV
// frame or a decoded picture (compressed once on the recording's writer
// thread). An offer takes a short lock to find the recording that runs and
// never waits for the user interface or the disk. The recording follows the
// camera, not the screen: a frozen live picture does not stop it.
//
// The user-interface thread starts and stops; a recording that ends by
// itself (Setup.ini's limits, a full disk, a time-lapse's count or time, a
// camera that changed its picture size) is finished on the user-interface
// thread through a queued call. Either way `ended` tells the window once,
// after the file is closed.

#include "capture/recording/FrameRecorder.h"

#include <QObject>
#include <opencv2/core.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace exam {

struct RecordingRequest {
    std::string folder; // the customer's folder
    std::string stem;   // the file's name without ".mkv" (a numbered one when taken)
    capture::RecordingLimits limits;
    std::optional<capture::TimeLapsePlan> timeLapse; // none: a clip
    // The pictures arrive upside down (the HTTP camera's, HalfTurnFor).
    bool halfTurn = false;
};

// Whether the camera named `cameraId` (capture/CameraId.h) sends its
// pictures upside down: the HTTP camera's sensor is mounted so.
bool HalfTurnFor(const std::string& cameraId);

enum class RecordingStart {
    Started,
    AlreadyRunning,
    FolderNotWritable, // logged
    InvalidTimeLapse,
};

// A recording that ended, its file closed.
struct EndedRecording {
    std::string path; // empty when it kept no picture (its file was removed)
    capture::RecordingEnd end = capture::RecordingEnd::Stopped;
    capture::RecordingStatus status;
    std::optional<capture::TimeLapsePlan> timeLapse;
    capture::RecordingLimits limits;
};

// The recording that runs, for its indicator.
struct RecordingProgress {
    std::chrono::milliseconds elapsed{0}; // since it started
    capture::RecordingStatus status;
    std::optional<capture::TimeLapsePlan> timeLapse;
};

class LiveRecording : public QObject {
    Q_OBJECT
public:
    explicit LiveRecording(QObject* parent = nullptr);
    // Ends a recording that still runs (its file is closed), without `ended`.
    ~LiveRecording() override;

    // User-interface thread.
    [[nodiscard]] RecordingStart Start(const RecordingRequest& request);
    // Ends the recording that runs, waits until its file is closed and
    // emits `ended`; nullopt when none runs.
    std::optional<EndedRecording> Stop();
    bool Active() const;
    std::optional<RecordingProgress> Progress() const;

    // Camera threads: a picture as the camera sent it, valid during the
    // call. Offered to the recording that runs, if any.
    void OfferJpeg(const uint8_t* jpeg, std::size_t length, bool halfTurn);
    void OfferYuyv(const uint8_t* yuyv, std::size_t stride, int width, int height);
    void OfferPicture(const cv::Mat& picture); // 8-bit blue-green-red

signals:
    void ended(const exam::EndedRecording& recording);

private:
    std::shared_ptr<capture::FrameRecorder> Running(bool halfTurn) const;
    void EndedByItself(uint64_t generation);
    EndedRecording Finish();

    mutable std::mutex mutex_;
    std::shared_ptr<capture::FrameRecorder> recorder_;
    bool halfTurn_ = false;
    uint64_t generation_ = 0;
    // The user-interface thread's own.
    RecordingRequest request_;
};

} // namespace exam
