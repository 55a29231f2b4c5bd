#include "settings/Setup_ReportDlg.h"

#include "report/PresetsFile.h"
#include "report/ReportPage.h"
#include "settings/OrganizationSetting.h"
#include "settings/SettingsPage.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/Text.h"
#include "shell/VelarixApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Layout of the page, dialog units. The name's edit is wider and taller
// than the classic 121 x 14 so that a clinic's full name shows whole in the
// label font; the save button stays centred below it.
const std::vector<ControlPlace> kLayout = {
    {CSetup_ReportDlg::IDC_NAME_LABEL, 91, 78, 202, 23, "IDS_INPUT_NAME"},
    {CSetup_ReportDlg::IDC_NAME, 304, 80, 230, 19},
    {CSetup_ReportDlg::IDC_SAVE, 375, 131, 89, 23, "IDS_SAVE"},
};

} // namespace

CSetup_ReportDlg::CSetup_ReportDlg(QWidget* parent) : QWidget(parent) {
    settings::SetUpSettingsPage(this);
    label_ = MakeRecordLabel(this, IDC_NAME_LABEL);
    name_ = MakeRecordEdit(this, IDC_NAME, false);
    save_ = MakeRecordButton(this, IDC_SAVE);
    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    ApplyControlTexts(this, kLayout);

    name_->setText(
        shell::Text(report::PresetsFile::Prepared(theApp.ProgramFolder).OrganizationName()));
    connect(save_, &QPushButton::clicked, this, &CSetup_ReportDlg::OnSave);
}

void CSetup_ReportDlg::OnSave() {
    const std::string presets = report::PresetsFile::Prepared(theApp.ProgramFolder).Path();
    switch (settings::SaveOrganizationName(presets, name_->text().trimmed().toStdString())) {
    case settings::OrganizationSave::Empty:
        ShowTip(GetLangText("IDS_DATA_NOT_NULL"));
        break;
    case settings::OrganizationSave::TooLong:
        // Every page header would read it cut: refused, the name stays typed.
        ShowTip(GetLangText("IDS_ORGANIZATION_TOO_LONG").arg(report::kOrganizationNameLimit));
        break;
    case settings::OrganizationSave::WriteFailed:
        // The write has logged why; the name stored before stays in effect.
        ShowTip(report::SaveFailedTip(presets));
        break;
    case settings::OrganizationSave::Saved:
        ShowSavedTip(report::SavedTipText(presets), presets);
        break;
    }
}
