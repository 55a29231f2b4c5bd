#pragma once

#include "skin/SkinnedDialogFrame.h"

#include <map>
#include <memory>

namespace optics {
class CalibrationStore;
}
namespace settings {
class CameraLink;
}

class CSetup_CalibrationDlg;
class CSetup_CameraDlg;
class CSetup_DatabaseDlg;
class CSetup_DetectDlg;
class CSetup_HairOffDlg;
class CSetup_ReportDlg;
class CGdipButton;

// The settings window: a strip of tabs over its pages (knowledge base,
// hair-loss presets, report settings, where the records are kept, and,
// given the cameras, the cameras' addresses and format). Switching tabs
// only shows the chosen page; nothing is saved or reloaded. The chosen tab shows the lit tab
// picture (the tab button's toggle state, written by the window only).
class CSetupDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TAB_REPORT = 1195,
        IDC_TAB_HAIROFF = 1196,
        IDC_TAB_DETECT = 1197,
        IDC_TAB_DATABASE = 1198,
        IDC_TAB_CALIBRATION = 1199,
        IDC_TAB_CAMERA = 1285,
    };
    static constexpr int kStripHeight = 50; // pixels above the pages, in the client area

    // With `cameras` (which outlives the window) the window has a camera
    // page; the program always gives them. `calibrations`: the program's
    // stored calibrations (it must outlive the window); none: the window
    // reads the data folder's own.
    explicit CSetupDlg(QWidget* parent = nullptr, settings::CameraLink* cameras = nullptr,
                       optics::CalibrationStore* calibrations = nullptr);
    ~CSetupDlg() override;

    void ChooseTab(int tabId);
    int SelectedTab() const { return selectedTab_; }

    CGdipButton* Tab(int tabId) const;
    QWidget* Page(int tabId) const;
    CSetup_ReportDlg* ReportPage() const { return reportPage_; }
    CSetup_HairOffDlg* HairOffPage() const { return hairOffPage_; }
    CSetup_DetectDlg* DetectPage() const { return detectPage_; }
    CSetup_DatabaseDlg* DatabasePage() const { return databasePage_; }
    CSetup_CalibrationDlg* CalibrationPage() const { return calibrationPage_; }
    CSetup_CameraDlg* CameraPage() const { return cameraPage_; }

private:
    std::map<int, CGdipButton*> tabs_;
    std::map<int, QWidget*> pages_;
    CSetup_ReportDlg* reportPage_ = nullptr;
    CSetup_HairOffDlg* hairOffPage_ = nullptr;
    CSetup_DetectDlg* detectPage_ = nullptr;
    CSetup_DatabaseDlg* databasePage_ = nullptr;
    std::unique_ptr<optics::CalibrationStore> ownCalibrations_;
    CSetup_CalibrationDlg* calibrationPage_ = nullptr;
    CSetup_CameraDlg* cameraPage_ = nullptr;
    int selectedTab_ = 0;
};
