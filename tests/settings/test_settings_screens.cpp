// The settings window as the operator sees it, in all four languages:
// every text fits its control and no controls overlap; screenshots of each
// page (saved when MIRENDO_SCREENSHOT_DIR is set).
#include "records/PhotoFrame.h"
#include "report/PresetsFile.h"
#include "settings/DetectDetailsDlg.h"
#include "settings/OrganizationSetting.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_DatabaseDlg.h"
#include "settings/Setup_DetectDlg.h"
#include "settings/Setup_HairOffDlg.h"
#include "settings/Setup_ReportDlg.h"
#include "shell/Language.h"
#include "shell/ShippedPictures.h"
#include "shell/VelarixApp.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kShownCategory = 3; // sebaceous glands

struct Language {
    int index;
    const char* suffix;
    const char* organization;
};
constexpr Language kLanguages[] = {
    {0, "zh_hans", "海港头皮护理中心"},
    {1, "zh_hant", "海港頭皮護理中心"},
    {2, "en", "Harbor Hair & Scalp Clinic"},
    {3, "ko", "하버 두피 모발 클리닉"},
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.suffix;
}

void ExpectTidy(QWidget* parent, int language) {
    for (const std::string& problem : ControlLayoutProblems(parent))
        ADD_FAILURE() << "language " << language << ", " << parent->metaObject()->className()
                      << ": " << problem;
}

QString ShotName(const char* page, const Language& language) {
    return QStringLiteral("settings_%1_%2").arg(page, language.suffix);
}

class SettingsScreens : public ::testing::TestWithParam<Language> {};

} // namespace

TEST_P(SettingsScreens, EveryPageIsTidy) {
    const Language& language = GetParam();
    TestDataFolder data(language.index);
    ModalDriver boxes;
    shell::InstallShippedPictures(theApp.ProgramFolder);
    ASSERT_EQ(
        settings::SaveOrganizationName(report::PresetsFile::Prepared(theApp.ProgramFolder).Path(),
                                       language.organization),
        settings::OrganizationSave::Saved);

    CSetupDlg window;
    window.show();
    // The frame paints over the whole window by design: the controls are
    // the client area's.
    ExpectTidy(window.Client(), language.index);

    window.ChooseTab(CSetupDlg::IDC_TAB_DETECT);
    CSetup_DetectDlg* detect = window.DetectPage();
    detect->ChooseCategory(kShownCategory);
    detect->List()->selectRow(1);
    ASSERT_TRUE(detect->Picture()->ShowsPicture());
    ExpectTidy(detect, language.index);
    EXPECT_TRUE(SaveScreenshot(&window, ShotName("detect", language)));

    const records::KnowledgeRecord& entry = detect->Entries(kShownCategory)[1];
    CDetectDetailsDlg editor(CDetectDetailsDlg::kModify, kShownCategory, entry, detect);
    editor.show();
    ExpectTidy(editor.Client(), language.index);
    EXPECT_TRUE(SaveScreenshot(&editor, ShotName("entry_editor", language)));
    editor.reject();

    window.ChooseTab(CSetupDlg::IDC_TAB_HAIROFF);
    ExpectTidy(window.HairOffPage(), language.index);
    EXPECT_TRUE(SaveScreenshot(&window, ShotName("hairoff", language)));

    window.ChooseTab(CSetupDlg::IDC_TAB_REPORT);
    ExpectTidy(window.ReportPage(), language.index);
    EXPECT_EQ(window.ReportPage()->NameEdit()->text(), QString::fromUtf8(language.organization));
    EXPECT_TRUE(SaveScreenshot(&window, ShotName("report", language)));

    window.ChooseTab(CSetupDlg::IDC_TAB_DATABASE);
    CSetup_DatabaseDlg* database = window.DatabasePage();
    database->ServerField()->setText("postgresql://mirendo@clinic-server/mirendo");
    database->FolderField()->setText("/mnt/clinic");
    database->StationField()->setText("room-2");
    database->Status()->setText(GetLangText("IDS_DB_TEST_OK"));
    ExpectTidy(database, language.index);
    EXPECT_TRUE(SaveScreenshot(&window, ShotName("database", language)));
    EXPECT_TRUE(boxes.Tips().empty());
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, SettingsScreens, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.suffix); });
