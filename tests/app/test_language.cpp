#include "app/StartPageDlg.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "report/PrintReportPage.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest.h>

namespace {

void WriteLanguageFile(const TestDataFolder& data, const char* name, const std::string& body) {
    data.WriteFile(platform::JoinPath("Language", name), "[Setting]\n" + body);
}

} // namespace

TEST(LangText, LineBreaksMissingKeysAndMissingFile) {
    TestDataFolder data(2);
    WriteLanguageFile(data, "English.ini",
                      "TWO_LINES=first\\nsecond\nTRAILING=end\\\nPLAIN=Hello, world\n");
    EXPECT_EQ(GetLangText("TWO_LINES"), "first\nsecond");
    EXPECT_EQ(GetLangText("TRAILING"), "end\\");
    EXPECT_EQ(GetLangText("plain"), "Hello, world");
    EXPECT_EQ(GetLangText("IDS_NO_SUCH_KEY"), "Not found");
    theApp.LanguageFile = data.File("Language/none.ini");
    EXPECT_EQ(GetLangText("PLAIN"), "Not found");
}

TEST(LangText, AtMost999BytesThenLineBreaks) {
    TestDataFolder data(2);
    // 1001 bytes: cut to 999 first, so "yz" is lost and the line break kept.
    WriteLanguageFile(data, "English.ini", "LONG=" + std::string(997, 'x') + "\\nyz\n");
    EXPECT_EQ(GetLangText("LONG"), QString(997, 'x') + "\n");
}

TEST(LangText, AChangedFileTakesEffectAtTheNextLookup) {
    TestDataFolder data(2);
    WriteLanguageFile(data, "English.ini", "IDS_OK=OK\n");
    EXPECT_EQ(GetLangText("IDS_OK"), "OK");
    {
        std::ofstream f(data.File("Language/English.ini"), std::ios::trunc);
        f << "[Setting]\nIDS_OK=Go\n";
    }
    EXPECT_EQ(GetLangText("IDS_OK"), "Go");
}

TEST(LanguageFolder, FilledFromTheShippedFilesOnlyWhenMissing) {
    TestDataFolder data(2);
    for (int i = 0; i < kLanguageCount; ++i)
        EXPECT_TRUE(platform::IsRegularFile(LanguageFilePath(i))) << i;
    // An operator's edit and a deletion both survive the next start.
    WriteLanguageFile(data, "English.ini", "IDS_OK=Edited\n");
    ::unlink(LanguageFilePath(3).c_str());
    theApp.PrepareProgramFolder(data.Path());
    EXPECT_EQ(GetLangText("IDS_OK"), "Edited");
    EXPECT_FALSE(platform::IsRegularFile(LanguageFilePath(3)));
}

// After an update, every installed file gains the keys it lacks from the
// shipped file of its language, appended; every line the operator edited
// or added stays as it was.
TEST(LanguageFolder, InstalledFilesGainTheKeysTheyLackAndKeepTheirEdits) {
    TestDataFolder data(2);
    const std::string edited = "[Setting]\r\n"
                               "; our own wording\r\n"
                               "IDS_OK=Go ahead\r\n"
                               "OUR_KEY=kept as it is\r\n";
    data.WriteFile("Language/English.ini", edited);
    // An older Korean file: the shipped one without its newest key.
    QFile shippedKorean(":/lang/Korean.ini");
    ASSERT_TRUE(shippedKorean.open(QIODevice::ReadOnly));
    std::string older;
    for (const QByteArray& line : shippedKorean.readAll().split('\n'))
        if (!line.startsWith("IDS_SNAP_SAVE_FAILED=") && !line.startsWith("IDS_WARN_CATCH=") &&
            !line.isEmpty())
            older += line.toStdString() + "\n";
    data.WriteFile("Language/Korean.ini", older);

    theApp.PrepareProgramFolder(data.Path());

    const std::string english = data.ReadFile("Language/English.ini");
    EXPECT_EQ(english.substr(0, edited.size()), edited) << "the operator's lines changed";
    EXPECT_EQ(GetLangText("IDS_OK"), "Go ahead");
    EXPECT_EQ(GetLangText("OUR_KEY"), "kept as it is");
    EXPECT_EQ(GetLangTextUtf8("IDS_SNAP_SAVE_FAILED"),
              "The snapshot could not be saved to the customer's folder.");
    // The appended lines end as the file's own lines do.
    const std::string appended = english.substr(edited.size());
    ASSERT_FALSE(appended.empty());
    for (size_t at = appended.find('\n'); at != std::string::npos; at = appended.find('\n', at + 1))
        EXPECT_TRUE(at > 0 && appended[at - 1] == '\r') << "a line end without CR at " << at;
    // Every shipped key is there, once.
    QFile shippedEnglish(":/lang/English.ini");
    ASSERT_TRUE(shippedEnglish.open(QIODevice::ReadOnly));
    for (const QByteArray& line : shippedEnglish.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq <= 0 || line.startsWith(';'))
            continue;
        const std::string key = line.left(eq).toStdString();
        EXPECT_NE(GetLangTextUtf8(key), "Not found") << key;
        const std::string entry = "\n" + key + "=";
        EXPECT_EQ(english.find(entry, english.find(entry) + 1), std::string::npos) << key;
    }
    theApp.LanguageFile = LanguageFilePath(3);
    EXPECT_EQ(data.ReadFile("Language/Korean.ini").substr(0, older.size()), older);
    EXPECT_NE(GetLangTextUtf8("IDS_SNAP_SAVE_FAILED"), "Not found");
    // A text ending in a blank keeps it.
    EXPECT_EQ(GetLangTextUtf8("IDS_WARN_CATCH"), "데이터베이스 오류: ");

    // Nothing lacking: the next start leaves the files as they are.
    theApp.PrepareProgramFolder(data.Path());
    EXPECT_EQ(data.ReadFile("Language/English.ini"), english);
}

