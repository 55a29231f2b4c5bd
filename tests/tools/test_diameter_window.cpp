// The hair diameter and length window: drags measured in picture pixels
// whatever the frame's size, the two averages and their ratings, and what a
// save stores.

#include "platform/Paths.h"
#include "report/PrintReportPage.h"
#include "report/ReportPage.h"
#include "shell/Language.h"
#include "tests/exports/ToolRun.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairDiameterDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

class DiameterWindowTest : public ToolTest {
protected:
    // A grey picture `scale` times the frame's client size.
    std::unique_ptr<CHairDiameter> Open(int scale = 1) {
        if (frame_.isEmpty()) {
            SelectPicture(cv::Mat(10, 10, CV_8UC3, cv::Scalar(90, 90, 90)), "probe.bmp");
            frame_ = CHairDiameter(*session_).Mapping().Frame().size();
        }
        SelectPicture(cv::Mat(frame_.height() * scale, frame_.width() * scale, CV_8UC3,
                              cv::Scalar(90, 90, 90)));
        auto w = std::make_unique<CHairDiameter>(*session_);
        w->show();
        return w;
    }
    // A drag by `by` frame pixels from `from` (frame coordinates).
    static void Drag(CHairDiameter& w, QPoint from, QPoint by) {
        const QPoint start = w.Mapping().Frame().topLeft() + from;
        ASSERT_TRUE(w.PressAt(start));
        w.MoveTo(start + by / 2);
        w.MoveTo(start + by);
        ASSERT_TRUE(w.ReleaseAt(start + by));
    }
    static QString FieldText(const CHairDiameter& w, int id) { return w.Field(id)->text(); }

    int FrameWidth() const { return frame_.width(); }
    QSize frame_;
};

} // namespace

TEST_F(DiameterWindowTest, TheSameHairMeasuresTheSameOnAPictureTwiceTheFramesSize) {
    struct Case {
        int scale;
    } cases[] = {{1}, {2}};
    std::vector<std::string> lengths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        auto w = Open(c.scale);
        w->LengthMode()->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(Drag(*w, {40, 60}, {100, 0}));
        ASSERT_EQ(w->Measures().Lengths().size(), 1u);
        // 100 frame pixels are 100 x scale picture pixels of 9 / (width x
        // scale) mm each.
        EXPECT_DOUBLE_EQ(w->Measures().Lengths()[0], 100.0 * 9.0 / FrameWidth());
        lengths.push_back(FieldText(*w, CHairDiameter::IDC_LENGTH_AVER).toStdString());
        // The line is drawn in picture pixels: from 40 to 140 frame pixels.
        const cv::Mat& p = w->Picture();
        const int y = 60 * c.scale;
        EXPECT_EQ(p.at<cv::Vec3b>(y, 90 * c.scale), cv::Vec3b(50, 250, 50));
        EXPECT_EQ(p.at<cv::Vec3b>(y, 150 * c.scale), cv::Vec3b(90, 90, 90));
    }
    EXPECT_EQ(lengths[0], lengths[1]);
    EXPECT_EQ(lengths[0], tools::FormatFixed2(900.0 / FrameWidth()));
}

TEST_F(DiameterWindowTest, TheCircleRadiusIsDrawnInPicturePixels) {
    auto w = Open(2);
    // 20 frame pixels are 40 picture pixels: radius 20 around the midpoint.
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {200, 200}, {20, 0}));
    const cv::Mat& p = w->Picture();
    const cv::Point centre(420, 400);
    // Below the drag (its text stands above it).
    EXPECT_EQ(p.at<cv::Vec3b>(centre.y + 20, centre.x), cv::Vec3b(50, 50, 250));
    EXPECT_EQ(p.at<cv::Vec3b>(centre.y + 10, centre.x), cv::Vec3b(90, 90, 90));
    EXPECT_EQ(p.at<cv::Vec3b>(centre.y + 24, centre.x), cv::Vec3b(90, 90, 90));
    EXPECT_DOUBLE_EQ(w->Measures().Diameters()[0], 40.0 * 9.0 / (2.0 * FrameWidth()));
}

