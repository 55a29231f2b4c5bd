// The single-category report: what it shows for a selected entry, what
// saving records and writes (every save its own page), the symptom's cut in
// the findings, the product picker, and printing under the chosen type's
// name.
#include "detect/Detect_ReportDlg.h"
#include "platform/Paths.h"
#include "records/ProductListDlg.h"
#include "report/PageHeaderControls.h"
#include "report/PrintReportPage.h"
#include "report/ReportPage.h"
#include "session/VisitValues.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/detect/DetectTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

using Dlg = CDetect_ReportDlg;

class DetectReportTest : public ::testing::Test {
protected:
    DetectReportTest() { report::ClearPrintAnswers(); }
    ~DetectReportTest() override { report::ClearPrintAnswers(); }

    // The report of entry `row` of `category`, shown, with a fixed clock.
    std::unique_ptr<Dlg> Open(int category, int row) {
        auto report = std::make_unique<Dlg>(fixture_.Session(), fixture_.Entries(category)[row],
                                            fixture_.Snapshot());
        report->Page().SetClock([] { return kSavedAt; });
        report->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(report.get()));
        return report;
    }

    template <typename T> T* Field(const Dlg& report, int id) { return Control<T>(&report, id); }

    std::string Folder(const std::string& relative) {
        return platform::JoinPath(fixture_.Session().CustomerFolder(), relative);
    }

    const session::ExamFindings& Findings() { return fixture_.Session().Findings(); }
    void ChangeFindings(const std::function<void(session::ExamFindings&)>& change) {
        fixture_.Session().ChangeFindings(change);
    }

    // Picks row `row` in the next product picker, or cancels it (-1).
    void AnswerPicker(int row) {
        WhenModal<CProductListDlg>(fixture_.Boxes(), [row](CProductListDlg* picker) {
            if (row < 0) {
                picker->reject();
                return;
            }
            picker->List()->selectRow(row);
            picker->OnChoose();
        });
    }

    DetectFixture fixture_{2};
};

} // namespace

TEST_F(DetectReportTest, ShowsTheEntryTheCustomerAndBothPictures) {
    auto report = Open(0, 4);
    const records::KnowledgeRecord& entry = report->Entry();
    EXPECT_EQ(entry.type, "Obvious follicle blockage");
    EXPECT_EQ(Field<QLineEdit>(*report, Dlg::IDC_TYPE)->text().toStdString(), entry.type);
    EXPECT_EQ(Field<QPlainTextEdit>(*report, Dlg::IDC_CONCLUSION)->toPlainText().toStdString(),
              entry.jielun);
    EXPECT_EQ(Field<QPlainTextEdit>(*report, Dlg::IDC_CAUSES)->toPlainText().toStdString(),
              entry.yuanyin);
    EXPECT_EQ(Field<QPlainTextEdit>(*report, Dlg::IDC_ADVICE)->toPlainText().toStdString(),
              entry.jianyi);
    EXPECT_EQ(report->Header().Name()->text(), "Li Na");
    EXPECT_EQ(report->Header().Age()->text(), "34");
    EXPECT_FALSE(report->SymptomPicture().empty());
    EXPECT_FALSE(report->DetectionPicture().empty());
    EXPECT_TRUE(report->ProductPhoto().empty());
    EXPECT_EQ(report->windowTitle(), GetLangText("IDS_REPORT"));
    // Every text may be changed for this page.
    EXPECT_FALSE(Field<QLineEdit>(*report, Dlg::IDC_TYPE)->isReadOnly());
    EXPECT_FALSE(Field<QPlainTextEdit>(*report, Dlg::IDC_ADVICE)->isReadOnly());
}

TEST_F(DetectReportTest, SymptomAndConclusionShareTheTextFont) {
    auto report = Open(0, 4);
    const QFont type = Field<QLineEdit>(*report, Dlg::IDC_TYPE)->font();
    const QFont conclusion = Field<QPlainTextEdit>(*report, Dlg::IDC_CONCLUSION)->font();
    EXPECT_EQ(type.family(), conclusion.family());
    EXPECT_EQ(type.pixelSize(), conclusion.pixelSize());
}

TEST_F(DetectReportTest, WithoutAChosenCustomerTheHeaderSaysWalkInCustomer) {
    DetectFixture walkIn(2, false);
    Dlg report(walkIn.Session(), walkIn.Entries(1)[0], walkIn.Snapshot());
    EXPECT_EQ(report.Header().Name()->text(), GetLangText("IDS_MEMBER_DEFAULT_CUSTOMER"));
    EXPECT_EQ(report.Header().Sex()->text(), "-");
    EXPECT_EQ(report.Header().Age()->text(), "-");
}

