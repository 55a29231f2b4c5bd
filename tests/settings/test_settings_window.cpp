// The settings window and its report settings page, driven through their
// controls against a real presets file in the test's data folder.
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "report/PageHeader.h"
#include "report/PresetsFile.h"
#include "report/ReportPage.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_DatabaseDlg.h"
#include "settings/Setup_DetectDlg.h"
#include "settings/Setup_HairOffDlg.h"
#include "settings/Setup_ReportDlg.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SettingsWindowTest : public DataFolderTest {
protected:
    std::string Presets() const { return report::PresetsFilePath(theApp.ProgramFolder); }
    std::string StoredName() const { return report::PresetsFile(Presets()).OrganizationName(); }

    ModalDriver boxes_;
};

void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

TEST_F(SettingsWindowTest, OpensOnTheKnowledgeBaseTabWithThePagesBelowTheStrip) {
    CSetupDlg window;
    window.show();
    EXPECT_EQ(window.windowTitle(), GetLangText("IDS_SETTINGS"));
    EXPECT_EQ(window.SelectedTab(), CSetupDlg::IDC_TAB_DETECT);
    struct Tab {
        int id;
        const char* key;
        QWidget* page;
    } tabs[] = {{CSetupDlg::IDC_TAB_DETECT, "IDS_SETUP_DETECT", window.DetectPage()},
                {CSetupDlg::IDC_TAB_HAIROFF, "IDS_SETUP_HAIROFF", window.HairOffPage()},
                {CSetupDlg::IDC_TAB_REPORT, "IDS_SETUP_REPORT", window.ReportPage()},
                {CSetupDlg::IDC_TAB_DATABASE, "IDS_SETUP_DATABASE", window.DatabasePage()}};
    int previousX = -1;
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.id);
        CGdipButton* button = window.Tab(tab.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), GetLangText(tab.key));
        // The strip shows 1197, 1196, 1195 from left to right.
        EXPECT_GT(button->x(), previousX);
        previousX = button->x();
        EXPECT_LE(button->geometry().bottom(), CSetupDlg::kStripHeight);
        EXPECT_EQ(button->ToggleState(), tab.id == CSetupDlg::IDC_TAB_DETECT);
        EXPECT_EQ(tab.page->isVisible(), tab.id == CSetupDlg::IDC_TAB_DETECT);
        // The pages fill the client area, inside the painted frame.
        const QSize client = window.Client()->size();
        EXPECT_EQ(tab.page->parentWidget(), window.Client());
        EXPECT_EQ(tab.page->geometry(), QRect(0, CSetupDlg::kStripHeight, client.width(),
                                              client.height() - CSetupDlg::kStripHeight));
    }
}

TEST_F(SettingsWindowTest, ATabShowsExactlyItsPageAndSwitchingSavesAndReloadsNothing) {
    CSetupDlg window;
    window.show();
    const std::string before = data_.ReadFile("PreSetting/Alopecia.dll");
    window.ReportPage()->NameEdit()->setText("Typed, not saved");
    window.HairOffPage()->Price(3)->setText("123");

    Click(window.Tab(CSetupDlg::IDC_TAB_REPORT));
    EXPECT_EQ(window.SelectedTab(), CSetupDlg::IDC_TAB_REPORT);
    EXPECT_TRUE(window.ReportPage()->isVisible());
    EXPECT_FALSE(window.DetectPage()->isVisible());
    EXPECT_FALSE(window.HairOffPage()->isVisible());
    EXPECT_TRUE(window.Tab(CSetupDlg::IDC_TAB_REPORT)->ToggleState());
    EXPECT_FALSE(window.Tab(CSetupDlg::IDC_TAB_DETECT)->ToggleState());

    Click(window.Tab(CSetupDlg::IDC_TAB_HAIROFF));
    EXPECT_TRUE(window.HairOffPage()->isVisible());
    EXPECT_FALSE(window.ReportPage()->isVisible());
    Click(window.Tab(CSetupDlg::IDC_TAB_DETECT));
    Click(window.Tab(CSetupDlg::IDC_TAB_REPORT));

    EXPECT_EQ(window.ReportPage()->NameEdit()->text(), "Typed, not saved");
    EXPECT_EQ(window.HairOffPage()->Price(3)->text(), "123");
    EXPECT_EQ(data_.ReadFile("PreSetting/Alopecia.dll"), before);
    EXPECT_TRUE(boxes_.Tips().empty());
}

TEST_F(SettingsWindowTest, OpeningWritesAMissingPresetsFileFromItsTemplate) {
    ASSERT_FALSE(platform::FileExists(Presets()));
    CSetupDlg window;
    EXPECT_TRUE(platform::IsRegularFile(Presets()));
    EXPECT_EQ(platform::ReadIniInt(Presets(), "WOMAN4", "PRICES", 0), 600000);
    EXPECT_EQ(window.ReportPage()->NameEdit()->text(), "");
}

