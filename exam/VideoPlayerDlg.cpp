#include "exam/VideoPlayerDlg.h"

#include "capture/recording/RecordingPlayback.h"
#include "exam/RecordedPictures.h"
#include "exam/RecordingTexts.h"
#include "exam/Snapshot.h"
#include "platform/Paths.h"
#include "resources/ResourceTable.h"
#include "session/DrawPicture.h"
#include "shell/Boxes.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QSlider>

#include <algorithm>

namespace {

// The client area, pixels: a 4:3 picture area, the slider under it, then
// the row of the time, the three playing buttons and the snapshot button.
constexpr int kClientWidth = 776;
constexpr int kClientHeight = 676;
const QRect kPictureArea(20, 16, 736, 552);
const QRect kSliderArea(20, 578, 736, 22);
const QRect kTimeArea(20, 608, 196, 27);
const QRect kCountArea(20, 635, 196, 27);
const QRect kBackArea(226, 608, 64, 54);
const QRect kPlayArea(300, 608, 168, 54);
const QRect kForwardArea(478, 608, 64, 54);
const QRect kSnapArea(588, 608, 168, 54);
constexpr int kCaptionHeight = 18;
// The longest a picture waits while playing (a recording of a camera that
// paused for a while plays on after this).
constexpr int64_t kLongestWaitMs = 2000;

constexpr const char* kSliderStyle =
    "QSlider::groove:horizontal { height: 6px; border-radius: 3px;"
    " background: rgba(191, 230, 255, 60); }"
    "QSlider::sub-page:horizontal { height: 6px; border-radius: 3px; background: #52baff; }"
    "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0px;"
    " border-radius: 8px; background: qradialgradient(cx:0.4, cy:0.35, radius:0.7,"
    " fx:0.4, fy:0.35, stop:0 white, stop:1 #9ad6ff); border: 1px solid #0f3f73; }";

// The picture shown, whole and centred on black.
class PlayerPicture : public QWidget {
public:
    PlayerPicture(const cv::Mat& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        setObjectName("playerPicture");
        setProperty("controlId", int(CVideoPlayerDlg::IDC_PLAYER_PICTURE));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (picture_.empty())
            return;
        const QSize fitted =
            QSize(picture_.cols, picture_.rows).scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                           fitted);
        session::DrawPicture(picture_, p, target);
    }

private:
    const cv::Mat& picture_;
};

QLabel* MakeLabel(QWidget* parent, int id, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setProperty("controlId", id);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setFont(theApp.LabelFont);
    return label;
}

} // namespace

CVideoPlayerDlg::CVideoPlayerDlg(const std::string& path, std::string snapshotFolder,
                                 QWidget* parent)
    : CSkinnedDialogFrame(parent), snapshotFolder_(std::move(snapshotFolder)),
      playback_(capture::RecordingPlayback::Open(path)) {
    setObjectName("videoPlayer");
    setModal(true);
    setWindowTitle(
        GetLangText("IDS_PLAYER_TITLE").arg(exam::ThumbnailLabel(platform::StemOf(path))));
    SetClientSize(QSize(kClientWidth, kClientHeight));
    // The examination window's navy.
    QPalette palette = Client()->palette();
    QLinearGradient ground(0, 0, kClientWidth, kClientHeight);
    ground.setColorAt(0, QColor(0x0a, 0x1a, 0x2e));
    ground.setColorAt(0.55, QColor(0x0f, 0x2f, 0x50));
    ground.setColorAt(1, QColor(0x0b, 0x44, 0x66));
    palette.setBrush(QPalette::Window, ground);
    Client()->setPalette(palette);
    Client()->setAutoFillBackground(true);

    MakeControls();
    playTimer_.setObjectName("playTimer");
    playTimer_.setSingleShot(true);
    connect(&playTimer_, &QTimer::timeout, this, &CVideoPlayerDlg::PlayTick);
    if (playback_) {
        position_->setRange(0, static_cast<int>(std::min<int64_t>(playback_->LastMs(), INT32_MAX)));
        ShowCurrent();
    }
    ShowPlaying(false);
}

CVideoPlayerDlg::~CVideoPlayerDlg() = default;

void CVideoPlayerDlg::MakeControls() {
    area_ = new PlayerPicture(picture_, Client());
    area_->setGeometry(kPictureArea);

    position_ = new QSlider(Qt::Horizontal, Client());
    position_->setObjectName("playerPosition");
    position_->setProperty("controlId", int(IDC_PLAYER_POSITION));
    position_->setFocusPolicy(Qt::NoFocus);
    position_->setStyleSheet(QString::fromLatin1(kSliderStyle));
    position_->setGeometry(kSliderArea);
    connect(position_, &QSlider::valueChanged, this, [this](int value) {
        if (!movingSlider_)
            SeekTo(value);
    });

    time_ = MakeLabel(Client(), IDC_PLAYER_TIME, Qt::white);
    time_->setGeometry(kTimeArea);
    count_ = MakeLabel(Client(), IDC_PLAYER_COUNT, QColor(0xbf, 0xe6, 0xff));
    count_->setGeometry(kCountArea);

    const QFont caption = LanguageFont(
        theApp.LanguageIndex, theApp.LanguageIndex == 2 ? kCaptionHeight * 6 / 5 : kCaptionHeight);
    auto makeButton = [&](int id, int picture, int alternate, const QRect& place) {
        auto* button = new CGdipButton(id, Client());
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setFocusPolicy(Qt::NoFocus);
        button->SetPictures(picture, alternate);
        button->setGeometry(place);
        return button;
    };
    back_ = makeButton(IDC_PLAYER_BACK, kResStepBackButton, 0, kBackArea);
    play_ = makeButton(IDC_PLAYER_PLAY, kResPlayButton, kResPauseButton, kPlayArea);
    forward_ = makeButton(IDC_PLAYER_FORWARD, kResStepForwardButton, 0, kForwardArea);
    snap_ = makeButton(IDC_PLAYER_SNAP, kResSnapButton, 0, kSnapArea);
    play_->SetCaption(GetLangText("IDS_PLAYER_PLAY"), caption, 0.40, CGdipButton::Align::Left);
    snap_->SetCaption(GetLangText("IDS_SNAP"), caption, 0.40, CGdipButton::Align::Left);
    connect(back_, &QAbstractButton::clicked, this, [this] {
        Pause();
        (void)StepBack();
    });
    connect(forward_, &QAbstractButton::clicked, this, [this] {
        Pause();
        (void)StepForward();
    });
    connect(play_, &QAbstractButton::clicked, this, [this] { playing_ ? Pause() : Play(); });
    connect(snap_, &QAbstractButton::clicked, this, [this] { (void)TakeSnapshot(); });
}