TEST_F(DiameterWindowTest, SmallDiametersAtTwoHundredTimes) {
    struct Case {
        int drag;
        int radius;
        const char* ratingKey;
    } cases[] = {
        // r = 1: 2 x 2.2 / width, shown with two decimals yet rated very fine.
        {3, 1, "IDS_ZJCL_VERYFINE"},
        {4, 2, "IDS_ZJCL_FINE"},
        {5, 2, "IDS_ZJCL_FINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        auto w = Open();
        w->MagnificationBox()->setCurrentIndex(1);
        ASSERT_NO_FATAL_FAILURE(Drag(*w, {100, 100}, {c.drag, 0}));
        const double value = 2.0 * c.radius * 2.2 / FrameWidth();
        EXPECT_DOUBLE_EQ(w->Measures().Diameters()[0], value);
        EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER),
                  QString::fromStdString(tools::FormatFixed2(value)));
        EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_RESULT), GetLangText(c.ratingKey));
    }
}

TEST_F(DiameterWindowTest, KindsKeepTheirOwnAveragesAndASwitchChangesOnlyLaterDrags) {
    auto w = Open();
    const double mm50 = 9.0 / FrameWidth(), mm200 = 2.2 / FrameWidth();
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {50, 50}, {14, 0})); // r = 7
    w->LengthMode()->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {50, 100}, {300, 0}));
    w->MagnificationBox()->setCurrentIndex(1);
    w->DiameterMode()->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {50, 150}, {14, 0}));
    w->LengthMode()->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {50, 200}, {50, 0}));

    EXPECT_EQ(w->Measures().Diameters(), (std::vector<double>{14 * mm50, 14 * mm200}));
    EXPECT_EQ(w->Measures().Lengths(), (std::vector<double>{300 * mm50, 50 * mm200}));
    const double diameter = (14 * mm50 + 14 * mm200) / 2, length = (300 * mm50 + 50 * mm200) / 2;
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER).toStdString(),
              tools::FormatFixed2(diameter));
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_LENGTH_AVER).toStdString(),
              tools::FormatFixed2(length));
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_RESULT), GetLangText("IDS_ZJCL_FINE"));
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_LENGTH_RESULT), GetLangText("IDS_ZJCL_LONG"));
}

TEST_F(DiameterWindowTest, AClickWithoutADragOrBesideThePictureMeasuresNothing) {
    auto w = Open();
    const QPoint inside = w->Mapping().Frame().topLeft() + QPoint(80, 80);
    ASSERT_TRUE(w->PressAt(inside));
    EXPECT_FALSE(w->ReleaseAt(inside));
    // A drag that comes back to its press point measures nothing either.
    ASSERT_TRUE(w->PressAt(inside));
    w->MoveTo(inside + QPoint(30, 0));
    w->MoveTo(inside);
    EXPECT_FALSE(w->ReleaseAt(inside));
    EXPECT_FALSE(w->PressAt(w->Mapping().Frame().topLeft() - QPoint(3, 3)));
    EXPECT_TRUE(w->Measures().Diameters().empty());
    EXPECT_TRUE(w->Measures().Lengths().empty());
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER), "");
    // Nothing of the rubber band stays on the picture.
    EXPECT_EQ(cv::countNonZero(w->Picture().reshape(1) != 90), 0);
    w->OnSave();
    EXPECT_EQ(Tips(1), std::vector<QString>{GetLangText("IDS_CALDATA_NULL")});
    EXPECT_TRUE(Findings().Problems.empty());
}

