#include "exam/LiveRecording.h"

#include <QMetaObject>

namespace exam {

bool HalfTurnFor(const std::string& cameraId) {
    return cameraId.rfind("http:", 0) == 0;
}

LiveRecording::LiveRecording(QObject* parent) : QObject(parent) {
    setObjectName("liveRecording");
}

LiveRecording::~LiveRecording() {
    std::shared_ptr<capture::FrameRecorder> recorder;
    {
        std::lock_guard lock(mutex_);
        recorder = std::move(recorder_);
    }
    if (recorder)
        (void)recorder->Stop();
}

RecordingStart LiveRecording::Start(const RecordingRequest& request) {
    if (Active())
        return RecordingStart::AlreadyRunning;
    capture::RecordingOptions options;
    options.folder = request.folder;
    options.stem = request.stem;
    options.limits = request.limits;
    options.timeLapse = request.timeLapse;
    options.halfTurn = request.halfTurn;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
    }
    // The writer thread tells of an end by itself through a queued call; one
    // that comes after Stop finished this recording finds another
    // generation and is ignored.
    auto ended = [this, generation](capture::RecordingEnd, const capture::RecordingStatus&) {
        QMetaObject::invokeMethod(
            this, [this, generation] { EndedByItself(generation); }, Qt::QueuedConnection);
    };
    capture::RecordingStartFailure failure = capture::RecordingStartFailure::FolderNotWritable;
    std::unique_ptr<capture::FrameRecorder> recorder =
        capture::FrameRecorder::Start(std::move(options), std::move(ended), &failure);
    if (!recorder)
        return failure == capture::RecordingStartFailure::InvalidTimeLapse
                   ? RecordingStart::InvalidTimeLapse
                   : RecordingStart::FolderNotWritable;
    request_ = request;
    std::lock_guard lock(mutex_);
    recorder_ = std::move(recorder);
    halfTurn_ = request.halfTurn;
    return RecordingStart::Started;
}

bool LiveRecording::Active() const {
    std::lock_guard lock(mutex_);
    return recorder_ != nullptr;
}

std::optional<RecordingProgress> LiveRecording::Progress() const {
    std::shared_ptr<capture::FrameRecorder> recorder;
    {
        std::lock_guard lock(mutex_);
        recorder = recorder_;
    }
    if (!recorder)
        return std::nullopt;
    RecordingProgress progress;
    progress.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        capture::RecordingClock::now() - recorder->StartedAt());
    progress.status = recorder->Status();
    progress.timeLapse = request_.timeLapse;
    return progress;
}

std::optional<EndedRecording> LiveRecording::Stop() {
    if (!Active())
        return std::nullopt;
    return Finish();
}

void LiveRecording::EndedByItself(uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || !recorder_)
            return;
    }
    (void)Finish();
}

EndedRecording LiveRecording::Finish() {
    std::shared_ptr<capture::FrameRecorder> recorder;
    {
        std::lock_guard lock(mutex_);
        recorder = std::move(recorder_);
    }
    // A camera thread that still holds the recorder offers into a recording
    // that has ended, which refuses.
    EndedRecording result;
    result.end = recorder->Stop();
    result.status = recorder->Status();
    if (result.status.written > 0)
        result.path = recorder->Path();
    result.timeLapse = request_.timeLapse;
    result.limits = request_.limits;
    emit ended(result);
    return result;
}

std::shared_ptr<capture::FrameRecorder> LiveRecording::Running(bool halfTurn) const {
    std::lock_guard lock(mutex_);
    // A picture turned otherwise than the recording's comes from another
    // camera than the one recorded.
    if (!recorder_ || halfTurn != halfTurn_)
        return nullptr;
    return recorder_;
}

void LiveRecording::OfferJpeg(const uint8_t* jpeg, std::size_t length, bool halfTurn) {
    if (const auto recorder = Running(halfTurn))
        (void)recorder->OfferJpeg(jpeg, length, capture::RecordingClock::now());
}

void LiveRecording::OfferYuyv(const uint8_t* yuyv, std::size_t stride, int width, int height) {
    if (const auto recorder = Running(false))
        (void)recorder->OfferRaw({capture::RawPictureFormat::Yuyv, width, height, stride, yuyv},
                                 capture::RecordingClock::now());
}

void LiveRecording::OfferPicture(const cv::Mat& picture) {
    if (picture.empty() || picture.type() != CV_8UC3)
        return;
    if (const auto recorder = Running(false))
        (void)recorder->OfferRaw({capture::RawPictureFormat::Bgr, picture.cols, picture.rows,
                                  picture.step[0], picture.data},
                                 capture::RecordingClock::now());
}

} // namespace exam
