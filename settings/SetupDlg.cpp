#include "settings/SetupDlg.h"

#include "records/RecordWidgets.h"
#include "settings/Setup_DetectDlg.h"
#include "settings/Setup_HairOffDlg.h"
#include "settings/Setup_ReportDlg.h"
#include "settings/TabButton.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

namespace {

// Layout of the window, dialog units; the strip shows 1197, 1196 and 1195
// from left to right.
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
};
constexpr int kTabY = 0, kTabWidth = 94, kTabHeight = 20;

} // namespace

CSetupDlg::CSetupDlg(QWidget* parent) : QDialog(parent) {
    SetUpRecordWindow(this, kWidth, kHeight);
    setWindowTitle(GetLangText("IDS_SETTINGS"));

    for (const TabPlace& place : kTabs) {
        auto* tab = new TabButton(this);
        TagControl(tab, place.id);
        PlaceControl(tab, place.x, kTabY, kTabWidth, kTabHeight);
        tab->setText(GetLangText(place.key));
        const int id = place.id;
        connect(tab, &TabButton::clicked, this, [this, id] { ChooseTab(id); });
        tabs_[id] = tab;
    }

    hairOffPage_ = new CSetup_HairOffDlg(this);
    detectPage_ = new CSetup_DetectDlg(this);
    reportPage_ = new CSetup_ReportDlg(this);
    pages_ = {{IDC_TAB_HAIROFF, hairOffPage_},
              {IDC_TAB_DETECT, detectPage_},
              {IDC_TAB_REPORT, reportPage_}};
    const QRect client = rect();
    for (auto& [id, page] : pages_)
        page->setGeometry(client.left(), client.top() + kStripHeight, client.width(),
                          client.height() - kStripHeight);
    for (auto& [id, tab] : tabs_)
        tab->setFont(theApp.LabelFont);
    ChooseTab(IDC_TAB_DETECT);
}

CSetupDlg::~CSetupDlg() = default;

void CSetupDlg::ChooseTab(int tabId) {
    if (!tabs_.count(tabId))
        return;
    for (auto& [id, tab] : tabs_)
        tab->SetSelected(false);
    for (auto& [id, page] : pages_)
        page->hide();
    tabs_[tabId]->SetSelected(true);
    pages_[tabId]->show();
    selectedTab_ = tabId;
}

TabButton* CSetupDlg::Tab(int tabId) const {
    auto it = tabs_.find(tabId);
    return it == tabs_.end() ? nullptr : it->second;
}

QWidget* CSetupDlg::Page(int tabId) const {
    auto it = pages_.find(tabId);
    return it == pages_.end() ? nullptr : it->second;
}