TEST_F(DetectReportTest, SaveRecordsTheResultAndKeepsPictureAndPage) {
    auto report = Open(3, 2);
    report->OnSave();
    ASSERT_TRUE(WaitFor([&] { return fixture_.Boxes().Tips().size() == 1; }));
    ASSERT_FALSE(fixture_.Session().Pages().empty());
    EXPECT_EQ(fixture_.Boxes().Tips()[0],
              report::SavedTipText(fixture_.Session().Pages().back().path));

    const std::string folder = Folder("pzx/image");
    EXPECT_EQ(FileNames(folder),
              (std::vector<std::string>{"20240315143005.bmp", "report_20240315143005.bmp"}));
    EXPECT_EQ(Findings().SymptomText[3], "Much fat");
    EXPECT_EQ(Findings().CategoryPicture[3], folder + "/20240315143005.bmp");
    EXPECT_EQ(Findings().Problems, std::vector<std::string>{"Much fat"});
    EXPECT_TRUE(Findings().Products.empty());
    // The page is the window's client area without its buttons.
    const QImage page(QString::fromStdString(folder + "/report_20240315143005.bmp"));
    EXPECT_EQ(page.size(), report->ClientSize());
    EXPECT_EQ(page.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_TRUE(Field<QPushButton>(*report, Dlg::IDC_SAVE)->isVisible());
}

TEST_F(DetectReportTest, TwoSavesInOneSecondGiveTwoPagesAndTwoPictures) {
    auto report = Open(1, 1);
    report->OnSave();
    report->OnSave();
    ASSERT_TRUE(WaitFor([&] { return fixture_.Boxes().Tips().size() == 2; }));
    EXPECT_EQ(
        FileNames(Folder("tp/image")),
        (std::vector<std::string>{"20240315143005-2.bmp", "20240315143005.bmp",
                                  "report_20240315143005-2.bmp", "report_20240315143005.bmp"}));
    EXPECT_EQ(Findings().CategoryPicture[1], Folder("tp/image/20240315143005-2.bmp"));
    EXPECT_EQ(Findings().Problems, (std::vector<std::string>{"Minor dandruff", "Minor dandruff"}));
}

TEST_F(DetectReportTest, LongSymptomIsCutInItsOwnCategoryOnly) {
    ChangeFindings([](auto& f) { f.SymptomText = {"zero", "one", "two", "three", "four"}; });
    auto report = Open(2, 1);
    const std::string symptom = "Damaged hair pulp with split and frayed ends";
    Field<QLineEdit>(*report, Dlg::IDC_TYPE)->setText(QString::fromStdString("  " + symptom + " "));
    report->OnSave();
    EXPECT_EQ(Findings().SymptomText[2], symptom.substr(0, 31));
    // Kept whole beside the item, for the visit and its exports.
    EXPECT_EQ(Findings().SymptomWhole[2], symptom);
    EXPECT_EQ(session::VisitFindingsOf(Findings()).texts.at("symptom_3"), symptom);
    EXPECT_EQ(Findings().SymptomText[1], "one");
    EXPECT_EQ(Findings().SymptomText[3], "three");
    // The list of problems keeps the whole text.
    EXPECT_EQ(Findings().Problems, std::vector<std::string>{symptom});

    // In Chinese the cut never splits a character.
    Field<QLineEdit>(*report, Dlg::IDC_TYPE)->setText("毛发外力损伤，发梢分叉严重并伴有断裂");
    report->OnSave();
    EXPECT_EQ(Findings().SymptomText[2], "毛发外力损伤，发梢分"); // 10 characters, 30 bytes
    EXPECT_EQ(Findings().SymptomWhole[2], "毛发外力损伤，发梢分叉严重并伴有断裂");
    EXPECT_EQ(Findings().SymptomText[3], "three");
}

TEST_F(DetectReportTest, EmptySymptomIsRefusedAndNothingRecorded) {
    auto report = Open(0, 0);
    Field<QLineEdit>(*report, Dlg::IDC_TYPE)->setText("   ");
    report->OnSave();
    ASSERT_TRUE(WaitFor([&] { return fixture_.Boxes().Tips().size() == 1; }));
    EXPECT_EQ(fixture_.Boxes().Tips()[0], GetLangText("IDS_ZZTYPE_NOT_NULL"));
    EXPECT_TRUE(Findings().Problems.empty());
    EXPECT_TRUE(Findings().SymptomText[0].empty());
    EXPECT_FALSE(platform::FileExists(Folder("mn")));
}

// The result is recorded without a picture: the category's earlier
// picture, which showed an earlier symptom, does not stay beside it.
TEST_F(DetectReportTest, WithoutAPictureUnderExaminationOnlyTheResultIsRecorded) {
    fixture_.Data().WriteFile("gone.bmp", "no picture");
    Dlg report(fixture_.Session(), fixture_.Entries(4)[1], fixture_.Data().File("gone.bmp"));
    report.Page().SetClock([] { return kSavedAt; });
    ChangeFindings([](auto& f) { f.CategoryPicture[4] = "earlier.bmp"; });
    report.OnSave();
    ASSERT_TRUE(WaitFor([&] { return fixture_.Boxes().Tips().size() == 1; }));
    EXPECT_EQ(fixture_.Boxes().Tips()[0], GetLangText("IDS_SAVE_SUCCESS"));
    EXPECT_EQ(Findings().SymptomText[4], "Sensitive scalp");
    EXPECT_TRUE(Findings().CategoryPicture[4].empty());
    EXPECT_TRUE(FileNames(Folder("gmx/image")).empty());
}

TEST_F(DetectReportTest, UnwritableFolderGetsTheFailureTip) {
    fixture_.Data().WriteFile("Guests-Image/Li Na_20240315093000/fz", "not a folder");
    auto report = Open(2, 0);
    report->OnSave();
    ASSERT_TRUE(WaitFor([&] { return fixture_.Boxes().Tips().size() == 1; }));
    EXPECT_TRUE(fixture_.Boxes().Tips()[0].startsWith(GetLangText("IDS_SAVE_FAILED")));
    EXPECT_TRUE(Findings().CategoryPicture[2].empty());
    // The result itself is recorded.
    EXPECT_EQ(Findings().SymptomText[2], "Normal hair");
}

TEST_F(DetectReportTest, CancellingThePickerChangesNothing) {
    fixture_.AddProducts();
    auto report = Open(0, 4);
    Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_NAME)->setText("typed by hand");
    AnswerPicker(-1);
    report->OnChooseProduct();
    EXPECT_EQ(Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_NAME)->text(), "typed by hand");
    EXPECT_TRUE(report->Product().Name.empty());
    EXPECT_TRUE(report->ProductPhoto().empty());
    report->OnSave();
    EXPECT_TRUE(Findings().Products.empty());
}

