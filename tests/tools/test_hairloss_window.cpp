// The hair-loss typing window: the values of a pattern from the presets
// file in the current language, read at every click; the green outline;
// what a save stores.

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "report/PresetsFile.h"
#include "report/ReportPage.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/exports/ToolRun.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairOffDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <unistd.h>

namespace {

class HairLossWindowTest : public ToolTest {
protected:
    explicit HairLossWindowTest(int languageIndex = 2) : ToolTest(languageIndex) {}
    std::unique_ptr<CHairOffDlg> Open(bool withPicture = true) {
        if (withPicture)
            SelectPicture(cv::Mat(480, 640, CV_8UC3, cv::Scalar(30, 60, 90)));
        auto w = std::make_unique<CHairOffDlg>(*session_);
        w->show();
        return w;
    }
    std::string Presets() const { return report::PresetsFilePath(theApp.ProgramFolder); }
    std::string TemplateText(const char* section, const char* key) const {
        return platform::ReadIniString(Presets(), section, key, "", 4000);
    }
    static QString FieldText(const CHairOffDlg& w, int id) { return w.Field(id)->text(); }
};

class KoreanHairLossWindowTest : public HairLossWindowTest {
protected:
    KoreanHairLossWindowTest() : HairLossWindowTest(3) {}
};

bool IsOutlineGreen(QRgb c) {
    return qRed(c) == 12 && qGreen(c) == 170 && qBlue(c) == 60;
}

} // namespace

TEST_F(HairLossWindowTest, TheFirstPatternShowsItsTemplateValuesInEnglish) {
    auto w = Open();
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(1).center()));
    EXPECT_EQ(w->SelectedType(), 1);
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_TYPE), GetLangText("IDS_MAN1"));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "500");
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_PRICE), "10000");
    EXPECT_EQ(w->Causes()->toPlainText().toStdString(), TemplateText("MAN1", "REASON2"));
    EXPECT_EQ(w->Advice()->toPlainText().toStdString(), TemplateText("MAN1", "SUGGESTION2"));
    EXPECT_NE(w->Causes()->toPlainText().indexOf("androgen"), -1);
    EXPECT_TRUE(w->Advice()->toPlainText().startsWith("1. "));
}

TEST_F(KoreanHairLossWindowTest, KoreanShowsTheKoreanTexts) {
    auto w = Open();
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(12).center()));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "30000");
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_PRICE), "600000");
    const std::string causes = w->Causes()->toPlainText().toStdString();
    EXPECT_EQ(causes, TemplateText("WOMAN4", "REASON3"));
    EXPECT_NE(causes, "Not found");
    EXPECT_NE(w->Causes()->toPlainText().indexOf(QStringLiteral("탈모")), -1);
    EXPECT_EQ(w->Advice()->toPlainText().toStdString(), TemplateText("WOMAN4", "SUGGESTION3"));
}

TEST_F(HairLossWindowTest, AGapChangesNothingAndAnotherPatternMovesTheOutline) {
    auto w = Open();
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(3).center()));
    // Between the two columns and between two rows.
    const QPoint betweenColumns((w->PatternRect(3).right() + w->PatternRect(4).left()) / 2,
                                w->PatternRect(3).center().y());
    const QPoint betweenRows(w->PatternRect(3).center().x(),
                             (w->PatternRect(3).bottom() + w->PatternRect(5).top()) / 2 + 12);
    EXPECT_FALSE(w->ChooseAt(betweenColumns));
    EXPECT_FALSE(w->ChooseAt(betweenRows));
    EXPECT_EQ(w->SelectedType(), 3);
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "2000");
    QImage shot = w->Client()->grab().toImage();
    EXPECT_TRUE(IsOutlineGreen(shot.pixel(w->PatternRect(3).topLeft() + QPoint(0, 20))));

    ASSERT_TRUE(w->ChooseAt(w->PatternRect(10).center()));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_TYPE), GetLangText("IDS_WOMAN2"));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "5000");
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_PRICE), "100000");
    shot = w->Client()->grab().toImage();
    EXPECT_FALSE(IsOutlineGreen(shot.pixel(w->PatternRect(3).topLeft() + QPoint(0, 20))));
    EXPECT_TRUE(IsOutlineGreen(shot.pixel(w->PatternRect(10).topLeft() + QPoint(0, 20))));
}

TEST_F(HairLossWindowTest, AMousePressInsideThePaintedFrameChoosesThePatternUnderIt) {
    auto w = Open();
    QTest::mousePress(w->Client(), Qt::LeftButton, {}, w->PatternRect(7).center());
    EXPECT_EQ(w->SelectedType(), 7);
    const QImage shot = w->Client()->grab().toImage();
    EXPECT_TRUE(IsOutlineGreen(shot.pixel(w->PatternRect(7).topLeft() + QPoint(0, 20))));
}