// What the start page makes of the index saved in Setup.ini.
struct ResolutionCase {
    const char* name;
    const char* setupIni; // nullptr: no Setup.ini
    const char* locale;   // LANG
    int index;
    const char* file;
    const char* firstFace;
    int titleHeight;
};

class LanguageResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(LanguageResolution, FromSetupIni) {
    const ResolutionCase& c = GetParam();
    TestDataFolder data(kLeaveLanguageUnset);
    ::unlink(theApp.SetupIniPath().c_str());
    if (c.setupIni)
        data.WriteFile("Setup.ini", c.setupIni);
    ScopedLocale locale(c.locale);
    ModalDriver boxes;
    CStartPageDlg page;
    EXPECT_EQ(theApp.LanguageIndex, c.index);
    EXPECT_EQ(page.LanguageList()->currentIndex(), c.index);
    EXPECT_EQ(theApp.LanguageFile, data.File(std::string("Language/") + c.file));
    EXPECT_EQ(theApp.TitleFont.families().value(0), QString::fromUtf8(c.firstFace));
    EXPECT_EQ(theApp.TitleFont.pixelSize(), c.titleHeight);
    EXPECT_TRUE(boxes.Tips().empty());
    // Reading the index never writes Setup.ini.
    EXPECT_EQ(platform::FileExists(theApp.SetupIniPath()), c.setupIni != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageResolution,
    ::testing::Values(
        // No language kept yet: the locale's.
        ResolutionCase{"NoSetupIniChinese", nullptr, "zh_CN.UTF-8", 0, "简体中文.ini", "幼圆", 36},
        ResolutionCase{"NoSetupIniTaiwan", nullptr, "zh_TW.UTF-8", 1, "繁體中文.ini", "幼圆", 36},
        ResolutionCase{"NoSetupIniKorean", nullptr, "ko_KR.UTF-8", 3, "Korean.ini", "Batang", 36},
        ResolutionCase{"NoSetupIniGerman", nullptr, "de_DE.UTF-8", 2, "English.ini", "微软雅黑",
                       43},
        ResolutionCase{"NoSetupIniNoLocale", nullptr, nullptr, 2, "English.ini", "微软雅黑", 43},
        ResolutionCase{"NoSetupSection", "[other]\nx=1\n", "zh_HK.UTF-8", 1, "繁體中文.ini", "幼圆",
                       36},
        ResolutionCase{"NoLanguageKey", "[camera]\nwifi_address=127.0.9.9\n", "ko_KR.UTF-8", 3,
                       "Korean.ini", "Batang", 36},
        // A kept choice, whatever the locale says.
        ResolutionCase{"Zero", "[setup]\nlanguage=0\n", "ko_KR.UTF-8", 0, "简体中文.ini", "幼圆",
                       36},
        ResolutionCase{"One", "[setup]\nlanguage=1\n", "en_US.UTF-8", 1, "繁體中文.ini", "幼圆",
                       36},
        ResolutionCase{"Two", "[setup]\nlanguage=2\n", "zh_CN.UTF-8", 2, "English.ini", "微软雅黑",
                       43},
        ResolutionCase{"Three", "[setup]\nlanguage=3\n", "zh_TW.UTF-8", 3, "Korean.ini", "Batang",
                       36},
        ResolutionCase{"UpperCaseNames", "[SETUP]\nLanguage=3\n", nullptr, 3, "Korean.ini",
                       "Batang", 36},
        ResolutionCase{"AboveRange", "[setup]\nlanguage=4\n", "ko_KR.UTF-8", -1, "English.ini",
                       "幼圆", 36},
        ResolutionCase{"BelowRange", "[setup]\nlanguage=-1\n", "ko_KR.UTF-8", -1, "English.ini",
                       "幼圆", 36}));

// The first start keeps the locale's language in Setup.ini; the next start
// keeps it even when the locale has changed, until one is picked.
TEST(LanguageResolution, TheFirstStartKeepsTheLocalesLanguage) {
    TestDataFolder data(kLeaveLanguageUnset);
    {
        ScopedLocale locale("ko_KR.UTF-8");
        EXPECT_FALSE(HasSavedLanguage());
        KeepFirstStartLanguage();
        EXPECT_TRUE(HasSavedLanguage());
        EXPECT_EQ(platform::ReadIniInt(theApp.SetupIniPath(), "setup", "language", -9), 3);
        // The camera keys beside it stay.
        EXPECT_EQ(platform::ReadIniString(theApp.SetupIniPath(), "camera", "wifi_address", "", 64),
                  kUnusedLoopbackCamera);
    }
    ScopedLocale later("zh_TW.UTF-8");
    KeepFirstStartLanguage();
    ModalDriver boxes;
    CStartPageDlg page;
    EXPECT_EQ(theApp.LanguageIndex, 3);
    page.SetLanguage(1);
    KeepFirstStartLanguage();
    EXPECT_EQ(ReadSavedLanguageIndex(), 1);
}

TEST(LanguageResolution, NoSelectionShowsNoMessageEvenWithoutTheEnglishFile) {
    TestDataFolder data(kLeaveLanguageUnset);
    data.WriteFile("Setup.ini", "[setup]\nlanguage=7\n");
    ::unlink(LanguageFilePath(2).c_str());
    ModalDriver boxes;
    CStartPageDlg page;
    EXPECT_EQ(theApp.LanguageIndex, -1);
    EXPECT_TRUE(boxes.Tips().empty());
    EXPECT_EQ(page.Button(CStartPageDlg::IDC_MEMBER)->text(), "Not found");
}

TEST(LanguageResolution, MissingFileMessagesOncePerChoice) {
    TestDataFolder data(kLeaveLanguageUnset);
    ModalDriver boxes;
    CStartPageDlg page;
    const char* expected[] = {"所选语言包丢失，请重新安装本程序！",
                              "所選語言包丟失，請重新安裝本程序！",
                              "Language packs is missing, Please reinstall the Program!",
                              "선택한 언어 팩이 없습니다. 프로그램을 다시 설치해 주십시오!"};
    for (int i = 0; i < kLanguageCount; ++i) {
        SCOPED_TRACE(i);
        ::unlink(LanguageFilePath(i).c_str());
        size_t before = boxes.Tips().size();
        page.SetLanguage(i);
        ASSERT_EQ(boxes.Tips().size(), before + 1);
        EXPECT_EQ(boxes.Tips().back(), QString::fromUtf8(expected[i]));
        EXPECT_EQ(page.Title()->text(), "Not found");
    }
}

TEST(LanguageList, OffersTheFourLanguagesInOrder) {
    TestDataFolder data(kLeaveLanguageUnset);
    ModalDriver boxes;
    CStartPageDlg page;
    QStringList names;
    for (int i = 0; i < page.LanguageList()->count(); ++i)
        names << page.LanguageList()->itemText(i);
    EXPECT_EQ(names, (QStringList{"简体中文", "繁體中文", "English", "한국어"}));
}

TEST(LanguageChoice, RecaptionsAtOnceAndPersists) {
    TestDataFolder data(kLeaveLanguageUnset);
    ::unlink(theApp.SetupIniPath().c_str());
    WriteLanguageFile(data, "Korean.ini",
                      "IDS_APP_NAME=모발 분석\nIDS_MEMBER_MANAGE=고객\nIDS_CLOSE=종료\n");
    ModalDriver boxes;
    CStartPageDlg page;
    EXPECT_FALSE(platform::FileExists(theApp.SetupIniPath()));
    page.LanguageList()->setCurrentIndex(3);
    emit page.LanguageList()->activated(3);
    EXPECT_EQ(theApp.LanguageIndex, 3);
    EXPECT_EQ(page.Title()->text(), "모발 분석");
    EXPECT_EQ(page.windowTitle(), "모발 분석");
    EXPECT_EQ(page.Button(CStartPageDlg::IDC_MEMBER)->text(), "고객");
    EXPECT_EQ(page.Button(CStartPageDlg::IDC_CLOSE)->text(), "종료");
    EXPECT_EQ(page.Button(CStartPageDlg::IDC_PRODUCT)->text(), "Not found");
    EXPECT_EQ(platform::ReadIniInt(theApp.SetupIniPath(), "setup", "language", -9), 3);
    EXPECT_TRUE(theApp.BoxFont.underline());
    // The next start comes up in Korean.
    CStartPageDlg again;
    EXPECT_EQ(theApp.LanguageIndex, 3);
    EXPECT_EQ(again.Title()->text(), "모발 분석");
}

TEST(LanguageChoice, AnUnwritableSetupIniHoldsForThisRunOnly) {
    TestDataFolder data(kLeaveLanguageUnset);
    ::unlink(theApp.SetupIniPath().c_str());
    EXPECT_TRUE(
        platform::MakeDirectory(theApp.SetupIniPath())); // a folder in its place cannot be replaced
    ModalDriver boxes;
    CStartPageDlg page;
    page.SetLanguage(2);
    EXPECT_EQ(theApp.LanguageIndex, 2);
    EXPECT_TRUE(boxes.Tips().empty());
}

struct FontCase {
    const char* name;
    int index;
    int programLanguage;
    const char* face;
    int title, report, label, box;
    bool underlined;
};

class SharedFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(SharedFonts, FollowTheTable) {
    const FontCase& c = GetParam();
    TestDataFolder data(kLeaveLanguageUnset);
    theApp.LanguageIndex = c.programLanguage;
    MakeFonts(c.index);
    EXPECT_EQ(theApp.LabelFont.families().value(0), QString::fromUtf8(c.face));
    EXPECT_EQ(theApp.TitleFont.pixelSize(), c.title);
    EXPECT_EQ(theApp.ReportFont.pixelSize(), c.report);
    EXPECT_EQ(theApp.LabelFont.pixelSize(), c.label);
    EXPECT_EQ(theApp.BoxFont.pixelSize(), c.box);
    EXPECT_EQ(theApp.BoxFont.underline(), c.underlined);
    EXPECT_EQ(theApp.TitleFont.weight(), QFont::Normal);
    // Every face falls back to an installed one of its script.
    EXPECT_GE(theApp.LabelFont.families().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharedFonts,
    ::testing::Values(FontCase{"Zero", 0, 0, "幼圆", 36, 30, 16, 20, false},
                      FontCase{"One", 1, 1, "幼圆", 36, 30, 16, 20, false},
                      FontCase{"NoSelection", -1, -1, "幼圆", 36, 30, 16, 20, false},
                      FontCase{"English", 2, 2, "微软雅黑", 43, 36, 19, 24, false},
                      FontCase{"Korean", 3, 3, "Batang", 36, 30, 16, 20, true},
                      // heights follow the program's language only
                      FontCase{"EnglishFaceChineseHeights", 2, 0, "微软雅黑", 36, 30, 16, 20,
                               false},
                      FontCase{"ChineseFaceEnglishHeights", 0, 2, "幼圆", 43, 36, 19, 24, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's own dialogs (print, page set-up, file) and its standard buttons
// speak the language chosen on the start page, and switch with it.
TEST(QtTexts, FollowTheLanguageChosenOnTheStartPage) {
    TestDataFolder data(0);
    ModalDriver boxes;
    CStartPageDlg page;
    const struct {
        int language;
        const char* cancel;
        const char* print;
    } cases[] = {
        {0, "取消", "打印"},    {1, "取消", "列印"}, {3, "취소", "인쇄"},
        {2, "Cancel", "Print"}, {0, "取消", "打印"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        page.SetLanguage(c.language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QString::fromUtf8(c.cancel));
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8(c.print));
        QPrinter printer;
        const auto dialog = report::MakePrintDialog(printer, &page);
        EXPECT_TRUE(
            SaveScreenshot(dialog.get(), QStringLiteral("print_dialog_%1").arg(c.language)));
    }
}
