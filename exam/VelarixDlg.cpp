#include "exam/VelarixDlg.h"

#include "capture/CameraFlags.h"
#include "capture/CameraSettings.h"
#include "capture/UsbCameraSettings.h"
#include "exam/ConectFailDlg.h"
#include "exam/CreditsDlg.h"
#include "exam/Gallery.h"
#include "exam/ImageViewDlg.h"
#include "exam/LiveView.h"
#include "exam/RecordedPictures.h"
#include "exam/RecordingControls.h"
#include "exam/Snapshot.h"
#include "exam/SpotChoice.h"
#include "exam/VideoPlayerDlg.h"
#include "platform/Log.h"
#include "platform/PictureDecode.h"
#include "resources/ResourceTable.h"
#include "shell/Boxes.h"
#include "shell/Fonts.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/ProcessExit.h"
#include "shell/Shortcuts.h"
#include "shell/TabOrder.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/MenuEx.h"
#include "skin/PictureEx.h"

#include <QAudioDevice>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSoundEffect>
#include <QUrl>
#include <tuple>

namespace {
constexpr int kDragTickMs = 50;       // timer 10
constexpr int kCreditsHoldMs = 20000; // timer 13
using exam::kUvLight;
using exam::kWhiteLight;
constexpr int kLightChoiceGap = 16;
constexpr int kScaleCaptionGap = 8;
constexpr int kRetryCaptionHeight = 16;
const QSize kMagnifierSize(40, 40);

// Caption fonts of the image buttons: the English face a fifth larger.
QFont CaptionFont(int height) {
    const int index = theApp.LanguageIndex;
    return LanguageFont(index, index == 2 ? static_cast<int>(1.2 * height) : height);
}

// A light choice on the dark background: a light ring, filled with the
// light's own colour when chosen.
QString LightChoiceStyle(const char* lightColour) {
    return QStringLiteral("QRadioButton { color: white; background: transparent; spacing: 6px; }"
                          "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 8px;"
                          " border: 2px solid rgb(170, 200, 232); background: transparent; }"
                          "QRadioButton::indicator:checked { border: 2px solid white;"
                          " background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,"
                          " stop:0 %1, stop:0.55 %1, stop:0.65 transparent, stop:1 transparent); }")
        .arg(QLatin1String(lightColour));
}

QRect ScreenWorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize ScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}
// The window's keys (shell/Shortcuts.h): Space or F8 a snapshot, F11 full
// screen on and off, Escape out of full screen (and nothing else: the
// window does not close by it), F1 the credits box with the keys.
struct ExamShortcut {
    shell::Shortcut shortcut;
    void (*run)(CVelarixDlg&);
};
constexpr ExamShortcut kExamShortcuts[] = {
    {shell::Shortcut::Snapshot, [](CVelarixDlg& w) { w.OnSnap(); }},
    {shell::Shortcut::FullScreen,
     [](CVelarixDlg& w) { w.FullScreenFlag() ? w.LeaveFullScreen() : w.OnFullScreen(); }},
    {shell::Shortcut::Escape, [](CVelarixDlg& w) { w.LeaveFullScreen(); }},
    {shell::Shortcut::Help,
     [](CVelarixDlg& w) {
         CCreditsDlg credits(&w);
         credits.exec();
     }},
};
} // namespace

