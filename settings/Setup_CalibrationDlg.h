#pragma once
// The calibration page: the settings window's tab and the calibration
// window (CCalibrationDlg, which the examination window opens) show it.
// The operator makes a calibration from a snapshot of a stage micrometer:
// the camera, the magnification, the slide's division (a preset or typed),
// a picture of the customer folder or the examination's selected picture;
// the lines found are drawn over the picture to be accepted or rejected (a
// result more than 15 % from the nominal scale asks first; a picture
// without a scale gets a tip and nothing is stored). Below, the stored
// calibrations of every camera and magnification (date, pixels per
// millimetre with their 95 % interval, lines), their pictures, and their
// deletion.

#include "optics/CalibrationStore.h"
#include "settings/CalibrationMaking.h"

#include <QWidget>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

class CMyListCtrl;
class QComboBox;
class QLabel;
class QPushButton;

namespace report {
class PictureView;
}

namespace settings {

// Where the page is opened from.
struct CalibrationContext {
    // The store the calibrations go to; it must outlive the page.
    optics::CalibrationStore* store = nullptr;
    // The cameras a calibration can be made for, the first chosen; empty:
    // none known (then none can be made).
    std::vector<std::string> cameras;
    // Only the first camera (the examination's camera in use).
    bool cameraFixed = false;
    optics::Magnification magnification = optics::Magnification::X50;
    // Where the picture dialog opens (empty: the pictures folder) and the
    // examination's selected picture (empty: none).
    std::string pictureFolder;
    std::string selectedPicture;
};

// The cameras the settings window offers: `lastCamera` (the one the last
// examination used; may be empty) and those with stored calibrations,
// each once.
std::vector<std::string> KnownCameras(const std::string& lastCamera,
                                      const optics::CalibrationStore& store);

// The settings window's page: the known cameras (Setup.ini's last camera
// first), 50X, the pictures below the data folder.
CalibrationContext SettingsCalibrationContext(optics::CalibrationStore& store);

} // namespace settings

class CSetup_CalibrationDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_STEPS = 1270,
        IDC_CAMERA_LABEL = 1271,
        IDC_CAMERA = 1272,
        IDC_MAGNIFICATION_LABEL = 1273,
        IDC_MAGNIFICATION = 1274,
        IDC_DIVISION_LABEL = 1275,
        IDC_DIVISION = 1276,
        IDC_CHOOSE_PICTURE = 1277,
        IDC_SELECTED_PICTURE = 1278,
        IDC_RESULT = 1279,
        IDC_ACCEPT = 1280,
        IDC_REJECT = 1281,
        IDC_PICTURE = 1282,
        IDC_PICTURE_CAPTION = 1283,
        IDC_STORED_LABEL = 1284,
        IDC_STORED = 1285,
        IDC_DELETE = 1286,
    };

    explicit CSetup_CalibrationDlg(settings::CalibrationContext context, QWidget* parent = nullptr);
    ~CSetup_CalibrationDlg() override;

    // The picture at `path` is measured with the division and magnification
    // chosen; false (after its tip) when it cannot be read or holds no
    // scale.
    bool UsePicture(const std::string& path);
    // Measures the picture in use again (after a change of division or
    // magnification); false as UsePicture.
    bool Measure();
    // Stores what was measured (asking first when it lies more than 15 %
    // from the nominal); false when nothing was stored.
    bool Accept();
    // Drops what was measured.
    void Reject();
    // Deletes the selected stored calibration after asking; false when
    // nothing was deleted.
    bool DeleteSelected();
    // The buttons: the picture dialog, the selected picture.
    void OnChoosePicture();
    void OnSelectedPicture();

    const settings::CalibrationAttempt& Attempt() const { return attempt_; }
    QString ResultText() const;
    QString PictureCaption() const;
    // What the picture frame shows (the picture with the lines found, or a
    // stored calibration's picture).
    const cv::Mat& Shown() const { return shown_; }
    QComboBox* CameraBox() const { return camera_; }
    QComboBox* MagnificationBox() const { return magnification_; }
    QComboBox* DivisionBox() const { return division_; }
    CMyListCtrl* StoredList() const { return stored_; }
    // The stored calibration of a row of the list.
    const optics::Calibration* StoredAt(int row) const;

signals:
    // A calibration was stored or deleted.
    void calibrationsChanged();

private:
    void FillStored();
    void ShowStored(int row);
    void ShowPicture(const cv::Mat& picture, const QString& caption);
    void SetResult(const QString& text, bool warning);
    std::string ChosenCamera() const;

    settings::CalibrationContext context_;
    std::string picturePath_;
    cv::Mat picture_;
    cv::Mat shown_;
    settings::CalibrationAttempt attempt_;
    std::vector<optics::Calibration> rows_;

    QComboBox* camera_ = nullptr;
    QComboBox* magnification_ = nullptr;
    QComboBox* division_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* reject_ = nullptr;
    report::PictureView* frame_ = nullptr;
    QLabel* caption_ = nullptr;
    CMyListCtrl* stored_ = nullptr;
};