TEST_F(DiameterWindowTest, SaveStoresWhatWasMeasuredAndOnlyItsProblems) {
    struct Case {
        const char* name;
        int diameterDrag; // 0: none
        int lengthDrag;   // 0: none
        std::optional<std::string> diameterText, lengthText;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        // r = 6: 12 x 9 / width is normal; no length measured, so no short-length problem.
        {"diameters only",
         12,
         0,
         "Normal(" + tools::FormatFixed2(12 * 9.0 / 577) + " mm)",
         std::nullopt,
         {}},
        {"fine and short",
         4,
         5,
         "Fine(" + tools::FormatFixed2(4 * 9.0 / 577) + " mm)",
         "Short(" + tools::FormatFixed2(5 * 9.0 / 577) + " mm)",
         {"Avg. diameter:Fine", "Avg. length:Short"}},
        {"lengths only",
         0,
         200,
         std::nullopt,
         "Long(" + tools::FormatFixed2(200 * 9.0 / 577) + " mm)",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFindings();
        auto w = Open();
        ASSERT_EQ(FrameWidth(), 577);
        if (c.diameterDrag) {
            ASSERT_NO_FATAL_FAILURE(Drag(*w, {100, 100}, {c.diameterDrag, 0}));
        }
        if (c.lengthDrag) {
            w->LengthMode()->setChecked(true);
            ASSERT_NO_FATAL_FAILURE(Drag(*w, {100, 200}, {c.lengthDrag, 0}));
        }
        w->OnSave();
        EXPECT_EQ(Findings().DiameterText, c.diameterText.value_or(""));
        EXPECT_EQ(Findings().LengthText, c.lengthText.value_or(""));
        EXPECT_EQ(Findings().Problems, c.problems);
        ASSERT_FALSE(Findings().DiameterPicture.empty());
        EXPECT_EQ(Findings().LengthPicture, Findings().DiameterPicture);
        const cv::Mat saved = cv::imread(Findings().DiameterPicture);
        EXPECT_EQ(cv::norm(saved, w->Picture(), cv::NORM_INF), 0);
        // The tip box is modal: it has come and gone when the save returns.
        ASSERT_FALSE(boxes_.Tips().empty());
        EXPECT_EQ(boxes_.Tips().back(), report::SavedTipText(session_->Pages().back().path));
    }
}

TEST_F(DiameterWindowTest, PrintFilesGoToTheirOwnFolder) {
    auto w = Open();
    report::QueuePrintAnswers({std::nullopt});
    w->OnPrint();
    ASSERT_EQ(report::AnsweredPrintDocuments().size(), 1u);
    EXPECT_EQ(platform::ParentOf(report::AnsweredPrintDocuments()[0]),
              Customer() + "/Hairdiameter");
    EXPECT_FALSE(platform::FileExists(report::AnsweredPrintDocuments()[0]));
}

// Undo takes the last measurement back, of whichever kind: its value leaves
// its kind's average, its drawing leaves the picture (the picture is what
// it was before that drag), and the other kind keeps its own.
TEST_F(DiameterWindowTest, UndoTakesTheLastMeasurementBackWithItsDrawing) {
    auto w = Open();
    ASSERT_NE(w->UndoButton(), nullptr);
    EXPECT_FALSE(w->UndoButton()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {40, 60}, {12, 5}));
    const cv::Mat afterOne = w->Picture().clone();
    const QString diameterOfOne = FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER);
    w->LengthMode()->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {60, 150}, {150, 40}));
    w->DiameterMode()->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {200, 80}, {20, 2}));
    EXPECT_NE(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER), diameterOfOne);

    w->UndoButton()->click(); // the second diameter
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER), diameterOfOne);
    EXPECT_EQ(w->Measures().Lengths().size(), 1u);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier); // the length
    EXPECT_TRUE(w->Measures().Lengths().empty());
    EXPECT_TRUE(FieldText(*w, CHairDiameter::IDC_LENGTH_AVER).isEmpty());
    EXPECT_EQ(w->Measures().Diameters().size(), 1u);
    EXPECT_EQ(cv::norm(w->Picture(), afterOne, cv::NORM_INF), 0);
    w->OnUndo();
    EXPECT_TRUE(w->Measures().Finished().empty());
    EXPECT_FALSE(w->UndoButton()->isEnabled());
    // A new measurement after an undo is drawn on the clean picture.
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {40, 60}, {12, 5}));
    EXPECT_EQ(cv::norm(w->Picture(), afterOne, cv::NORM_INF), 0);
}

TEST_F(DiameterWindowTest, ThePdfButtonWritesTheSavedDiameterAndLength) {
    auto w = Open();
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {100, 100}, {40, 0}));
    w->LengthMode()->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(Drag(*w, {100, 200}, {300, 0}));
    w->OnSave();
    ASSERT_FALSE(Findings().DiameterWhole.empty());
    ASSERT_FALSE(Findings().LengthWhole.empty());
    const std::string path = ClickSavePdf(*w);
    ASSERT_FALSE(path.empty());
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    const std::string text = PdfText(path);
    EXPECT_NE(text.find(Findings().DiameterWhole), std::string::npos) << text;
    EXPECT_NE(text.find(Findings().LengthWhole), std::string::npos) << text;
}
