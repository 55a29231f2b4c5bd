#pragma once
// Keeps an examination as a visit of the customer's history while it goes
// (records/VisitStore.h): the visit begins with the first thing the
// examination produces (an examination that produced nothing leaves no
// visit), then every picture taken or chosen with its spot, every spot
// named, every measurement, page and change of the findings is written as
// the session announces it, each its own step (a recording as a page row of
// kind "recording"); the camera and its scales
// as soon as they are known; the end time when the examination ends.
//
// The start page (app/) makes one for each examination of a registered
// customer and destroys it when the examination window closes; no window
// knows it. A step that cannot be written is logged by the store and told
// once per examination (writeFailed), and the examination goes on.

#include "records/VisitStore.h"
#include "session/ExamSession.h"

#include <QObject>
#include <functional>
#include <string>

namespace session {

class VisitRecorder : public QObject {
    Q_OBJECT
public:
    // Milliseconds since 1970 UTC; the system clock when none is given.
    using Clock = std::function<records::VisitTime()>;

    // The examination begins now. Both must outlive the recorder.
    VisitRecorder(ExamSession& session, records::VisitStore& store, Clock clock = {},
                  QObject* parent = nullptr);
    // Finish().
    ~VisitRecorder() override;

    // The examination ended: the visit gets its end time (nothing when no
    // visit was begun). Later announcements are not written.
    void Finish();

    // The visit's number; empty until it begins.
    const std::string& VisitNumber() const { return visit_; }

signals:
    // A step could not be written (the first time in this examination).
    void writeFailed(const QString& message);

private:
    // Begins the visit when none is, and writes a camera that changed;
    // false when there is no visit to write to.
    bool Ready();
    void Note(const records::StoreOutcome& outcome);
    std::vector<records::VisitScale> Calibration() const;
    void OnPictureAdded(int index);
    void OnSpotNamed(int index);
    void OnMeasurementAdded(int index);
    void OnPageWritten(int index);
    void OnRecordingAdded(int index);
    void OnFindingsChanged();

    ExamSession& session_;
    records::VisitStore& store_;
    Clock clock_;
    records::VisitTime started_;
    std::string visit_;
    std::string camera_;
    bool finished_ = false;
    bool failureTold_ = false;
};

} // namespace session
