#pragma once
// The examination window: the live microscope picture with its scale,
// snapshots into the customer's gallery, full screen, and the buttons that
// open every measurement, detection and report window. Its cameras are an
// exam::CameraSet (exam/CameraSet.h), which puts their pictures into the
// window's FrameStore and tells the window when a camera is live, when the
// cameras failed and when the camera's button was pressed; the window keeps
// the layout, the painting and the buttons.

#include "capture/FrameTarget.h"
#include "exam/CameraSet.h"
#include "exam/ExamControls.h"
#include "exam/ExamLayout.h"
#include "exam/FrameStore.h"
#include "optics/ScaleBook.h"
#include "records/CustomerRecord.h"
#include "session/ExamSession.h"

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CConectFailDlg;
class CExamGallery;
namespace exam {
class SpotChoice;
}
class CGdipButton;
class CLiveView;
class CPictureEx;
class CRelayKit;
class HttpCameraSource;
class QLabel;
class QMenu;
class QRadioButton;
class QSoundEffect;

namespace capture {
class UsbCameraSource;
}

namespace exam {
class RecordingControls;

// How an examination window meets the outside world.
struct ExamWindowSetup {
    CRelayKit* bridge = nullptr;         // the Wi-Fi camera's bridge; none: no Wi-Fi camera
    bool httpCamera = true;              // look for the HTTP camera
    bool usbCamera = true;               // look for and follow USB cameras
    std::optional<QRect> workArea;       // default: the screen's work area
    exam::ToolLauncher* tools = nullptr; // opens the tool windows; none: the buttons only check
    // Where the scale of the active camera comes from; none: the nominal
    // scale of each magnification.
    const optics::ScaleBook* scales = nullptr;
};

} // namespace exam

class CVelarixDlg : public QDialog, public FrameTarget {
    Q_OBJECT
public:
    // The control ids and menu commands of exam/ExamControls.h, as
    // CVelarixDlg::IDC_SNAP and so on.
    using enum exam::ExamControlId;
    using enum exam::ExamMenuCommand;

    // Opens the examination of `customer` (chosenFlag 1: picked in the
    // register) and starts looking for the cameras.
    CVelarixDlg(const CustomerRecord& customer, int chosenFlag, exam::ExamWindowSetup setup,
                QWidget* parent = nullptr);
    ~CVelarixDlg() override;

    // FrameTarget, passed on to the camera set (the first four on any
    // thread): what a camera of unknown kind would deliver.
    void FrameSink(const cv::Mat& picture, long tag = -1) override;
    void HandOverFrame(cv::Mat& picture, long tag = -1) override;
    capture::JpegDecodeResult JpegFrame(const uint8_t* data, std::size_t length, long tag = -1,
                                        bool halfTurn = false) override;
    bool YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                   long tag = -1) override;
    void NetworkCameraDelivers() override;
    void CameraButtonPressed() override;
    void CameraStreamOpened(capture::CameraSource& source) override;
    void CameraFailed(capture::CameraSource& source, capture::CameraFailure failure) override;

    // Shows (and makes live) or hides the live picture area.
    void ShowLiveView(bool show);
    // Every camera looks again (the Wi-Fi session when none exists, a new
    // HTTP camera probe); from the retry button it also brings the
    // connecting animation back.
    void RetryConnect(bool fromRetryButton);
    // A camera message (capture/CameraMessages.h), handed to the camera set.
    void HandleCameraMessage(int message, int param);

    // Buttons and list notifications.
    void OnBack();
    void OnMinimise();
    void OnCloseButton();
    void OnRetry();
    void OnFullScreen();
    void LeaveFullScreen();
    void OnScale();
    void OnMagnifier();
    void ChooseMagnification(int command);
    void OnSnap();
    // Record and time-lapse: start, or end the recording that runs.
    void OnRecord();
    void OnTimeLapse();
    void OnPlayStop();
    void OnOpenFolder();
    // The tool and report buttons: their checks, then their window through
    // the tool launcher.
    void OnToolButton(int id);
    // False when nothing was shown (index outside the list, unreadable file).
    bool OnGalleryClick(int index);
    void OnGalleryDoubleClick(int index);
    // Plays the recording at `index` of the gallery in the player.
    void OpenPlayer(int index);

    // State, for the window's users and tests.
    int LiveFlag() const { return frames_.LiveFlag(); }
    int PlayStopState() const;
    bool FullScreenFlag() const { return fullScreen_; }
    bool ScaleFlag() const { return frames_.ScaleFlag(); }
    // 0 for 50X, 1 for 200X.
    int MagnificationIndex() const;
    // The scale drawn while the scale is on.
    optics::Scale CurrentScale() const { return frames_.CurrentScale(); }
    exam::FrameStore::View Frame() const { return frames_.Current(); }
    const exam::ExamLayout& Layout() const { return layout_; }
    QRect WorkArea() const { return workArea_; }
    // This examination: customer, folder, selected picture, findings.
    session::ExamSession& Session() { return session_; }

    QWidget* Control(int id) const;
    CGdipButton* Button(int id) const;
    CLiveView* LiveView() const { return liveView_; }
    CConectFailDlg* FailPanel() const { return failPanel_; }
    CExamGallery* Gallery() const { return gallery_; }
    exam::SpotChoice* Spot() const { return spot_; }
    QMenu* MagnificationMenu() const { return magnificationMenu_; }
    QLabel* ScaleCaption() const { return scaleCaption_; }
    exam::CameraSet& Cameras() { return *cameras_; }
    exam::RecordingControls& Recording() { return *recording_; }
    HttpCameraSource* HttpCamera() const { return cameras_->HttpCamera(); }       // or null
    capture::UsbCameraSource* UsbCamera() const { return cameras_->UsbCamera(); } // or null
    // The light chosen for the USB camera: 1 white, 3 ultraviolet.
    int LightChoice() const { return cameras_->LightChoice(); }
    const std::vector<std::unique_ptr<capture::CameraSource>>& CameraSources() const {
        return cameras_->Sources();
    }

