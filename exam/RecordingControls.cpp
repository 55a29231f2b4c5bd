#include "exam/RecordingControls.h"

#include "capture/recording/RecordingSettings.h"
#include "exam/ExamControls.h"
#include "exam/Gallery.h"
#include "exam/RecordingIndicator.h"
#include "exam/RecordingTexts.h"
#include "exam/Snapshot.h"
#include "exam/TimeLapseDlg.h"
#include "platform/Log.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

#include <QDateTime>
#include <QFontMetrics>

namespace exam {

namespace {
constexpr int kTickMs = 250;
constexpr int kTicksPerBlink = 2; // the dot blinks once a second

constexpr int kCaptionMargin = 10; // right of the caption
constexpr int kSmallestCaption = 10;

// A button's caption, `key`'s text or its row's of the control table, in
// `font` or smaller where the text is longer than the room right of the
// icon.
void SetButtonText(CGdipButton* button, const char* key, QFont font) {
    const ExamButtonRow* row = FindExamButton(button->ControlId());
    const QString text = GetLangText(key ? key : row->textKey);
    const double offset = row->captionOffset;
    const int room = button->width() - static_cast<int>(button->width() * offset) - kCaptionMargin;
    while (font.pixelSize() > kSmallestCaption && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    button->SetCaption(text, font, offset, CGdipButton::Align::Left);
}
} // namespace

RecordingControls::RecordingControls(const RecordingParts& parts, LiveRecording& recording,
                                     session::ExamSession& session, QObject* parent)
    : QObject(parent), parts_(parts), recording_(recording), session_(session),
      indicator_(new CRecordingIndicator(parts.window)), lastPlan_{std::chrono::seconds(10), 30,
                                                                   std::chrono::milliseconds(0)} {
    setObjectName("recordingControls");
    indicator_->setProperty("controlId", int(IDC_RECORDING_INDICATOR));
    tick_.setObjectName("recordingTick");
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &RecordingControls::Tick);
    connect(&recording_, &LiveRecording::ended, this, &RecordingControls::OnEnded);
    ShowButtons(nullptr);
}

RecordingControls::~RecordingControls() = default;

void RecordingControls::OnRecordButton(const std::string& cameraId) {
    // The greyed button of the other kind does nothing meanwhile.
    if (recording_.Active()) {
        if (!runningTimeLapse_)
            Stop();
        return;
    }
    (void)StartClip(cameraId);
}

void RecordingControls::OnTimeLapseButton(const std::string& cameraId) {
    if (recording_.Active()) {
        if (runningTimeLapse_)
            Stop();
        return;
    }
    CTimeLapseDlg box(lastPlan_, parts_.window);
    if (box.exec() != QDialog::Accepted)
        return;
    (void)StartTimeLapse(box.Plan(), cameraId);
}

RecordingStart RecordingControls::StartClip(const std::string& cameraId) {
    return Begin(std::nullopt, cameraId);
}

RecordingStart RecordingControls::StartTimeLapse(const capture::TimeLapsePlan& plan,
                                                 const std::string& cameraId) {
    lastPlan_ = plan;
    return Begin(plan, cameraId);
}

RecordingStart RecordingControls::Begin(std::optional<capture::TimeLapsePlan> plan,
                                        const std::string& cameraId) {
    RecordingRequest request;
    request.folder = session_.CustomerFolder();
    request.stem = SnapshotStem(QDateTime::currentDateTime());
    request.limits = capture::LoadRecordingLimits(theApp.SetupIniPath());
    request.timeLapse = plan;
    request.halfTurn = HalfTurnFor(cameraId);
    const RecordingStart started = recording_.Start(request);
    switch (started) {
    case RecordingStart::Started:
        runningTimeLapse_ = plan.has_value();
        ShowButtons(plan ? parts_.timeLapse : parts_.record);
        ticks_ = 0;
        Tick();
        indicator_->show();
        tick_.start();
        break;
    case RecordingStart::AlreadyRunning:
        break;
    case RecordingStart::FolderNotWritable:
        ShowTip(GetLangText("IDS_REC_START_FAILED"));
        break;
    case RecordingStart::InvalidTimeLapse:
        // The box offers no such plan; another caller's is logged.
        platform::Log(platform::LogLevel::Error, "recording", "a time-lapse plan was refused");
        break;
    }
    return started;
}

void RecordingControls::Stop() {
    (void)recording_.Stop(); // `ended` follows
}

void RecordingControls::ShowButtons(CGdipButton* running) {
    for (CGdipButton* button : {parts_.record, parts_.timeLapse}) {
        const bool isRunning = button == running;
        button->SetToggleState(isRunning);
        button->SetMarkedState(isRunning || !running ? 0 : 2);
        SetButtonText(button, isRunning ? "IDS_RECORD_STOP" : nullptr, parts_.captionFont);
    }
}

void RecordingControls::Tick() {
    const std::optional<RecordingProgress> progress = recording_.Progress();
    if (!progress)
        return;
    indicator_->SetText(RecordingIndicatorText(*progress));
    indicator_->SetDotLit(ticks_++ / kTicksPerBlink % 2 == 0);
    if (parts_.liveArea)
        indicator_->PlaceIn(parts_.liveArea());
    indicator_->raise();
}

void RecordingControls::OnEnded(const EndedRecording& recording) {
    tick_.stop();
    indicator_->hide();
    ShowButtons(nullptr);
    lastEnded_ = recording;
    if (!recording.path.empty()) {
        const capture::RecordingStatus& status = recording.status;
        session_.AddRecording({recording.path, static_cast<int64_t>(status.written), status.videoMs,
                               recording.timeLapse.has_value()});
        if (parts_.gallery)
            parts_.gallery->AddRecording(recording.path);
        emit recordingKept(QString::fromStdString(recording.path));
    }
    if (const std::optional<QString> tip = RecordingEndTip(recording))
        ShowTip(*tip);
}

} // namespace exam
