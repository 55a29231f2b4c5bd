// What the settings window saves, as the windows opened afterwards show
// it: the organization name in a report page's header, a price in the
// hair-loss window.
#include "report/PageHeaderControls.h"
#include "report/PresetsFile.h"
#include "report/ReportPage.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_HairOffDlg.h"
#include "settings/Setup_ReportDlg.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairOffDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SettingsAndReportWindowsTest : public ToolTest {};

} // namespace

TEST_F(SettingsAndReportWindowsTest, AReportWindowOpenedAfterwardsShowsTheNewName) {
    auto before = std::make_unique<CHairOffDlg>(*session_);
    ASSERT_EQ(before->Header().Organization()->text(), "");
    {
        CSetupDlg settings;
        settings.ReportPage()->NameEdit()->setText("  Harbor Hair & Scalp Clinic ");
        settings.ReportPage()->OnSave();
    }
    EXPECT_EQ(Tips(1), std::vector<QString>{report::SavedTipText(
                           report::PresetsFile::Prepared(theApp.ProgramFolder).Path())});
    CHairOffDlg after(*session_);
    EXPECT_EQ(after.Header().Organization()->text(), "Harbor Hair & Scalp Clinic");
    // A window that was open already keeps the name it read.
    EXPECT_EQ(before->Header().Organization()->text(), "");
}

TEST_F(SettingsAndReportWindowsTest, APriceSavedIsShownByTheHairLossWindow) {
    {
        CSetupDlg settings;
        CSetup_HairOffDlg* presets = settings.HairOffPage();
        presets->Price(5)->setText("650000");
        presets->Causes(5)->setPlainText("Crown and front thinning meet.");
        presets->OnSave();
    }
    CHairOffDlg window(*session_);
    window.show();
    ASSERT_TRUE(window.ChooseAt(window.PatternRect(5).center()));
    EXPECT_EQ(window.Field(CHairOffDlg::IDC_TYPE)->text(), GetLangText("IDS_MAN5"));
    EXPECT_EQ(window.Field(CHairOffDlg::IDC_PRICE)->text(), "650000");
    EXPECT_EQ(window.Field(CHairOffDlg::IDC_HAIRS)->text(), "5000");
    EXPECT_EQ(window.Causes()->toPlainText(), "Crown and front thinning meet.");
    // Another type keeps the template's price.
    ASSERT_TRUE(window.ChooseAt(window.PatternRect(6).center()));
    EXPECT_EQ(window.Field(CHairOffDlg::IDC_PRICE)->text(), "200000");
}