signals:
    // kMsgSnapshotTaken: a snapshot was saved. Tool windows listen to the
    // session's snapshotTaken, which carries the path.
    void snapshotTaken();
    // The camera whose pictures are shown changed (CameraSet::ActiveCameraId).
    void activeCameraChanged(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Plays the connecting animation while it is shown, stops it when hidden.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // The spot choice changed: it names the picture taken or chosen last.
    void OnSpotChosen(const QString& stored);
    void ApplyLayout();
    void ApplyTexts();
    // The caption of `row`'s button in the language and its toggle state.
    void ApplyCaption(const exam::ExamButtonRow& row);
    void SetUpMagnificationMenu();
    CGdipButton* MakeButton(const exam::ExamButtonRow& row);
    void ConnectCameras();
    // The button's rule (ExamControls.h): false, after its tip, when it
    // lacks a camera or a picture.
    bool MayAct(int id);
    void TogglePlayStop();
    void SetPlayStopState(int state);
    // Makes a frozen view live when a recording has just started (none ran
    // before the button).
    void GoLiveWhenRecordingStarted(bool wasActive);
    // Any thread: at most one repaint of the live area waits in the queue,
    // however fast pictures come and however slow the user interface is.
    void ScheduleRepaint();
    void PlayShutterSound();
    // The camera set's news.
    void OnCameraLive(bool resume);
    void OnCamerasFailed(exam::CameraSetFailure failure);
    // The scale of the camera in use at `m`, from the session (which holds
    // the scale book).
    void UseScale(optics::Magnification m);
    void PlaceScaleCaption();
    void UpdateScaleCaption();
    void PlaceLightChoice(const QRect& band);
    void UpdateLightChoice();
    void ChooseLight(int mode);
    void DragTick();
    void ShowFailPanel();
    void ShutDownCameras();
    // A snapshot written to `path` (live or from the player): the session,
    // the gallery, the shutter.
    void KeepSnapshot(const std::string& path);

    exam::ExamWindowSetup setup_;
    session::ExamSession session_;
    QRect workArea_;
    QSize screenSize_;
    exam::ExamLayout layout_;

    exam::FrameStore frames_;
    std::atomic<bool> repaintPending_{false};
    bool fullScreen_ = false;
    std::vector<QWidget*> hiddenByFullScreen_;

    std::map<int, QWidget*> controls_;
    QLabel* titleBar_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* logo_ = nullptr;
    CLiveView* liveView_ = nullptr;
    CPictureEx* connecting_ = nullptr;
    CConectFailDlg* failPanel_ = nullptr;
    CExamGallery* gallery_ = nullptr;
    exam::SpotChoice* spot_ = nullptr;
    // The picture the operator took or chose last in this window: the one
    // a spot chosen names (none before the first).
    std::string spotTarget_;
    QMenu* magnificationMenu_ = nullptr;
    QLabel* scaleCaption_ = nullptr; // which scale is drawn: nominal or calibrated
    QSoundEffect* shutter_ = nullptr;
    QPixmap background_, bezel_;

    bool dragging_ = false;
    QPoint dragCursorStart_, dragWindowStart_;
    QTimer dragTimer_{this};    // 10
    QTimer creditsTimer_{this}; // 13
    QRadioButton* whiteLight_ = nullptr;
    QRadioButton* uvLight_ = nullptr;

    // After frames_: its cameras stop before the store goes.
    std::unique_ptr<exam::CameraSet> cameras_;
    // After cameras_: it goes before the recording it drives.
    std::unique_ptr<exam::RecordingControls> recording_;
};
