#include "settings/SetupDlg.h"

#include "resources/ResourceTable.h"
#include "settings/Setup_CalibrationDlg.h"
#include "settings/Setup_CameraDlg.h"
#include "settings/Setup_DatabaseDlg.h"
#include "settings/Setup_DetectDlg.h"
#include "settings/Setup_HairOffDlg.h"
#include "settings/Setup_ReportDlg.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

namespace {

// Layout of the window, dialog units; the strip shows 1197, 1196, 1195,
// 1198, 1285 and 1199 from left to right.
constexpr int kWidth = 767;
constexpr int kHeight = 488;
struct TabPlace {
    int id;
    const char* key;
    int x;
};
constexpr TabPlace kTabs[] = {
    {CSetupDlg::IDC_TAB_DETECT, "IDS_SETUP_DETECT", 7},
    {CSetupDlg::IDC_TAB_HAIROFF, "IDS_SETUP_HAIROFF", 102},
    {CSetupDlg::IDC_TAB_REPORT, "IDS_SETUP_REPORT", 197},
    {CSetupDlg::IDC_TAB_DATABASE, "IDS_SETUP_DATABASE", 292},
    {CSetupDlg::IDC_TAB_CAMERA, "IDS_SETUP_CAMERA", 387},
    {CSetupDlg::IDC_TAB_CALIBRATION, "IDS_SETUP_CALIBRATION", 482},
};
constexpr int kTabY = 0, kTabWidth = 94, kTabHeight = 20;
constexpr int kTabCaptionHeight = 16; // pixels (English a fifth taller)

} // namespace

CSetupDlg::CSetupDlg(QWidget* parent, settings::CameraLink* cameras,
                     optics::CalibrationStore* calibrations)
    : CSkinnedDialogFrame(parent) {
    SetUpRecordWindow(this, kWidth, kHeight);
    setWindowTitle(GetLangText("IDS_SETTINGS"));

    for (const TabPlace& place : kTabs) {
        if (place.id == IDC_TAB_CAMERA && !cameras)
            continue;
        auto* tab = new CGdipButton(Client());
        TagControl(tab, place.id);
        tab->SetPictures(kResTabSkin, kResTabSelectedSkin);
        PlaceControl(tab, place.x, kTabY, kTabWidth, kTabHeight);
        tab->SetCaption(GetLangText(place.key), theApp.LanguageIndex, 0, kTabCaptionHeight,
                        CGdipButton::Align::Centre);
        const int id = place.id;
        connect(tab, &CGdipButton::clicked, this, [this, id] { ChooseTab(id); });
        tabs_[id] = tab;
    }

    hairOffPage_ = new CSetup_HairOffDlg(Client());
    detectPage_ = new CSetup_DetectDlg(Client());
    reportPage_ = new CSetup_ReportDlg(Client());
    databasePage_ = new CSetup_DatabaseDlg(Client());
    if (!calibrations) {
        ownCalibrations_ = std::make_unique<optics::CalibrationStore>(theApp.ProgramFolder);
        (void)ownCalibrations_->Load(); // an unreadable table is logged; none are shown
        calibrations = ownCalibrations_.get();
    }
    calibrationPage_ =
        new CSetup_CalibrationDlg(settings::SettingsCalibrationContext(*calibrations), Client());
    pages_ = {{IDC_TAB_HAIROFF, hairOffPage_},
              {IDC_TAB_DETECT, detectPage_},
              {IDC_TAB_REPORT, reportPage_},
              {IDC_TAB_DATABASE, databasePage_},
              {IDC_TAB_CALIBRATION, calibrationPage_}};
    if (cameras) {
        cameraPage_ = new CSetup_CameraDlg(*cameras, Client());
        pages_[IDC_TAB_CAMERA] = cameraPage_;
    }
    const QRect client = Client()->rect();
    for (auto& [id, page] : pages_)
        page->setGeometry(client.left(), client.top() + kStripHeight, client.width(),
                          client.height() - kStripHeight);
    ChooseTab(IDC_TAB_DETECT);
}

CSetupDlg::~CSetupDlg() = default;

void CSetupDlg::ChooseTab(int tabId) {
    if (!tabs_.count(tabId))
        return;
    for (auto& [id, tab] : tabs_)
        tab->SetToggleState(false);
    for (auto& [id, page] : pages_)
        page->hide();
    tabs_[tabId]->SetToggleState(true);
    pages_[tabId]->show();
    selectedTab_ = tabId;
}

CGdipButton* CSetupDlg::Tab(int tabId) const {
    auto it = tabs_.find(tabId);
    return it == tabs_.end() ? nullptr : it->second;
}

QWidget* CSetupDlg::Page(int tabId) const {
    auto it = pages_.find(tabId);
    return it == pages_.end() ? nullptr : it->second;
}
