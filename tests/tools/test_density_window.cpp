// The hair density window: what it shows after each click and each switch
// of the magnification, and what a save stores and writes.

#include "platform/Paths.h"
#include "report/PrintReportPage.h"
#include "report/ReportPage.h"
#include "shell/Language.h"
#include "tests/exports/ToolRun.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairDensityDlg.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

class DensityWindowTest : public ToolTest {
protected:
    std::unique_ptr<CHairDensity> Open(cv::Size size = {640, 480}) {
        SelectPicture(cv::Mat(size, CV_8UC3, cv::Scalar(200, 200, 200)));
        auto w = std::make_unique<CHairDensity>(*session_);
        w->show();
        return w;
    }
    // Marks `roots` roots, then `vellus` vellus hairs, on a grid over the frame.
    static void Mark(CHairDensity& w, int roots, int vellus) {
        const QRect f = w.Mapping().Frame();
        for (int i = 0; i < roots + vellus; ++i) {
            (i < roots ? w.RootMode() : w.VellusMode())->setChecked(true);
            const QPoint p(f.left() + 10 + (i % 20) * (f.width() - 20) / 20,
                           f.top() + 10 + (i / 20) * (f.height() - 20) / 10);
            ASSERT_TRUE(w.MarkAt(p));
        }
    }
    static QString FieldText(const CHairDensity& w, int id) { return w.Field(id)->text(); }
};

} // namespace

TEST_F(DensityWindowTest, AreaAndNeededHairsOfEachMagnification) {
    auto w = Open();
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_AREA), "60.75");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_NEEDED), "91");
    w->MagnificationBox()->setCurrentIndex(1);
    EXPECT_EQ(w->MagnificationBox()->currentText(), "200X");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_AREA), "3.63");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_NEEDED), "5");
}

TEST_F(DensityWindowTest, ResultsAfterTheClicks) {
    // The density with its 95 % interval: the count's own (square root of
    // the count) over the 60.75 mm² of the nominal 50X field.
    struct Case {
        int roots, vellus;
        const char *ratio, *density, *ratingKey;
        bool borderline;
        const char* surgery;
    } cases[] = {
        // 91 / 60.75 = 1.4979 ± 0.31: rated normal, not high, and borderline.
        {61, 30, "67 : 33", "1.5 ± 0.3", "IDS_TFMD_NORMAL", true, "0"},
        {1, 2, "33 : 67", "0.05 ± 0.06", "IDS_TFMD_VERYLOW", false, "88"},
        // 0.49 per mm²: very low, as the legend beside the rating reads.
        {20, 10, "67 : 33", "0.49 ± 0.18", "IDS_TFMD_VERYLOW", false, "61"},
        {50, 15, "77 : 23", "1.07 ± 0.26", "IDS_TFMD_LOW", true, "26"},
        {70, 30, "70 : 30", "1.6 ± 0.3", "IDS_TFMD_HIGH", true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roots << " + " << c.vellus);
        auto w = Open();
        ASSERT_NO_FATAL_FAILURE(Mark(*w, c.roots, c.vellus));
        EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), QString::number(c.roots));
        EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), QString::number(c.vellus));
        EXPECT_EQ(FieldText(*w, CHairDensity::IDC_RATIO), c.ratio);
        EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY), c.density);
        const QString rating = GetLangText(c.ratingKey);
        EXPECT_EQ(FieldText(*w, CHairDensity::IDC_RATING),
                  c.borderline ? GetLangText("IDS_RATING_BORDERLINE").replace("%1", rating)
                               : rating);
        EXPECT_EQ(FieldText(*w, CHairDensity::IDC_SURGERY), c.surgery);
    }
}

