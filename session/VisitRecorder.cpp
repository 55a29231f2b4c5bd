#include "session/VisitRecorder.h"

#include "session/VisitValues.h"

#include <QDateTime>

namespace session {

VisitRecorder::VisitRecorder(ExamSession& session, records::VisitStore& store, Clock clock,
                             QObject* parent)
    : QObject(parent), session_(session), store_(store),
      clock_(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); }),
      started_(clock_()) {
    connect(&session_, &ExamSession::pictureAdded, this, &VisitRecorder::OnPictureAdded);
    connect(&session_, &ExamSession::spotNamed, this, &VisitRecorder::OnSpotNamed);
    connect(&session_, &ExamSession::measurementAdded, this, &VisitRecorder::OnMeasurementAdded);
    connect(&session_, &ExamSession::pageWritten, this, &VisitRecorder::OnPageWritten);
    connect(&session_, &ExamSession::recordingAdded, this, &VisitRecorder::OnRecordingAdded);
    connect(&session_, &ExamSession::findingsChanged, this, &VisitRecorder::OnFindingsChanged);
}

VisitRecorder::~VisitRecorder() {
    Finish();
}

void VisitRecorder::Finish() {
    if (finished_)
        return;
    finished_ = true;
    disconnect(&session_, nullptr, this, nullptr);
    if (!visit_.empty())
        Note(store_.End(visit_, clock_()));
}

void VisitRecorder::Note(const records::StoreOutcome& outcome) {
    if (outcome.Ok() || failureTold_)
        return;
    failureTold_ = true;
    emit writeFailed(QString::fromStdString(outcome.message));
}

std::vector<records::VisitScale> VisitRecorder::Calibration() const {
    std::vector<records::VisitScale> scales;
    for (optics::Magnification m : optics::kMagnifications)
        scales.push_back(VisitScaleOf(session_.ScaleAt(m)));
    return scales;
}

bool VisitRecorder::Ready() {
    if (finished_)
        return false;
    if (visit_.empty()) {
        records::VisitOpening opening;
        opening.customer = session_.Customer().Number;
        opening.customerName = session_.Customer().Name;
        opening.folder = session_.CustomerFolder();
        opening.started = started_;
        opening.camera = session_.CameraId();
        opening.calibration = Calibration();
        records::StoreValue<std::string> begun = store_.Begin(opening);
        Note(begun.outcome);
        if (!begun.Ok())
            return false; // tried again at the next step
        visit_ = begun.value;
        camera_ = opening.camera;
    } else if (session_.CameraId() != camera_) {
        camera_ = session_.CameraId();
        Note(store_.SetCamera(visit_, camera_, Calibration()));
    }
    return true;
}

void VisitRecorder::OnPictureAdded(int index) {
    if (!Ready())
        return;
    const ExamPicture& picture = session_.Pictures().at(static_cast<size_t>(index));
    Note(store_.AddPicture(visit_, {picture.path, picture.spot.value_or(std::string()),
                                    session_.CurrentMagnification(), clock_()}));
}

void VisitRecorder::OnSpotNamed(int index) {
    if (!Ready())
        return;
    const ExamPicture& picture = session_.Pictures().at(static_cast<size_t>(index));
    Note(store_.NameSpot(visit_, picture.path, picture.spot.value_or(std::string())));
}

void VisitRecorder::OnMeasurementAdded(int index) {
    if (!Ready())
        return;
    const Measurement& m = session_.Measurements().at(static_cast<size_t>(index));
    const records::VisitMeasurement row = VisitMeasurementOf(session_, m, clock_());
    Note(store_.AddMeasurement(visit_, row));
}

void VisitRecorder::OnPageWritten(int index) {
    if (!Ready())
        return;
    const WrittenPage& page = session_.Pages().at(static_cast<size_t>(index));
    Note(store_.AddPage(visit_, {page.kind, page.path, page.picture, clock_()}));
}

void VisitRecorder::OnRecordingAdded(int index) {
    if (!Ready())
        return;
    const ExamRecording& recording = session_.Recordings().at(static_cast<size_t>(index));
    Note(store_.AddPage(visit_, {records::kRecordingKind, recording.path, "", clock_()}));
}

void VisitRecorder::OnFindingsChanged() {
    if (!Ready())
        return;
    Note(store_.SetFindings(visit_, VisitFindingsOf(session_.Findings())));
}

} // namespace session
