// The overall report over the examination's findings: captions, pictures
// and lists as recorded, one customer's results only, a page of its own
// for every save, and a print file that never outlives the print.
#include "detect/Detect_ReportDlg.h"
#include "detect/OverallReportTexts.h"
#include "detect/ReportDlg.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "report/PageHeaderControls.h"
#include "report/PrintReportPage.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/detect/DetectTestSupport.h"
#include "tests/exports/ToolRun.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* const kCaptionKeys[CReportDlg::kResultCount] = {
    "IDC_MAIN_TFLX", "IDS_MAIN_TFMD", "IDS_MAIN_ZJCL",  "IDS_ZJCL_CAL_LENGTH", "IDS_MAIN_MNJC",
    "IDS_MAIN_TPDS", "IDS_MAIN_FZJC", "IDS_MAIN_PZXDX", "IDS_MAIN_GMXTP"};

class OverallReportTest : public ::testing::Test {
protected:
    OverallReportTest() { report::ClearPrintAnswers(); }
    ~OverallReportTest() override { report::ClearPrintAnswers(); }

    const session::ExamFindings& Findings() { return fixture_.Session().Findings(); }
    void ChangeFindings(const std::function<void(session::ExamFindings&)>& change) {
        fixture_.Session().ChangeFindings(change);
    }

    // Saves a single-category report of entry `row` of `category`.
    void SaveDetection(int category, int row) {
        CDetect_ReportDlg report(fixture_.Session(), fixture_.Entries(category)[row],
                                 fixture_.Snapshot());
        report.show();
        report.OnSave();
    }

    DetectFixture fixture_{2};
};

} // namespace

TEST_F(OverallReportTest, NothingRecordedGivesBareCaptionsAndEmptyFields) {
    CReportDlg report(fixture_.Session());
    for (int i = 0; i < CReportDlg::kResultCount; ++i) {
        EXPECT_EQ(report.Caption(i)->text(), GetLangText(kCaptionKeys[i]) + ":") << i;
        EXPECT_TRUE(report.Picture(i).empty()) << i;
    }
    EXPECT_TRUE(report.Problems()->toPlainText().isEmpty());
    EXPECT_TRUE(report.Advice()->toPlainText().isEmpty());
    EXPECT_TRUE(report.Products()->toPlainText().isEmpty());
    EXPECT_EQ(report.Header().Name()->text(), "Li Na");
    EXPECT_EQ(report.Header().Date()->date(), QDate::currentDate());
    EXPECT_EQ(report.windowTitle(), GetLangText("IDS_REPORT"));
}

TEST_F(OverallReportTest, CaptionsAndPicturesShowWhatWasRecorded) {
    ChangeFindings([&](session::ExamFindings& f) {
        f.HairLossText = "Type 3";
        f.DensityText = "85 /cm2";
        f.DiameterText = "0.07 mm";
        f.LengthText = "12.40 mm";
        f.LengthPicture = fixture_.Snapshot();
        f.DensityPicture = fixture_.Data().File("gone.bmp"); // deleted since
    });
    SaveDetection(0, 4);
    SaveDetection(3, 2);

    CReportDlg report(fixture_.Session());
    EXPECT_EQ(report.Caption(0)->text(), GetLangText("IDC_MAIN_TFLX") + ": Type 3");
    EXPECT_EQ(report.Caption(2)->text(), GetLangText("IDS_MAIN_ZJCL") + ": 0.07 mm");
    EXPECT_EQ(report.Caption(4)->text(),
              GetLangText("IDS_MAIN_MNJC") + ": Obvious follicle blockage");
    EXPECT_EQ(report.Caption(7)->text(), GetLangText("IDS_MAIN_PZXDX") + ": Much fat");
    EXPECT_EQ(report.Caption(8)->text(), GetLangText("IDS_MAIN_GMXTP") + ":");
    EXPECT_FALSE(report.Picture(3).empty());
    EXPECT_TRUE(report.Picture(1).empty()); // its file is gone: a white frame
    EXPECT_FALSE(report.Picture(4).empty());
    EXPECT_FALSE(report.Picture(7).empty());
    EXPECT_TRUE(report.Picture(5).empty());
}