TEST_F(DensityWindowTest, EachClickLeavesItsDotOnThePicturePixelUnderIt) {
    // A picture twice the frame's size: a click lands on the pixel it covers.
    const QSize frame = CHairDensity(*session_).Mapping().Frame().size();
    auto w = Open({2 * frame.width(), 2 * frame.height()});
    const QRect f = w->Mapping().Frame();
    const QPoint root = f.topLeft() + QPoint(100, 80);
    const QPoint vellus = f.topLeft() + QPoint(300, 200);
    ASSERT_TRUE(w->MarkAt(root));
    w->VellusMode()->setChecked(true);
    ASSERT_TRUE(w->MarkAt(vellus));
    const cv::Point r = w->Mapping().ToPicture(root);
    const cv::Point v = w->Mapping().ToPicture(vellus);
    EXPECT_EQ(r, cv::Point(200, 160));
    // The ring of radius 4 and thickness 6 covers its centre's neighbourhood.
    EXPECT_EQ(w->Picture().at<cv::Vec3b>(r.y, r.x + 4), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(w->Picture().at<cv::Vec3b>(v.y, v.x + 4), cv::Vec3b(0, 140, 231));
    // Beside the picture: nothing.
    EXPECT_FALSE(w->MarkAt(f.topLeft() - QPoint(2, 2)));
    EXPECT_FALSE(w->MarkAt(QPoint(f.right() + 1, f.bottom())));
    EXPECT_EQ(w->Count().Roots() + w->Count().Vellus(), 2);
}

TEST_F(DensityWindowTest, AMouseClickOnThePictureInsideThePaintedFrameMarksThePixelUnderIt) {
    const QSize frame = CHairDensity(*session_).Mapping().Frame().size();
    auto w = Open({2 * frame.width(), 2 * frame.height()});
    auto* view = w->findChild<QWidget*>("idc1123");
    ASSERT_TRUE(view);
    // The click reaches the window through the picture frame and the client.
    const QPoint clientPoint = w->Mapping().Frame().topLeft() + QPoint(100, 80);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFrom(w->Client(), clientPoint));
    EXPECT_EQ(w->Count().Roots(), 1);
    EXPECT_EQ(w->Picture().at<cv::Vec3b>(160, 200 + 4), cv::Vec3b(0, 0, 255));
}

TEST_F(DensityWindowTest, MagnificationSwitchChangesTheDensityOnlyAtTheNextClick) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 10, 0));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY), "0.16 ± 0.10");
    w->MagnificationBox()->setCurrentIndex(1);
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_AREA), "3.63");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_NEEDED), "5");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY), "0.16 ± 0.10");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_RATING), GetLangText("IDS_TFMD_VERYLOW"));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_SURGERY), "81");
    ASSERT_TRUE(w->MarkAt(w->Mapping().Frame().center()));
    // 11 / 3.63 = 3.03 ± 1.79: high, its interval reaching down below 1.5.
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY), "3.0 ± 1.8");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_RATING),
              GetLangText("IDS_RATING_BORDERLINE").replace("%1", GetLangText("IDS_TFMD_HIGH")));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_SURGERY), "0");
}

TEST_F(DensityWindowTest, SaveBeforeAnyClickStoresNothing) {
    auto w = Open();
    w->OnSave();
    EXPECT_EQ(Tips(1), std::vector<QString>{GetLangText("IDS_CALDATA_NULL")});
    EXPECT_TRUE(Findings().DensityText.empty());
    EXPECT_TRUE(Findings().DensityPicture.empty());
    EXPECT_TRUE(Findings().Problems.empty());
    EXPECT_FALSE(platform::FileExists(Customer() + "/HairDensity"));
}

TEST_F(DensityWindowTest, WithoutAPictureNothingIsCountedOrSaved) {
    session_->SelectPicture(Customer() + "/missing.jpg");
    CHairDensity w(*session_);
    EXPECT_EQ(FieldText(w, CHairDensity::IDC_AREA), "");
    EXPECT_FALSE(w.MarkAt(QPoint(400, 300)));
    w.MagnificationBox()->setCurrentIndex(1);
    EXPECT_EQ(FieldText(w, CHairDensity::IDC_AREA), "");
    w.OnSave();
    EXPECT_EQ(Tips(1), std::vector<QString>{GetLangText("IDS_CALDATA_NULL")});
}