TEST_F(HairLossWindowTest, SavingTypeNineStoresItsNameAndTheHairsNeeded) {
    auto w = Open();
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(9).center()));
    w->OnSave();
    EXPECT_EQ(Findings().HairLossText, GetLangTextUtf8("IDS_WOMAN1"));
    EXPECT_EQ(Findings().Problems,
              std::vector<std::string>{GetLangTextUtf8("IDS_TFMD_NEED_HAIRS") + ":2000"});
    ASSERT_FALSE(Findings().HairLossPicture.empty());
    EXPECT_EQ(platform::ParentOf(Findings().HairLossPicture), Customer() + "/Alopecia/image");
    EXPECT_EQ(cv::imread(Findings().HairLossPicture).size(), cv::Size(640, 480));
    EXPECT_EQ(platform::ListFiles(Customer() + "/Alopecia/image", ".bmp").size(), 2u);
    ASSERT_FALSE(boxes_.Tips().empty());
    EXPECT_EQ(boxes_.Tips().back(), report::SavedTipText(session_->Pages().back().path));
}

TEST_F(HairLossWindowTest, SavingBeforeAnyChoiceStoresNothing) {
    auto w = Open();
    w->OnSave();
    EXPECT_EQ(Tips(1), std::vector<QString>{GetLangText("IDS_SELECT_TFTYPE")});
    EXPECT_TRUE(Findings().HairLossText.empty());
    EXPECT_TRUE(Findings().Problems.empty());
    EXPECT_FALSE(platform::FileExists(Customer() + "/Alopecia"));
}

TEST_F(HairLossWindowTest, WithoutAPictureTheTypeIsSavedButNoFileWritten) {
    session_->SelectPicture("");
    auto w = Open(false);
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(2).center()));
    w->OnSave();
    EXPECT_EQ(Findings().HairLossText, GetLangTextUtf8("IDS_MAN2"));
    EXPECT_TRUE(Findings().HairLossPicture.empty());
    EXPECT_TRUE(platform::ListFiles(Customer() + "/Alopecia/image", "").empty());
    ASSERT_FALSE(boxes_.Tips().empty());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_SAVE_SUCCESS"));
}

TEST_F(HairLossWindowTest, ALongTextWrittenByHandIsShownCutTo1999Bytes) {
    auto w = Open();
    ASSERT_TRUE(platform::WriteIniString(Presets(), "MAN5", "REASON2", std::string(2500, 'x')));
    // Three bytes a character: the cut keeps whole characters.
    std::string chinese;
    for (int i = 0; i < 800; ++i)
        chinese += "发";
    ASSERT_TRUE(platform::WriteIniString(Presets(), "MAN5", "SUGGESTION2", chinese));
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(5).center()));
    EXPECT_EQ(w->Causes()->toPlainText().toStdString(), std::string(1999, 'x'));
    EXPECT_EQ(w->Advice()->toPlainText().toStdString().size(), 1998u);
    EXPECT_EQ(w->Advice()->toPlainText().size(), 666);
}

TEST_F(HairLossWindowTest, TheFileIsReadAtEveryClick) {
    auto w = Open();
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(6).center()));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "10000");
    ASSERT_TRUE(platform::WriteIniString(Presets(), "MAN6", "NEED_HAIRS", "12345"));
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(6).center()));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "12345");
}

TEST_F(HairLossWindowTest, ADeletedPresetsFileIsRestoredFromItsTemplate) {
    {
        auto w = Open();
        ASSERT_TRUE(platform::WriteIniString(Presets(), "MAN1", "NEED_HAIRS", "1"));
    }
    ASSERT_EQ(::unlink(Presets().c_str()), 0);
    auto w = Open();
    EXPECT_TRUE(platform::IsRegularFile(Presets()));
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(1).center()));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "500");
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_PRICE), "10000");
}

TEST_F(HairLossWindowTest, AMissingSectionShowsZeroAndNotFound) {
    auto w = Open();
    ASSERT_TRUE(platform::RemoveIniSection(Presets(), "MAN7"));
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(7).center()));
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_HAIRS), "0");
    EXPECT_EQ(FieldText(*w, CHairOffDlg::IDC_PRICE), "0");
    EXPECT_EQ(w->Causes()->toPlainText(), "Not found");
}

TEST_F(HairLossWindowTest, ThePdfButtonWritesTheSavedTypeWithItsWholeText) {
    auto w = Open();
    ASSERT_TRUE(w->ChooseAt(w->PatternRect(9).center()));
    w->OnSave();
    ASSERT_FALSE(Findings().HairLossWhole.empty());
    const std::string path = ClickSavePdf(*w);
    ASSERT_FALSE(path.empty());
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    const std::string text = PdfText(path);
    EXPECT_NE(text.find(Findings().HairLossWhole), std::string::npos) << text;
    EXPECT_NE(text.find("Anna Berg"), std::string::npos) << text;
}