TEST_F(OverallReportTest, SymptomsAThenBGiveOneLineEachInOrder) {
    fixture_.AddProducts();
    SaveDetection(1, 1); // Minor dandruff
    SaveDetection(4, 3); // Greasy scalp
    ChangeFindings([](auto& f) { f.Products = {"Purifying Scalp Serum", "Balancing Shampoo"}; });

    EXPECT_EQ(detect::ListFieldText(Findings().Problems), "Minor dandruff;\r\nGreasy scalp;\r\n");
    CReportDlg report(fixture_.Session());
    // One line each, no empty line after the last.
    EXPECT_EQ(report.Problems()->toPlainText(), "Minor dandruff;\nGreasy scalp;");
    EXPECT_EQ(report.Products()->toPlainText(), "Purifying Scalp Serum;\nBalancing Shampoo;");
}

TEST_F(OverallReportTest, TwoSavesInOneHourGiveTwoFilesAndTheTipNamesEach) {
    CReportDlg report(fixture_.Session());
    report.Page().SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(15, 10, 0)); });
    report.show();
    report.OnSave();
    report.Page().SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(15, 50, 0)); });
    report.OnSave();
    ASSERT_TRUE(WaitFor([&] { return fixture_.Boxes().Tips().size() == 2; }));

    const std::string folder = platform::JoinPath(fixture_.Session().CustomerFolder(), "Report");
    const std::string stem = "Li Na_" + GetLangTextUtf8("IDC_MAIN_TFLX") + "_2024031515";
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{stem + "-2.bmp", stem + ".bmp"}));
    EXPECT_EQ(fixture_.Boxes().Tips()[0],
              GetLangText("IDS_SAVED_TO") + QString::fromStdString(folder + "/" + stem + ".bmp"));
    EXPECT_EQ(fixture_.Boxes().Tips()[1],
              GetLangText("IDS_SAVED_TO") + QString::fromStdString(folder + "/" + stem + "-2.bmp"));
    // A page is the window's client area without its two buttons.
    const QImage page(QString::fromStdString(folder + "/" + stem + ".bmp"));
    EXPECT_EQ(page.size(), report.ClientSize());
    EXPECT_EQ(page.pixelColor(1, 1), QColor(Qt::white));
}

TEST_F(OverallReportTest, PrintFileIsDeletedAlsoWhenThePrintIsCancelled) {
    CReportDlg report(fixture_.Session());
    report.Page().SetClock([] { return kSavedAt; });
    report.show();
    // A print file left from an earlier run in the same hour is neither
    // printed nor removed.
    const std::string folder = platform::JoinPath(fixture_.Session().CustomerFolder(), "tmp");
    const std::string stale =
        folder + "/Li Na_" + GetLangTextUtf8("IDC_MAIN_TFLX") + "_2024031514.bmp";
    EXPECT_TRUE(platform::MakeDirectories(folder));
    EXPECT_TRUE(platform::WriteFileAtomically(stale, "left from earlier"));
    const std::string pdf = fixture_.Data().File("overall.pdf");
    report::QueuePrintAnswers({std::nullopt, pdf});
    report.OnPrint();
    report.OnPrint();
    ASSERT_EQ(report::AnsweredPrintDocuments().size(), 2u);
    EXPECT_EQ(platform::ParentOf(report::AnsweredPrintDocuments()[0]), folder);
    for (const std::string& printed : report::AnsweredPrintDocuments()) {
        EXPECT_NE(printed, stale);
        EXPECT_FALSE(platform::FileExists(printed));
    }
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{platform::FileNameOf(stale)});
    EXPECT_GT(platform::FileSize(pdf).value_or(0), 1000u);
}