TEST_F(DetectReportTest, AChosenProductIsShownAndListedOncePerSave) {
    fixture_.AddProducts();
    auto report = Open(0, 4);
    AnswerPicker(0);
    report->OnChooseProduct();
    EXPECT_EQ(Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_NAME)->text(), "Purifying Scalp Serum");
    EXPECT_EQ(Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_TYPE)->text(), "Scalp care");
    EXPECT_EQ(Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_MODEL)->text(), "PS-120");
    EXPECT_EQ(Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_PRICE)->text(), "168.00");
    EXPECT_TRUE(Field<QPlainTextEdit>(*report, Dlg::IDC_PRODUCT_COURSE)
                    ->toPlainText()
                    .startsWith("Apply to the parting"));
    EXPECT_FALSE(report->ProductPhoto().empty());

    // The name as chosen goes into the list, whatever the page shows.
    Field<QLineEdit>(*report, Dlg::IDC_PRODUCT_NAME)->setText("Edited name");
    report->OnSave();
    report->OnSave();
    EXPECT_EQ(Findings().Products,
              (std::vector<std::string>{"Purifying Scalp Serum", "Purifying Scalp Serum"}));
}

TEST_F(DetectReportTest, PrintFileCarriesTheLoadedTypeAndIsDeleted) {
    auto report = Open(4, 3);
    Field<QLineEdit>(*report, Dlg::IDC_TYPE)->setText("Edited on the page");
    const std::string pdf = fixture_.Data().File("printed.pdf");
    report::QueuePrintAnswers({pdf, std::nullopt});
    report->OnPrint();
    report->OnPrint(); // cancelled
    ASSERT_EQ(report::AnsweredPrintDocuments().size(), 2u);
    const std::string expected = Folder("gmx/tmp/Li Na_Greasy scalp_202403151430.bmp");
    EXPECT_EQ(report::AnsweredPrintDocuments()[0], expected);
    for (const std::string& printed : report::AnsweredPrintDocuments())
        EXPECT_FALSE(platform::FileExists(printed));
    EXPECT_TRUE(FileNames(Folder("gmx/tmp")).empty());
    EXPECT_GT(platform::FileSize(pdf).value_or(0), 1000u);
    // Printing records nothing.
    EXPECT_TRUE(Findings().Problems.empty());
}

TEST_F(DetectReportTest, EnterAndEscapeDoNotCloseIt) {
    auto report = Open(1, 0);
    QTest::keyClick(report.get(), Qt::Key_Escape);
    QTest::keyClick(Field<QLineEdit>(*report, Dlg::IDC_TYPE), Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_TRUE(report->isVisible());
    EXPECT_TRUE(Findings().Problems.empty()); // Enter pressed no button
}