CVelarixDlg::CVelarixDlg(const CustomerRecord& customer, int chosenFlag,
                         exam::ExamWindowSetup setup, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), setup_(std::move(setup)),
      session_(customer, chosenFlag == 1, theApp.GuestImageRoot) {
    // 1. The window.
    setObjectName("examWindow");
    setWindowIcon(QIcon(ResourcePath(kResAppIcon)));
    setWindowTitle(GetLangText("IDS_APP_NAME"));
    shell::SwallowEnterAndEscape(this);
    shell::KeepTabsInReadingOrder(this);
    for (const ExamShortcut& key : kExamShortcuts)
        shell::BindShortcut(this, key.shortcut, [this, run = key.run] { run(*this); });
    workArea_ = setup_.workArea.value_or(ScreenWorkArea());
    screenSize_ = setup_.workArea ? setup_.workArea->size() : ScreenSize();

    // 2.-4. Controls (the connect-failure panel hidden); the session has
    // fixed the customer's folder.
    CreateControls();

    // 5.-7. Layout, pictures and captions, the gallery's thumbnail size.
    ApplyLayout();
    controls_[IDC_RETRY]->hide();
    ApplyTexts();
    gallery_->FixThumbnailSize();

    // 8. No picture until a camera delivers.
    liveView_->hide();
    frames_.SetLiveFlag(0);
    SetPlayStopState(0);

    // 9. Look for the cameras: the network cameras at once, the USB camera
    // present already a second later.
    cameras_ = std::make_unique<exam::CameraSet>(
        exam::CameraSetSetup{setup_.bridge, setup_.httpCamera, setup_.usbCamera},
        LoadCameraSettings(theApp.SetupIniPath()),
        capture::LoadUsbCameraSettings(theApp.SetupIniPath()), frames_, this);
    ConnectCameras();
    recording_ = std::make_unique<exam::RecordingControls>(
        exam::RecordingParts{this, Button(IDC_RECORD), Button(IDC_TIME_LAPSE), gallery_,
                             [this] { return liveView_->geometry(); },
                             CaptionFont(exam::BottomCaptionHeight(screenSize_.width()))},
        cameras_->Recording(), session_, this);
    // The session keeps the camera in use and the magnification; its
    // scale book gives the scale of both.
    session_.SetScaleBook(setup_.scales);
    UseScale(optics::Magnification::X50);
    cameras_->Start();
    // However the window ends, its cameras stop with it.
    connect(this, &QDialog::finished, this, &CVelarixDlg::ShutDownCameras);

    // 10. The magnifier appears with the scale.
    controls_[IDC_MAGNIFIER]->hide();
    SetUpMagnificationMenu();

    dragTimer_.setObjectName("dragTimer");
    dragTimer_.setInterval(kDragTickMs);
    connect(&dragTimer_, &QTimer::timeout, this, &CVelarixDlg::DragTick);
    creditsTimer_.setObjectName("creditsTimer");
    creditsTimer_.setSingleShot(true);
    creditsTimer_.setInterval(kCreditsHoldMs);
    connect(&creditsTimer_, &QTimer::timeout, this, [this] {
        CCreditsDlg credits(this);
        credits.exec();
    });
}

CVelarixDlg::~CVelarixDlg() {
    ShutDownCameras();
}

CGdipButton* CVelarixDlg::MakeButton(const exam::ExamButtonRow& row) {
    auto* button = new CGdipButton(row.id, this);
    button->setObjectName(QStringLiteral("button%1").arg(row.id));
    button->SetPictures(row.picture, row.alternate);
    // The magnifier lies over the live picture, and what lies behind the
    // close box changes in full screen: neither keeps a copy of it.
    if (row.id == IDC_MAGNIFIER || row.id == IDC_CLOSE)
        button->SetBackgroundCached(false);
    controls_[row.id] = button;
    return button;
}