TEST(OverallReportTexts, CaptionSeparatesNameAndResultInEachScript) {
    const struct {
        QString name;
        std::string result;
        QString caption;
    } cases[] = {
        {QStringLiteral("Hair Loss"), "Type 3", QStringLiteral("Hair Loss: Type 3")},
        {QStringLiteral("Density"), "", QStringLiteral("Density:")},
        {QStringLiteral("\uD0C8\uBAA8 \uC720\uD615"), "Type 3",
         QStringLiteral("\uD0C8\uBAA8 \uC720\uD615: Type 3")},
        {QStringLiteral("\u8131\u53D1\u7C7B\u578B"), "Type 3",
         QStringLiteral("\u8131\u53D1\u7C7B\u578B\uFF1AType 3")},
        {QStringLiteral("\u8131\u53D1\u7C7B\u578B"), "",
         QStringLiteral("\u8131\u53D1\u7C7B\u578B\uFF1A")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect::FindingCaption(c.name, c.result), c.caption) << c.name.toStdString();
}

TEST_F(OverallReportTest, AnotherCustomersExaminationStartsEmpty) {
    SaveDetection(2, 3);
    ASSERT_EQ(Findings().Problems.size(), 1u);
    // The start page begins every examination this way.
    CustomerRecord next;
    next.Number = "20240316100000";
    next.Name = "Wang Fang";
    session::ExamSession session(next, true, theApp.GuestImageRoot);
    session.TakeOver(fixture_.Session().HandOver());
    CReportDlg report(session);
    EXPECT_EQ(report.Caption(6)->text(), GetLangText("IDS_MAIN_FZJC") + ":");
    EXPECT_TRUE(report.Picture(6).empty());
    EXPECT_TRUE(report.Problems()->toPlainText().isEmpty());
    EXPECT_EQ(report.Header().Name()->text(), "Wang Fang");
}

TEST_F(OverallReportTest, TextsMayBeEditedAndEnterAndEscapeDoNotCloseIt) {
    CReportDlg report(fixture_.Session());
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    report.Advice()->setFocus();
    QTest::keyClicks(report.Advice(), "Wash every other day");
    QTest::keyClick(report.Advice(), Qt::Key_Return);
    QTest::keyClick(&report, Qt::Key_Escape);
    EXPECT_TRUE(report.isVisible());
    EXPECT_EQ(report.Advice()->toPlainText(), "Wash every other day\n");
    EXPECT_TRUE(
        FileNames(platform::JoinPath(fixture_.Session().CustomerFolder(), "Report")).empty());
}

// A customer examined before: one line per spot with its change since that
// visit, under the pictures; without an earlier visit, no such band.
TEST_F(OverallReportTest, AnEarlierVisitGivesOneLinePerSpotWithItsChange) {
    {
        CReportDlg first(fixture_.Session());
        EXPECT_EQ(first.Changes(), nullptr);
    }
    // The earlier visit: 100 hairs over 100 mm² at the crown, 80 at the front.
    records::Visit earlier;
    earlier.opening.started = 1796112000000;
    for (const auto& [spot, hairs] : {std::pair{"crown", 100}, std::pair{"front", 80}}) {
        records::VisitMeasurement m;
        m.kind = records::kDensityKind;
        m.value = hairs / 100.0;
        m.spot = spot;
        m.picture = std::string("/earlier/") + spot + ".bmp";
        for (int i = 0; i < hairs; ++i)
            m.marks.push_back({double(i), double(i), "terminal"});
        earlier.measurements.push_back(m);
    }
    fixture_.Session().SetEarlierVisits({earlier});
    // Now 150 at the crown: a change larger than its uncertainty.
    fixture_.Session().AddSnapshot("/now/crown.bmp", "crown");
    session::Measurement now = session::MeasuredWith(session::MeasurementKind::Density, 1.5,
                                                     fixture_.Session().CurrentScale());
    for (int i = 0; i < 150; ++i)
        now.marks.push_back({double(i), double(i), "terminal"});
    fixture_.Session().AddMeasurement(now);

    CReportDlg report(fixture_.Session());
    ASSERT_NE(report.Changes(), nullptr);
    const QStringList lines = report.Changes()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 1); // the front was not measured again
    EXPECT_TRUE(lines[0].startsWith(GetLangText("IDS_SPOT_CROWN") + ": "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("1.00 → 1.50")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(GetLangText("IDS_CHANGE_EXCEEDS_SHORT")));
    // What ± means is said once on the page, by the scale note.
    EXPECT_TRUE(report.ScaleNote()->text().contains(GetLangText("IDS_PLUSMINUS_95_NOMINAL")));
    const auto* caption =
        qobject_cast<const QLabel*>(FindControlById(&report, CReportDlg::IDC_CHANGES_LABEL));
    ASSERT_TRUE(caption);
    EXPECT_FALSE(caption->text().contains(QStringLiteral("95"))) << caption->text().toStdString();
    // The buttons stay under the band.
    const QWidget* save = FindControlById(&report, CReportDlg::IDC_SAVE);
    const QWidget* changes = report.Changes();
    EXPECT_GE(save->geometry().top(), changes->geometry().bottom());
}

TEST_F(OverallReportTest, PdfButtonsWriteTheWholeFindingsIntoTheCustomersFolder) {
    const QString saved = GetLangText("IDS_EXPORT_PDF_SAVED");
    const auto pdfOfLastTip = [&] {
        const QString tip = fixture_.Boxes().Tips().back();
        EXPECT_TRUE(tip.startsWith(saved)) << tip.toStdString();
        return tip.mid(saved.size()).toStdString();
    };
    const std::string symptom = "Follicles blocked by sebum over most of the crown, some inflamed";
    {
        CDetect_ReportDlg category(fixture_.Session(), fixture_.Entries(0)[4], fixture_.Snapshot());
        category.show();
        // Nothing of this category stored yet: the tip asks for the save.
        Control<QPushButton>(&category, CDetect_ReportDlg::IDC_PDF)->click();
        ASSERT_FALSE(fixture_.Boxes().Tips().empty());
        EXPECT_EQ(fixture_.Boxes().Tips().back(), GetLangText("IDS_EXPORT_PDF_SAVE_FIRST"));
        Control<QLineEdit>(&category, CDetect_ReportDlg::IDC_TYPE)
            ->setText(QString::fromStdString(symptom));
        category.OnSave();
        Control<QPushButton>(&category, CDetect_ReportDlg::IDC_PDF)->click();
    }
    const std::string categoryPdf = pdfOfLastTip();
    EXPECT_EQ(platform::ParentOf(categoryPdf), fixture_.Session().CustomerFolder());
    ChangeFindings([&](session::ExamFindings& f) {
        f.DensityText = "Normal";
        f.DensityWhole = "Normal (1.21 ± 0.06 /mm²), thin hairs below 40 µm: 12 %";
    });
    CReportDlg report(fixture_.Session());
    report.show();
    Control<QPushButton>(&report, CReportDlg::IDC_PDF)->click();
    const std::string overallPdf = pdfOfLastTip();
    EXPECT_NE(overallPdf, categoryPdf);
    EXPECT_TRUE(platform::IsRegularFile(overallPdf));
    if (!HaveTool("pdftotext") || !HaveTool("qpdf"))
        GTEST_SKIP() << "poppler-utils or qpdf missing";
    const auto textOf = [](const std::string& path) {
        const ToolResult check = RunTool("qpdf", {"--check", QString::fromStdString(path)});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        return PdfText(path);
    };
    const std::string category = textOf(categoryPdf);
    EXPECT_NE(category.find(symptom), std::string::npos) << category;
    EXPECT_NE(category.find("Li Na"), std::string::npos);
    EXPECT_EQ(category.find("thin hairs below"), std::string::npos) << "only its own results";
    const std::string overall = textOf(overallPdf);
    EXPECT_NE(overall.find(symptom), std::string::npos) << overall;
    EXPECT_NE(overall.find("thin hairs below 40 µm: 12 %"), std::string::npos) << overall;
}