TEST_F(SettingsWindowTest, ShowsTheStoredName) {
    data_.WriteFile("PreSetting/Alopecia.dll", "[Organization]\r\nName=Harbor Hair Clinic\r\n");
    CSetupDlg window;
    EXPECT_EQ(window.ReportPage()->NameEdit()->text(), "Harbor Hair Clinic");
}

TEST_F(SettingsWindowTest, TheNameIsStoredWithoutItsSurroundingBlanks) {
    CSetupDlg window;
    window.show();
    window.ChooseTab(CSetupDlg::IDC_TAB_REPORT);
    QTest::keyClicks(window.ReportPage()->NameEdit(), "  Harbor Hair Clinic   ");
    Click(window.ReportPage()->SaveButton());
    EXPECT_EQ(boxes_.Tips(), std::vector<QString>{report::SavedTipText(Presets())});
    EXPECT_EQ(StoredName(), "Harbor Hair Clinic");
    // The rest of the file is the template's still.
    EXPECT_EQ(platform::ReadIniInt(Presets(), "MAN1", "NEED_HAIRS", 0), 500);
}

TEST_F(SettingsWindowTest, OnlyBlanksAreRefusedAndTheStoredNameStays) {
    CSetupDlg window;
    window.ReportPage()->NameEdit()->setText("Harbor Hair Clinic");
    window.ReportPage()->OnSave();
    const std::string stored = data_.ReadFile("PreSetting/Alopecia.dll");
    for (const char* blanks : {"", "   ", "\t \t", "\u3000"}) {
        window.ReportPage()->NameEdit()->setText(QString::fromUtf8(blanks));
        window.ReportPage()->OnSave();
    }
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{
                                 report::SavedTipText(Presets()), GetLangText("IDS_DATA_NOT_NULL"),
                                 GetLangText("IDS_DATA_NOT_NULL"), GetLangText("IDS_DATA_NOT_NULL"),
                                 GetLangText("IDS_DATA_NOT_NULL")}));
    EXPECT_EQ(data_.ReadFile("PreSetting/Alopecia.dll"), stored);
    EXPECT_EQ(StoredName(), "Harbor Hair Clinic");
}

TEST_F(SettingsWindowTest, ANameThatCannotBeWrittenIsReportedAsAFailure) {
    // A folder where the presets file should be: nothing can be written.
    ASSERT_TRUE(platform::MakeDirectories(data_.File("PreSetting/Alopecia.dll")));
    CSetupDlg window;
    window.ReportPage()->NameEdit()->setText("Harbor Hair Clinic");
    window.ReportPage()->OnSave();
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], report::SaveFailedTip(Presets()));
    EXPECT_NE(boxes_.Tips()[0], GetLangText("IDS_SAVE_SUCCESS"));
    EXPECT_TRUE(platform::IsDirectory(data_.File("PreSetting/Alopecia.dll")));
}

// Every page header reads at most 999 bytes of the name: a longer one is
// refused with its tip and left as typed, and the stored name stays.
TEST_F(SettingsWindowTest, ANameTheHeadersWouldShowCutIsRefused) {
    CSetupDlg window;
    window.ReportPage()->NameEdit()->setText("Harbor Hair Clinic");
    window.ReportPage()->OnSave();
    const std::string stored = data_.ReadFile("PreSetting/Alopecia.dll");
    const QString tooLong(334, QChar(0x9986)); // 1002 bytes in UTF-8
    window.ReportPage()->NameEdit()->setText(tooLong);
    window.ReportPage()->OnSave();
    ASSERT_EQ(boxes_.Tips().size(), 2u);
    EXPECT_EQ(boxes_.Tips()[1], GetLangText("IDS_ORGANIZATION_TOO_LONG").arg(999));
    EXPECT_EQ(window.ReportPage()->NameEdit()->text(), tooLong);
    EXPECT_EQ(data_.ReadFile("PreSetting/Alopecia.dll"), stored);
    EXPECT_EQ(StoredName(), "Harbor Hair Clinic");
}

TEST_F(SettingsWindowTest, EnterAndEscapeLeaveTheWindowOpen) {
    CSetupDlg window;
    window.show();
    window.ChooseTab(CSetupDlg::IDC_TAB_REPORT);
    window.ReportPage()->NameEdit()->setFocus();
    QTest::keyClick(window.ReportPage()->NameEdit(), Qt::Key_Escape);
    QTest::keyClick(window.ReportPage()->NameEdit(), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(boxes_.Tips().empty());
}