void CVelarixDlg::CreateControls() {
    titleBar_ = new QLabel(this);
    titleBar_->setObjectName("titleBar");
    titleBar_->setScaledContents(true);
    controls_[IDC_TITLE_BAR] = titleBar_;

    title_ = new QLabel(this);
    title_->setObjectName("title");
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title_->setIndent(16);
    title_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(titlePalette);
    controls_[IDC_TITLE] = title_;

    logo_ = new QLabel(this);
    logo_->setGeometry(2, 2, 145, 34);
    logo_->setPixmap(ResourcePixmap(kResLogo, logo_->size()));
    logo_->hide();
    controls_[IDC_LOGO] = logo_;

    liveView_ = new CLiveView(frames_, this);
    controls_[IDC_LIVE] = liveView_;

    connecting_ = new CPictureEx(this);
    connecting_->setObjectName("connecting");
    connecting_->setAutoFillBackground(true);
    QPalette connectingPalette = connecting_->palette();
    connectingPalette.setColor(QPalette::Window, Qt::black);
    connecting_->setPalette(connectingPalette);
    connecting_->Load(kResConnectingGif);
    // It plays only while it is shown: hidden behind the live picture it
    // would go on decoding frames for nobody to see.
    connecting_->installEventFilter(this);
    controls_[IDC_CONNECTING] = connecting_;

    failPanel_ = new CConectFailDlg(this);
    failPanel_->hide();

    for (const exam::ExamButtonRow& row : exam::kExamButtons)
        MakeButton(row);
    controls_[IDC_MAGNIFIER]->resize(kMagnifierSize);

    gallery_ = new CExamGallery(this);
    controls_[IDC_GALLERY] = gallery_;
    spot_ = new exam::SpotChoice(this);
    spot_->setProperty("controlId", int(IDC_SPOT));
    controls_[IDC_SPOT] = spot_;
    connect(spot_, &exam::SpotChoice::spotChosen, this, &CVelarixDlg::OnSpotChosen);

    // Beside the magnifier while the scale is on: which scale it draws.
    scaleCaption_ = new QLabel(this);
    scaleCaption_->setObjectName("scaleCaption");
    scaleCaption_->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(10, 26, 46, 170); border-radius: 4px;"
        " padding: 2px 8px; }"));
    scaleCaption_->hide();

    // The light choice: shown only while a USB camera that has it is open.
    for (auto [radio, id, name] : {std::tuple{&whiteLight_, IDC_LED_WHITE, "whiteLight"},
                                   std::tuple{&uvLight_, IDC_LED_UV, "uvLight"}}) {
        *radio = new QRadioButton(this);
        (*radio)->setObjectName(name);
        (*radio)->setProperty("controlId", int(id));
        (*radio)->setStyleSheet(LightChoiceStyle(id == IDC_LED_UV ? "rgb(150, 90, 255)" : "white"));
        (*radio)->hide();
        controls_[id] = *radio;
    }
    whiteLight_->setChecked(true);
    connect(whiteLight_, &QRadioButton::clicked, this, [this] { ChooseLight(kWhiteLight); });
    connect(uvLight_, &QRadioButton::clicked, this, [this] { ChooseLight(kUvLight); });

    connect(Button(IDC_BACK), &QAbstractButton::clicked, this, &CVelarixDlg::OnBack);
    connect(Button(IDC_MINIMISE), &QAbstractButton::clicked, this, &CVelarixDlg::OnMinimise);
    connect(Button(IDC_CLOSE), &QAbstractButton::clicked, this, &CVelarixDlg::OnCloseButton);
    connect(Button(IDC_RETRY), &QAbstractButton::clicked, this, &CVelarixDlg::OnRetry);
    connect(Button(IDC_MAGNIFIER), &QAbstractButton::clicked, this, &CVelarixDlg::OnMagnifier);
    connect(Button(IDC_FULLSCREEN), &QAbstractButton::clicked, this, &CVelarixDlg::OnFullScreen);
    connect(Button(IDC_SCALE), &QAbstractButton::clicked, this, &CVelarixDlg::OnScale);
    connect(Button(IDC_SNAP), &QAbstractButton::clicked, this, &CVelarixDlg::OnSnap);
    connect(Button(IDC_RECORD), &QAbstractButton::clicked, this, &CVelarixDlg::OnRecord);
    connect(Button(IDC_TIME_LAPSE), &QAbstractButton::clicked, this, &CVelarixDlg::OnTimeLapse);
    connect(&session_, &session::ExamSession::snapshotRequested, this, &CVelarixDlg::OnSnap);
    connect(Button(IDC_PLAY_STOP), &QAbstractButton::clicked, this, &CVelarixDlg::OnPlayStop);
    connect(Button(IDC_OPEN_FOLDER), &QAbstractButton::clicked, this, &CVelarixDlg::OnOpenFolder);
    for (const exam::ExamButtonRow& row : exam::kExamButtons)
        if (row.rule.opensTool)
            connect(Button(row.id), &QAbstractButton::clicked, this,
                    [this, id = row.id] { OnToolButton(id); });
    connect(gallery_, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { OnGalleryClick(index.row()); });
    connect(gallery_, &QListWidget::doubleClicked, this,
            [this](const QModelIndex& index) { OnGalleryDoubleClick(index.row()); });
    // Enter opens the picture the arrows reached (a key of the strip's own:
    // the window's Enter closes nothing).
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* open = new QShortcut(QKeySequence(enter), gallery_);
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this,
                [this] { OnGalleryDoubleClick(gallery_->currentRow()); });
    }
}

void CVelarixDlg::ApplyLayout() {
    layout_ = exam::ComputeExamLayout(workArea_.size(), failPanel_->size(), kMagnifierSize);
    setGeometry(workArea_);
    setFixedSize(workArea_.size());

    titleBar_->setGeometry(layout_.titleBar);
    titleBar_->setPixmap(ResourcePixmap(kResExamTitleBar, layout_.titleBar.size()));
    title_->setGeometry(layout_.titleBar);
    liveView_->setGeometry(layout_.live);
    connecting_->setGeometry(layout_.connecting);
    failPanel_->setGeometry(layout_.panel);
    controls_[IDC_RETRY]->setGeometry(layout_.retry);
    controls_[IDC_MAGNIFIER]->setGeometry(layout_.magnifier);
    PlaceScaleCaption();
    controls_[IDC_BACK]->setGeometry(layout_.back);
    controls_[IDC_MINIMISE]->setGeometry(layout_.minimise);
    controls_[IDC_CLOSE]->setGeometry(layout_.close);
    for (const exam::ExamButtonRow& row : exam::kExamButtons) {
        if (row.place == exam::ButtonPlace::Side)
            controls_[row.id]->setGeometry(layout_.side[row.slot]);
        else if (row.place == exam::ButtonPlace::Bottom)
            controls_[row.id]->setGeometry(layout_.bottom[row.slot]);
        else if (row.place == exam::ButtonPlace::Gallery)
            controls_[row.id]->setGeometry(layout_.recording[row.slot]);
        else if (row.place == exam::ButtonPlace::Calibration)
            controls_[row.id]->setGeometry(layout_.calibration);
    }
    gallery_->setGeometry(layout_.gallery);
    spot_->setGeometry(layout_.spot);
    PlaceLightChoice(layout_.lightChoice);

    background_ = ResourcePixmap(kResExamBackground, size());
    const QRect bezel = layout_.live.adjusted(-exam::kLiveFrameGrowX, -exam::kLiveFrameGrowY,
                                              exam::kLiveFrameGrowX, exam::kLiveFrameGrowY);
    bezel_ = ResourcePixmap(kResLiveFrame, bezel.size());
}

