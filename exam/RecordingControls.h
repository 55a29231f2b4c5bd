#pragma once
// The examination window's recording: the record button (a clip) and the
// time-lapse button left of the gallery, each showing "stop" while its
// recording runs (the other is greyed and does nothing meanwhile); the indicator over the
// live picture with the elapsed time, or the pictures taken and to go; the
// time-lapse box; the tip when a recording ends by itself; and what a
// recording leaves: its file in the gallery and in the examination session.
//
// Files go to the customer's folder, named as snapshots are (the date and
// time, numbered rather than replacing one), with the limits of Setup.ini
// read at each start. Lives on the user-interface thread.

#include "capture/recording/TimeLapse.h"
#include "exam/LiveRecording.h"

#include <QFont>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

class CExamGallery;
class CGdipButton;
class CRecordingIndicator;
class QWidget;

namespace session {
class ExamSession;
}

namespace exam {

struct RecordingParts {
    QWidget* window = nullptr; // the indicator's parent
    CGdipButton* record = nullptr;
    CGdipButton* timeLapse = nullptr;
    CExamGallery* gallery = nullptr;
    // Where the live picture is now (the indicator sits in its corner).
    std::function<QRect()> liveArea;
    // The buttons' caption font (written smaller where a caption is longer
    // than its room).
    QFont captionFont;
};

class RecordingControls : public QObject {
    Q_OBJECT
public:
    RecordingControls(const RecordingParts& parts, LiveRecording& recording,
                      session::ExamSession& session, QObject* parent = nullptr);
    ~RecordingControls() override;

    // The record button: a clip of the camera `cameraId` starts (its tip
    // when it cannot), or the recording that runs ends.
    void OnRecordButton(const std::string& cameraId);
    // The time-lapse button: the time-lapse box asks for the plan and the
    // time-lapse starts, or the recording that runs ends.
    void OnTimeLapseButton(const std::string& cameraId);

    // Without the buttons (tests, and the box's answer).
    [[nodiscard]] RecordingStart StartClip(const std::string& cameraId);
    [[nodiscard]] RecordingStart StartTimeLapse(const capture::TimeLapsePlan& plan,
                                                const std::string& cameraId);
    // Ends the recording that runs, without a tip (the window closes, the
    // camera is gone).
    void Stop();

    bool Active() const { return recording_.Active(); }
    CRecordingIndicator* Indicator() const { return indicator_; }
    // The plan the time-lapse box offers next: the one used last.
    const capture::TimeLapsePlan& LastPlan() const { return lastPlan_; }
    // The recording that ended last, for the window's users and tests.
    const std::optional<EndedRecording>& LastEnded() const { return lastEnded_; }

signals:
    // A recording was kept in the customer's folder (and the gallery).
    void recordingKept(const QString& path);

private:
    RecordingStart Begin(std::optional<capture::TimeLapsePlan> plan, const std::string& cameraId);
    void OnEnded(const EndedRecording& recording);
    // The buttons while `running`'s recording runs (none: while none does).
    void ShowButtons(CGdipButton* running);
    void Tick();

    RecordingParts parts_;
    LiveRecording& recording_;
    session::ExamSession& session_;
    CRecordingIndicator* indicator_;
    QTimer tick_;
    int ticks_ = 0;
    bool runningTimeLapse_ = false;
    capture::TimeLapsePlan lastPlan_;
    std::optional<EndedRecording> lastEnded_;
};

} // namespace exam