TEST_F(DensityWindowTest, SaveStoresTheResultTheProblemAndThePictureAndWritesThePage) {
    struct Case {
        int roots, vellus;
        const char* result;
        bool problem;
    } cases[] = {
        // Ratings whose interval reaches over a band's boundary are kept as
        // borderline, with the figure that says where.
        {61, 30, "Borderline(1.5 ± 0.3 /mm²)", false},
        {40, 39, "Borderline(1.30 ± 0.29 /mm²)", false},
        {50, 15, "Borderline(1.07 ± 0.26 /mm²)", true},
        // A very low density is reported with the "low" problem text.
        {20, 10, "Very low(0.49 ± 0.18 /mm²)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ClearFindings();
        auto w = Open();
        ASSERT_NO_FATAL_FAILURE(Mark(*w, c.roots, c.vellus));
        const size_t tipsBefore = boxes_.Tips().size();
        w->OnSave();
        EXPECT_EQ(Findings().DensityText, c.result);
        EXPECT_EQ(Findings().Problems,
                  c.problem ? std::vector<std::string>{"Density:Low"} : std::vector<std::string>{});
        // The density goes into the examination with its uncertainty and scale.
        ASSERT_FALSE(session_->Measurements().empty());
        const session::Measurement& m = session_->Measurements().back();
        EXPECT_EQ(m.kind, session::MeasurementKind::Density);
        EXPECT_DOUBLE_EQ(m.value, (c.roots + c.vellus) / 60.75);
        EXPECT_NEAR(m.uncertainty, std::sqrt(c.roots + c.vellus) / 60.75, 1e-12);
        EXPECT_EQ(m.magnification, optics::Magnification::X50);
        EXPECT_EQ(m.scaleOrigin, optics::ScaleOrigin::Nominal);
        ASSERT_FALSE(Findings().DensityPicture.empty());
        const cv::Mat saved = cv::imread(Findings().DensityPicture);
        ASSERT_EQ(saved.size(), w->Picture().size());
        EXPECT_EQ(cv::norm(saved, w->Picture(), cv::NORM_INF), 0) << "the marks are not saved";
        const auto pages = platform::ListFiles(Customer() + "/HairDensity/image", ".bmp");
        ASSERT_FALSE(pages.empty());
        ASSERT_EQ(Tips(tipsBefore + 1).size(), tipsBefore + 1);
        EXPECT_EQ(boxes_.Tips().back(), report::SavedTipText(session_->Pages().back().path));
    }
}

TEST_F(DensityWindowTest, SavedPageIsTheWindowWithoutItsButtons) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 61, 30));
    w->OnSave();
    const std::string page = LastSavedPage(Customer() + "/HairDensity/image");
    ASSERT_FALSE(page.empty());
    const QImage saved(QString::fromStdString(page));
    EXPECT_EQ(saved.size(), w->Client()->size());
    auto* save = w->findChild<QPushButton*>("idc1153");
    ASSERT_TRUE(save);
    EXPECT_EQ(saved.pixel(save->geometry().center()) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(save->isVisible());
}

TEST_F(DensityWindowTest, UnwritableCustomerFolderGetsTheFailureTipAndNoSuccessTip) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 61, 30));
    data_.WriteFile(
        platform::JoinPath("Guests-Image", platform::FileNameOf(Customer()), "HairDensity"),
        "a file where the folder should be");
    w->OnSave();
    const std::vector<QString> tips = Tips(1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], report::SaveFailedTip(Customer() + "/HairDensity/image"));
    EXPECT_NE(tips[0], GetLangText("IDS_SAVE_SUCCESS"));
    // The result is still recorded; no picture path for a picture never written.
    EXPECT_EQ(Findings().DensityText, "Borderline(1.5 ± 0.3 /mm²)");
    EXPECT_TRUE(Findings().DensityPicture.empty());
}

TEST_F(DensityWindowTest, PrintingUsesItsOwnPrintFileAndDeletesIt) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 3, 1));
    report::QueuePrintAnswers({std::nullopt});
    w->OnPrint();
    ASSERT_EQ(report::AnsweredPrintDocuments().size(), 1u);
    const std::string printed = report::AnsweredPrintDocuments()[0];
    EXPECT_EQ(platform::ParentOf(printed), Customer() + "/HaiDensity/tmp");
    EXPECT_FALSE(platform::FileExists(printed));
}

// A result text never stands beside an earlier measurement's picture: a
// save whose picture cannot be written stores the new text without one.
TEST_F(DensityWindowTest, AFailedSaveLeavesNoEarlierPictureBesideTheNewResult) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 61, 30));
    w->OnSave();
    ASSERT_FALSE(Findings().DensityPicture.empty());
    const std::string earlier = Findings().DensityPicture;

    ASSERT_NO_FATAL_FAILURE(Mark(*w, 30, 0));
    ASSERT_TRUE(QDir(QString::fromStdString(Customer() + "/HairDensity")).removeRecursively());
    data_.WriteFile(
        platform::JoinPath("Guests-Image", platform::FileNameOf(Customer()), "HairDensity"),
        "a file where the folder should be");
    w->OnSave();
    EXPECT_EQ(Tips(2).back(), report::SaveFailedTip(Customer() + "/HairDensity/image"));
    EXPECT_EQ(QString::fromStdString(Findings().DensityText),
              "High(" + FieldText(*w, CHairDensity::IDC_DENSITY) + " /mm²)");
    EXPECT_NE(Findings().DensityPicture, earlier);
    EXPECT_TRUE(Findings().DensityPicture.empty());
}