void CVelarixDlg::ApplyTexts() {
    // The title's face at its size, shrunk only as far as its line needs to
    // fit into the title bar.
    QFont titleFont = theApp.TitleFont;
    const int lineHeight = QFontMetrics(titleFont).height();
    const int room = exam::kTitleBarHeight - 2;
    if (lineHeight > room && titleFont.pixelSize() > 0)
        titleFont.setPixelSize(std::max(1, titleFont.pixelSize() * room / lineHeight));
    title_->setFont(titleFont);
    title_->setText(GetLangText("IDS_APP_NAME"));
    for (const exam::ExamButtonRow& row : exam::kExamButtons)
        ApplyCaption(row);
    failPanel_->ApplyTexts();
    spot_->setFont(theApp.LabelFont);
    spot_->ApplyTexts();
    whiteLight_->setFont(theApp.LabelFont);
    whiteLight_->setText(GetLangText("IDS_LED_WHITE"));
    uvLight_->setFont(theApp.LabelFont);
    uvLight_->setText(GetLangText("IDS_LED_UV"));
    scaleCaption_->setFont(theApp.LabelFont);
    UpdateScaleCaption();
    PlaceLightChoice(fullScreen_ ? exam::ComputeFullScreenLayout(size(), kMagnifierSize).lightChoice
                                 : layout_.lightChoice);
}

void CVelarixDlg::ApplyCaption(const exam::ExamButtonRow& row) {
    CGdipButton* button = Button(row.id);
    const char* key = exam::CaptionKey(row, button->ToggleState());
    if (!key)
        return;
    const bool side = row.place == exam::ButtonPlace::Side;
    const bool bottomSize = row.place == exam::ButtonPlace::Bottom ||
                            row.place == exam::ButtonPlace::Gallery ||
                            row.place == exam::ButtonPlace::Calibration;
    const QFont font = side         ? CaptionFont(exam::SideCaptionHeight(screenSize_.height()))
                       : bottomSize ? CaptionFont(exam::BottomCaptionHeight(screenSize_.width()))
                                    : CaptionFont(kRetryCaptionHeight);
    // The calibration's button is a side button's skin without an icon.
    const bool centred = side || row.place == exam::ButtonPlace::Calibration;
    button->SetCaption(GetLangText(key), font, row.captionOffset,
                       centred ? CGdipButton::Align::Centre : CGdipButton::Align::Left);
}

void CVelarixDlg::PlaceLightChoice(const QRect& band) {
    // Right-aligned in the band: white, then ultraviolet.
    const QSize uv = uvLight_->sizeHint();
    const QSize white = whiteLight_->sizeHint();
    const int right = band.x() + band.width();
    const int uvLeft = std::max(band.x(), right - uv.width());
    const int whiteLeft = std::max(band.x(), uvLeft - kLightChoiceGap - white.width());
    uvLight_->setGeometry(uvLeft, band.y(), right - uvLeft, band.height());
    whiteLight_->setGeometry(whiteLeft, band.y(), uvLeft - kLightChoiceGap - whiteLeft,
                             band.height());
}

void CVelarixDlg::SetUpMagnificationMenu() {
    auto* menu = new CMenuEx(this);
    menu->setObjectName("magnificationMenu");
    menu->AppendItem(QStringLiteral(" 50  X "), ID_MAGNIFICATION_50);
    menu->AppendItem(QStringLiteral(" 200 X "), ID_MAGNIFICATION_200);
    connect(menu, &CMenuEx::command, this, &CVelarixDlg::ChooseMagnification);
    magnificationMenu_ = menu;
}

QWidget* CVelarixDlg::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

CGdipButton* CVelarixDlg::Button(int id) const {
    return qobject_cast<CGdipButton*>(Control(id));
}

int CVelarixDlg::PlayStopState() const {
    return Button(IDC_PLAY_STOP)->ToggleState() ? 1 : 0;
}