CGdipButton* CVideoPlayerDlg::Button(int id) const {
    for (CGdipButton* button : {back_, play_, forward_, snap_})
        if (button->ControlId() == id)
            return button;
    return nullptr;
}

int64_t CVideoPlayerDlg::Index() const {
    return playback_ ? playback_->Index() : 0;
}

int64_t CVideoPlayerDlg::Count() const {
    return playback_ ? playback_->Count() : 0;
}

int64_t CVideoPlayerDlg::TimestampMs() const {
    return playback_ ? playback_->Current().timestampMs : 0;
}

void CVideoPlayerDlg::ShowCurrent() {
    picture_ = exam::DecodeRecordedPicture(playback_->Current(), playback_->HalfTurn());
    movingSlider_ = true;
    position_->setValue(static_cast<int>(std::min<int64_t>(TimestampMs(), INT32_MAX)));
    movingSlider_ = false;
    time_->setText(exam::PlayTimeText(TimestampMs()) + QStringLiteral(" / ") +
                   exam::PlayTimeText(playback_->LengthMs()));
    count_->setText(GetLangText("IDS_PLAYER_PICTURE").arg(Index() + 1).arg(Count()));
    area_->update();
}

void CVideoPlayerDlg::ShowPlaying(bool playing) {
    playing_ = playing;
    play_->SetToggleState(playing);
    play_->SetCaption(GetLangText(playing ? "IDS_PLAYER_PAUSE" : "IDS_PLAYER_PLAY"), play_->font(),
                      0.40, CGdipButton::Align::Left);
}

void CVideoPlayerDlg::Play() {
    if (!playback_ || playing_)
        return;
    // From the start again once the last picture is shown.
    if (!playback_->MsToNext()) {
        if (!playback_->Rewind())
            return;
        ShowCurrent();
    }
    ShowPlaying(true);
    playClock_.start();
    playStartMs_ = TimestampMs();
    ScheduleNext();
}

void CVideoPlayerDlg::Pause() {
    playTimer_.stop();
    if (playing_)
        ShowPlaying(false);
}

void CVideoPlayerDlg::ScheduleNext() {
    const std::optional<int64_t> lasts = playback_->MsToNext();
    if (!lasts) {
        Pause();
        return;
    }
    // Against the clock of the start of playing, so that decoding does not
    // make it slower; a long gap in the recording plays shorter.
    if (*lasts > kLongestWaitMs)
        playStartMs_ += *lasts - kLongestWaitMs;
    const int64_t due = TimestampMs() + *lasts - playStartMs_;
    playTimer_.start(
        static_cast<int>(std::clamp<int64_t>(due - playClock_.elapsed(), 0, kLongestWaitMs)));
}

void CVideoPlayerDlg::PlayTick() {
    if (!playing_)
        return;
    if (!StepForward()) {
        Pause();
        return;
    }
    ScheduleNext();
}

bool CVideoPlayerDlg::StepForward() {
    if (!playback_ || !playback_->StepForward())
        return false;
    ShowCurrent();
    return true;
}

bool CVideoPlayerDlg::StepBack() {
    if (!playback_ || !playback_->StepBack())
        return false;
    ShowCurrent();
    return true;
}

void CVideoPlayerDlg::SeekTo(int64_t ms) {
    if (!playback_)
        return;
    const int64_t before = Index();
    if (!playback_->SeekTo(ms))
        return;
    if (Index() != before || picture_.empty())
        ShowCurrent();
    if (playing_) {
        playClock_.start();
        playStartMs_ = TimestampMs();
        ScheduleNext();
    }
}

std::optional<std::string> CVideoPlayerDlg::TakeSnapshot() {
    const std::optional<std::string> path =
        picture_.empty()
            ? std::nullopt
            : exam::SaveSnapshot(picture_, snapshotFolder_, QDateTime::currentDateTime());
    if (!path) {
        ShowTip(GetLangText("IDS_SNAP_SAVE_FAILED"));
        return std::nullopt;
    }
    emit snapshotSaved(QString::fromStdString(*path));
    return path;
}

void CVideoPlayerDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        playing_ ? Pause() : Play();
        return;
    case Qt::Key_Left:
        Pause();
        (void)StepBack();
        return;
    case Qt::Key_Right:
        Pause();
        (void)StepForward();
        return;
    default:
        // Escape closes, as QDialog does.
        CSkinnedDialogFrame::keyPressEvent(event);
    }
}

void CVideoPlayerDlg::hideEvent(QHideEvent* event) {
    Pause();
    CSkinnedDialogFrame::hideEvent(event);
}