// Undo, by its button and by Ctrl+Z: the last mark goes, its dot with it
// (the picture is what it was before that mark), and the results are those
// of the marks left; with none left there are no results, nothing to save,
// and the button is off.
TEST_F(DensityWindowTest, UndoTakesTheLastMarkBackWithItsDot) {
    auto w = Open();
    ASSERT_NE(w->UndoButton(), nullptr);
    EXPECT_FALSE(w->UndoButton()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 3, 0));
    const cv::Mat afterRoots = w->Picture().clone();
    const QString densityOfThree = FieldText(*w, CHairDensity::IDC_DENSITY);
    w->VellusMode()->setChecked(true);
    ASSERT_TRUE(w->MarkAt(w->Mapping().Frame().center()));
    ASSERT_TRUE(w->MarkAt(w->Mapping().Frame().center() + QPoint(30, 30)));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "2");
    EXPECT_TRUE(w->UndoButton()->isEnabled());

    w->UndoButton()->click();
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "1");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Count().Roots(), 3);
    EXPECT_EQ(w->Count().Vellus(), 0);
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY), densityOfThree);
    EXPECT_EQ(cv::norm(w->Picture(), afterRoots, cv::NORM_INF), 0);

    for (int i = 0; i < 3; ++i)
        w->OnUndo();
    EXPECT_FALSE(w->Count().HasResults());
    EXPECT_TRUE(FieldText(*w, CHairDensity::IDC_DENSITY).isEmpty());
    EXPECT_FALSE(w->UndoButton()->isEnabled());
    w->OnUndo(); // nothing left: nothing happens
    EXPECT_EQ(w->Count().Roots(), 0);
    w->OnSave();
    EXPECT_EQ(Tips(1).back(), GetLangText("IDS_CALDATA_NULL"));
    // The undo button is not on the page.
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 1, 0));
    const QImage page = w->Page().Render();
    const QRect undo = w->UndoButton()->geometry();
    EXPECT_EQ(page.pixel(undo.center()) & 0xFFFFFF, 0xFFFFFFu);
}

// Ctrl+S saves and Ctrl+P prints, as the buttons do; Ctrl+Z in the
// organization field undoes the typing there, not a mark.
TEST_F(DensityWindowTest, KeysSaveAndPrintThePageAndUndoInAFieldStaysInIt) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 4, 1));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(session_->Pages().size(), 1u);
    EXPECT_FALSE(Findings().DensityText.empty());
    report::QueuePrintAnswers({std::nullopt});
    // The tip box had the window's activation meanwhile.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(report::AnsweredPrintDocuments().size(), 1u);

    QLineEdit* organization = w->Header().Organization();
    organization->setFocus(Qt::TabFocusReason);
    organization->selectAll();
    QTest::keyClicks(organization, "Clinic");
    QTest::keyClick(organization, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Count().Roots() + w->Count().Vellus(), 5);
}

// The measurement a save adds keeps every mark where it was placed, with
// its kind, for the customer's history to match hairs from visit to visit.
TEST_F(DensityWindowTest, TheMeasurementKeepsTheMarksOfTheCount) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Mark(*w, 5, 2));
    w->OnSave();
    ASSERT_EQ(session_->Measurements().size(), 1u);
    const session::Measurement& m = session_->Measurements()[0];
    ASSERT_EQ(m.marks.size(), 7u);
    ASSERT_EQ(w->Marks().Marks().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(m.marks[i].x, w->Marks().Marks()[i].at.x);
        EXPECT_FLOAT_EQ(m.marks[i].y, w->Marks().Marks()[i].at.y);
    }
    EXPECT_EQ(std::count_if(m.marks.begin(), m.marks.end(),
                            [](const session::MeasurementMark& k) { return k.kind == "vellus"; }),
              2);
    EXPECT_EQ(m.measuredPicture, session_->SelectedPicture());
}

TEST_F(DensityWindowTest, ThePdfButtonWritesTheSavedCountAsOnePdf) {
    auto w = Open();
    Mark(*w, 30, 6);
    // Before the save the examination holds nothing of the count.
    QString tip;
    EXPECT_EQ(ClickSavePdf(*w, &tip), "");
    EXPECT_EQ(tip, GetLangText("IDS_EXPORT_PDF_SAVE_FIRST"));
    w->OnSave();
    ASSERT_FALSE(Findings().DensityWhole.empty());
    const std::string path = ClickSavePdf(*w);
    ASSERT_FALSE(path.empty());
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    const std::string text = PdfText(path);
    EXPECT_NE(text.find(Findings().DensityWhole.substr(0, 20)), std::string::npos) << text;
    EXPECT_NE(text.find(GetLangTextUtf8("IDS_MAIN_TFMD")), std::string::npos) << text;
}