bool CVelarixDlg::MayAct(int id) {
    const exam::ExamButtonRow* row = exam::FindExamButton(id);
    if (!row)
        return false;
    if (row->rule.needsCamera && !cameras_->CameraActive()) {
        ShowTip(GetLangText("IDS_DEVICE_DISCON"));
        return false;
    }
    if (row->rule.needsPicture && session_.SelectedPicture().empty()) {
        ShowTip(GetLangText("IDS_SELECTIMG_FIRST"));
        return false;
    }
    return true;
}

// ---- cameras ---------------------------------------------------------------

void CVelarixDlg::FrameSink(const cv::Mat& picture, long tag) {
    cameras_->FrameSink(picture, tag);
}

void CVelarixDlg::HandOverFrame(cv::Mat& picture, long tag) {
    cameras_->HandOverFrame(picture, tag);
}

capture::JpegDecodeResult CVelarixDlg::JpegFrame(const uint8_t* data, std::size_t length, long tag,
                                                 bool halfTurn) {
    return cameras_->JpegFrame(data, length, tag, halfTurn);
}

bool CVelarixDlg::YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                            long tag) {
    return cameras_->YuyvFrame(yuyv, stride, width, height, tag);
}

void CVelarixDlg::NetworkCameraDelivers() {
    cameras_->NetworkCameraDelivers();
}

void CVelarixDlg::CameraButtonPressed() {
    cameras_->CameraButtonPressed();
}

void CVelarixDlg::CameraStreamOpened(capture::CameraSource& source) {
    cameras_->CameraStreamOpened(source);
}

void CVelarixDlg::CameraFailed(capture::CameraSource& source, capture::CameraFailure failure) {
    cameras_->CameraFailed(source, failure);
}

void CVelarixDlg::HandleCameraMessage(int message, int param) {
    cameras_->HandleCameraMessage(message, param);
}

void CVelarixDlg::ScheduleRepaint() {
    if (repaintPending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaintPending_ = false;
            liveView_->update();
        },
        Qt::QueuedConnection);
}

void CVelarixDlg::ConnectCameras() {
    // Every picture the store keeps is painted soon.
    frames_.SetKeptListener([this] { ScheduleRepaint(); });
    connect(cameras_.get(), &exam::CameraSet::live, this, &CVelarixDlg::OnCameraLive);
    connect(cameras_.get(), &exam::CameraSet::failed, this, &CVelarixDlg::OnCamerasFailed);
    connect(cameras_.get(), &exam::CameraSet::buttonPressed, this, &CVelarixDlg::TogglePlayStop);
    connect(cameras_.get(), &exam::CameraSet::activeCameraChanged, this, [this](const QString& id) {
        // Another camera: its own scale at the magnification chosen.
        session_.SetCamera(id.toStdString());
        UseScale(session_.CurrentMagnification());
        emit activeCameraChanged(id);
    });
}

void CVelarixDlg::OnCameraLive(bool resume) {
    connecting_->hide();
    failPanel_->hide();
    controls_[IDC_RETRY]->hide();
    if (resume)
        ShowLiveView(true);
    UpdateLightChoice();
    update();
}

void CVelarixDlg::OnCamerasFailed(exam::CameraSetFailure failure) {
    // The camera recorded is gone: what it recorded is kept.
    recording_->Stop();
    if (failure == exam::CameraSetFailure::NoCamera) {
        ShowFailPanel();
        return;
    }
    // The USB camera is gone: the network cameras are looked for again, as
    // after the retry button.
    UpdateLightChoice();
    SetPlayStopState(0);
    ShowLiveView(false);
    controls_[IDC_RETRY]->hide();
    connecting_->show();
    connecting_->raise();
}

void CVelarixDlg::ShowFailPanel() {
    connecting_->hide();
    failPanel_->ShowTried(cameras_->TriedCameras());
    failPanel_->show();
    controls_[IDC_RETRY]->show();
    update();
    ShowLiveView(false);
}

void CVelarixDlg::ShowLiveView(bool show) {
    if (show) {
        frames_.SetLiveFlag(1);
        SetPlayStopState(1);
        liveView_->show();
        liveView_->update();
    } else {
        liveView_->hide();
    }
}

void CVelarixDlg::RetryConnect(bool fromRetryButton) {
    cameras_->Retry();
    if (fromRetryButton) {
        controls_[IDC_RETRY]->hide();
        connecting_->show();
        connecting_->raise();
    }
}

void CVelarixDlg::ChooseLight(int mode) {
    whiteLight_->setChecked(mode == kWhiteLight);
    uvLight_->setChecked(mode == kUvLight);
    cameras_->ChooseLight(mode);
}

void CVelarixDlg::UpdateLightChoice() {
    const bool offered = cameras_->LightOffered();
    const int mode = cameras_->LightChoice();
    whiteLight_->setChecked(mode == kWhiteLight);
    uvLight_->setChecked(mode == kUvLight);
    whiteLight_->setVisible(offered);
    uvLight_->setVisible(offered);
    if (offered) {
        whiteLight_->raise();
        uvLight_->raise();
    }
}

void CVelarixDlg::ShutDownCameras() {
    if (recording_)
        recording_->Stop();
    cameras_->ShutDown();
}

// ---- play/stop, scale, full screen ---------------------------------------

void CVelarixDlg::SetPlayStopState(int state) {
    Button(IDC_PLAY_STOP)->SetToggleState(state != 0);
    ApplyCaption(*exam::FindExamButton(IDC_PLAY_STOP));
}

void CVelarixDlg::TogglePlayStop() {
    SetPlayStopState(frames_.ToggleLiveFlag());
    liveView_->update();
}

void CVelarixDlg::OnPlayStop() {
    TogglePlayStop();
}

void CVelarixDlg::OnScale() {
    if (!MayAct(IDC_SCALE))
        return;
    const bool on = !frames_.ScaleFlag();
    frames_.SetScaleFlag(on);
    Button(IDC_SCALE)->SetToggleState(on);
    QWidget* magnifier = controls_[IDC_MAGNIFIER];
    if (on) {
        magnifier->show();
        magnifier->raise();
        UpdateScaleCaption();
        scaleCaption_->show();
        scaleCaption_->raise();
    } else {
        magnifier->hide();
        scaleCaption_->hide();
        // A live picture is drawn once more without the scale.
        frames_.Sink(frames_.Current().clean.clone());
    }
    liveView_->update();
}

void CVelarixDlg::OnMagnifier() {
    QWidget* magnifier = controls_[IDC_MAGNIFIER];
    // The menu's bottom-left corner 15 pixels left of the button and 2 above it.
    const QPoint corner = mapToGlobal(magnifier->geometry().topLeft() + QPoint(-15, -2));
    const QSize menuSize = magnificationMenu_->sizeHint();
    magnificationMenu_->popup(QPoint(corner.x(), corner.y() - menuSize.height()));
}

void CVelarixDlg::ChooseMagnification(int command) {
    if (command != ID_MAGNIFICATION_50 && command != ID_MAGNIFICATION_200)
        return;
    UseScale(command == ID_MAGNIFICATION_200 ? optics::Magnification::X200
                                             : optics::Magnification::X50);
    if (frames_.LiveFlag() == 0)
        liveView_->update();
}

int CVelarixDlg::MagnificationIndex() const {
    return optics::MagnificationIndex(frames_.CurrentScale().GetMagnification());
}

void CVelarixDlg::UseScale(optics::Magnification m) {
    session_.SetMagnification(m);
    frames_.SetScale(session_.CurrentScale());
    UpdateScaleCaption();
}

void CVelarixDlg::UpdateScaleCaption() {
    if (!scaleCaption_)
        return;
    const optics::Scale scale = frames_.CurrentScale();
    const std::string_view m = optics::MagnificationText(scale.GetMagnification());
    const QString magnification = QString::fromLatin1(m.data(), static_cast<qsizetype>(m.size()));
    // A language file without the placeholders still gives its text.
    QString text = GetLangText(scale.IsCalibrated() ? "IDS_SCALE_CALIBRATED" : "IDS_SCALE_NOMINAL");
    text.replace(QLatin1String("%1"), magnification);
    text.replace(QLatin1String("%2"), QString::fromStdString(scale.CalibrationDate()));
    scaleCaption_->setText(text);
    PlaceScaleCaption();
}

void CVelarixDlg::PlaceScaleCaption() {
    // Left of the magnifier, on its middle line.
    const QRect magnifier = controls_[IDC_MAGNIFIER]->geometry();
    const QSize size = scaleCaption_->sizeHint();
    scaleCaption_->setGeometry(magnifier.left() - kScaleCaptionGap - size.width(),
                               magnifier.center().y() - size.height() / 2, size.width(),
                               size.height());
}

void CVelarixDlg::OnFullScreen() {
    if (!MayAct(IDC_FULLSCREEN))
        return;
    if (fullScreen_)
        return;
    const exam::FullScreenLayout f = exam::ComputeFullScreenLayout(size(), kMagnifierSize);
    hiddenByFullScreen_.clear();
    for (auto [id, widget] : controls_) {
        if (!qobject_cast<CGdipButton*>(widget) || id == IDC_CLOSE || id == IDC_RETRY ||
            id == IDC_MAGNIFIER || !widget->isVisible())
            continue;
        widget->hide();
        hiddenByFullScreen_.push_back(widget);
    }
    liveView_->setGeometry(f.live);
    liveView_->raise();
    controls_[IDC_MAGNIFIER]->setGeometry(f.magnifier);
    controls_[IDC_MAGNIFIER]->raise();
    PlaceScaleCaption();
    scaleCaption_->raise();
    controls_[IDC_RETRY]->raise();
    controls_[IDC_CLOSE]->raise();
    PlaceLightChoice(f.lightChoice);
    fullScreen_ = true;
    // The USB camera's best picture: MJPEG at its largest size up to
    // 1600 x 1200.
    cameras_->SetFullScreen(true);
    UpdateLightChoice();
    update();
}

void CVelarixDlg::LeaveFullScreen() {
    if (!fullScreen_)
        return;
    fullScreen_ = false;
    for (QWidget* widget : hiddenByFullScreen_)
        widget->show();
    hiddenByFullScreen_.clear();
    setGeometry(workArea_);
    const QRect live = exam::LiveArea(workArea_.size());
    liveView_->setGeometry(live);
    controls_[IDC_MAGNIFIER]->setGeometry(exam::MagnifierIn(live, kMagnifierSize));
    PlaceScaleCaption();
    PlaceLightChoice(layout_.lightChoice);
    // Back to the window's format.
    cameras_->SetFullScreen(false);
    UpdateLightChoice();
    update();
}

// ---- title bar -----------------------------------------------------------

void CVelarixDlg::OnBack() {
    UsbCameraActive = 0;
    NetCameraActive = 0;
    // Closing stops every camera source.
    close();
}

void CVelarixDlg::OnMinimise() {
    showMinimized();
}

void CVelarixDlg::OnCloseButton() {
    if (fullScreen_) {
        LeaveFullScreen();
        return;
    }
    if (AskConfirm(GetLangText("IDS_EXIT_ASK")) == 1)
        EndProcessNow(0);
}

void CVelarixDlg::OnRetry() {
    RetryConnect(true);
}

void CVelarixDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        layout_.titleBar.contains(event->position().toPoint())) {
        dragging_ = true;
        dragCursorStart_ = QCursor::pos();
        dragWindowStart_ = pos();
        dragTimer_.start();
    } else if (event->button() == Qt::MiddleButton) {
        creditsTimer_.start();
    }
    QDialog::mousePressEvent(event);
}

void CVelarixDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        dragTimer_.stop();
    } else if (event->button() == Qt::MiddleButton) {
        creditsTimer_.stop();
    }
    QDialog::mouseReleaseEvent(event);
}

void CVelarixDlg::DragTick() {
    if (dragging_)
        move(dragWindowStart_ + (QCursor::pos() - dragCursorStart_));
}

bool CVelarixDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == connecting_) {
        if (event->type() == QEvent::Show && !connecting_->IsPlaying())
            connecting_->Draw();
        else if (event->type() == QEvent::Hide)
            connecting_->Stop();
    }
    return QDialog::eventFilter(watched, event);
}

void CVelarixDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!background_.isNull())
        p.drawPixmap(0, 0, background_);
    else
        p.fillRect(rect(), QColor(10, 26, 46));
    if (!fullScreen_) {
        const QRect bezel =
            liveView_->geometry().adjusted(-exam::kLiveFrameGrowX, -exam::kLiveFrameGrowY,
                                           exam::kLiveFrameGrowX, exam::kLiveFrameGrowY);
        if (!bezel_.isNull() && bezel_.size() == bezel.size()) {
            p.drawPixmap(bezel.topLeft(), bezel_);
        } else {
            p.fillRect(bezel, QColor(20, 60, 100));
            p.fillRect(liveView_->geometry(), Qt::black);
        }
    } else {
        p.fillRect(liveView_->geometry(), Qt::black);
    }
}

// ---- snapshots, gallery, folder, tools ------------------------------------

void CVelarixDlg::OnSnap() {
    if (!MayAct(IDC_SNAP))
        return;
    // What the screen shows: a frozen picture carries the scale of the moment.
    const std::optional<std::string> path =
        exam::SaveSnapshot(exam::FrameStore::Shown(frames_.Current()), session_.CustomerFolder(),
                           QDateTime::currentDateTime());
    if (!path) {
        ShowTip(GetLangText("IDS_SNAP_SAVE_FAILED"));
        return;
    }
    KeepSnapshot(*path);
}

void CVelarixDlg::KeepSnapshot(const std::string& path) {
    // The spot last used stays chosen: the new picture shows it too.
    spot_->Commit();
    const std::string& spot = spot_->Spot();
    session_.AddSnapshot(path, spot.empty() ? std::nullopt : std::optional<std::string>(spot));
    spotTarget_ = path;
    PlayShutterSound();
    emit snapshotTaken();
    gallery_->AddThumbnail(path);
    gallery_->ShowSpot(path, spot_->ShownText(), !spot.empty());
    repaint();
}

void CVelarixDlg::OnRecord() {
    // Stopping needs no camera.
    const bool wasActive = recording_->Active();
    if (!wasActive && !MayAct(IDC_RECORD))
        return;
    recording_->OnRecordButton(cameras_->ActiveCameraId());
    GoLiveWhenRecordingStarted(wasActive);
}

void CVelarixDlg::OnTimeLapse() {
    const bool wasActive = recording_->Active();
    if (!wasActive && !MayAct(IDC_TIME_LAPSE))
        return;
    recording_->OnTimeLapseButton(cameras_->ActiveCameraId());
    GoLiveWhenRecordingStarted(wasActive);
}

void CVelarixDlg::GoLiveWhenRecordingStarted(bool wasActive) {
    // The recording takes the camera's pictures, not a frozen one or a
    // gallery picture on the screen: the operator sees what is filmed.
    if (!wasActive && recording_->Active() && !frames_.LiveFlag())
        ShowLiveView(true);
}

void CVelarixDlg::PlayShutterSound() {
    if (!shutter_) {
        // A machine without sound output simply stays silent.
        if (QMediaDevices::audioOutputs().isEmpty())
            return;
        shutter_ = new QSoundEffect(this);
        shutter_->setSource(QUrl(QStringLiteral("qrc") + ResourcePath(kResShutterSound)));
    }
    shutter_->play();
}

bool CVelarixDlg::OnGalleryClick(int index) {
    if (index < 0 || index >= gallery_->Count())
        return false;
    const std::string path = gallery_->PathAt(index);
    if (gallery_->IsRecordingAt(index)) {
        // Its first picture, still; a recording is no picture for the tools.
        const std::optional<exam::RecordingPreview> preview = exam::ReadRecordingPreview(path);
        if (!preview)
            return false;
        frames_.ShowStill(preview->first);
        SetPlayStopState(0);
        liveView_->update();
        update();
        return true;
    }
    cv::Mat picture = platform::ReadColorPicture(path);
    // A picture deleted meanwhile changes nothing and keeps the live picture.
    if (picture.empty())
        return false;
    frames_.ShowStill(std::move(picture));
    session_.SelectPicture(path);
    spotTarget_ = path;
    // A picture whose spot is named brings its spot back into the choice.
    if (const std::optional<std::string> spot = session_.SpotOf(path))
        spot_->ShowSpot(*spot);
    SetPlayStopState(0);
    liveView_->update();
    update();
    return true;
}

void CVelarixDlg::OnSpotChosen(const QString& stored) {
    if (spotTarget_.empty())
        return; // only the pictures to come
    session_.NameSpot(spotTarget_, stored.isEmpty()
                                       ? std::nullopt
                                       : std::optional<std::string>(stored.toStdString()));
    gallery_->ShowSpot(spotTarget_, spot_->ShownText(), !stored.isEmpty());
}

void CVelarixDlg::OnGalleryDoubleClick(int index) {
    if (gallery_->IsRecordingAt(index)) {
        OpenPlayer(index);
        return;
    }
    if (!OnGalleryClick(index) || session_.SelectedPicture().empty())
        return;
    cv::Mat picture = platform::ReadColorPicture(session_.SelectedPicture());
    if (picture.empty())
        return;
    CImageViewDlg viewer(picture, this);
    viewer.exec();
}

void CVelarixDlg::OpenPlayer(int index) {
    if (!gallery_->IsRecordingAt(index))
        return;
    CVideoPlayerDlg player(gallery_->PathAt(index), session_.CustomerFolder(), this);
    if (!player.Opened()) {
        ShowTip(GetLangText("IDS_PLAYER_UNREADABLE"));
        return;
    }
    connect(&player, &CVideoPlayerDlg::snapshotSaved, this,
            [this](const QString& path) { KeepSnapshot(path.toStdString()); });
    player.exec();
}

void CVelarixDlg::OnOpenFolder() {
    if (!MayAct(IDC_OPEN_FOLDER))
        return;
    const std::string& folder = session_.CustomerFolder();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder))))
        return;
    // No file manager answered: the operator can still find the folder by
    // its name.
    platform::Log(platform::LogLevel::Error, "exam",
                  "the customer folder " + folder + " cannot be shown: no file manager answered");
    ShowTip(GetLangText("IDS_FOLDER_OPEN_FAILED").arg(QString::fromStdString(folder)));
}

void CVelarixDlg::OnToolButton(int id) {
    const exam::ExamButtonRow* row = exam::FindExamButton(id);
    if (!row || !row->rule.opensTool || !MayAct(id))
        return;
    if (!setup_.tools)
        return;
    setup_.tools->OpenTool(row->rule.tool, row->rule.category, session_, this);
    // A calibration made or deleted there changes the scale drawn here.
    UseScale(session_.CurrentMagnification());
}
