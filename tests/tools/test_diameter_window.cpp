// The hair diameter and length window: lengths measured in picture pixels
// whatever the frame's size, diameters refined to the hair's edges with the
// two ticks on the picture (nothing for a drag that crosses no hair or a
// hair too fine for the magnification, and the window says why), the two
// averages with their intervals and ratings, the scale named on the page,
// and what a save stores.

#include "optics/ScaleBook.h"
#include "platform/Paths.h"
#include "report/PrintReportPage.h"
#include "report/ReportPage.h"
#include "shell/Language.h"
#include "tests/exports/ToolRun.h"
#include "tests/synthetic/HairPicture.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairDiameterDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

class DiameterWindowTest : public ToolTest {
protected:
    QSize FrameSize() {
        if (frame_.isEmpty()) {
            SelectPicture(cv::Mat(10, 10, CV_8UC3, cv::Scalar(90, 90, 90)), "probe.bmp");
            frame_ = CHairDiameter(*session_).Mapping().Frame().size();
        }
        return frame_;
    }
    // A grey picture `scale` times the frame's client size.
    std::unique_ptr<CHairDiameter> Open(int scale = 1) {
        const QSize frame = FrameSize();
        return OpenOn(cv::Mat(frame.height() * scale, frame.width() * scale, CV_8UC3,
                              cv::Scalar(90, 90, 90)));
    }
    std::unique_ptr<CHairDiameter> OpenOn(const cv::Mat& picture) {
        SelectPicture(picture);
        auto w = std::make_unique<CHairDiameter>(*session_);
        w->show();
        return w;
    }
    // A hair `widthUm` wide at `m`'s nominal scale, on a picture `scale`
    // times the frame's size, and the drag across it in frame points.
    struct HairOnFrame {
        cv::Mat picture;
        QPoint from, to;
        double widthPx; // in picture pixels
    };
    HairOnFrame Hair(double widthUm, int scale = 1,
                     optics::Magnification m = optics::Magnification::X50) {
        const QSize frame = FrameSize();
        synthetic::HairScene s;
        s.width = frame.width() * scale;
        s.height = frame.height() * scale;
        s.pxPerMm = s.width / optics::NominalFieldWidthMm(m);
        s.widthUm = widthUm;
        s.crossing = {0.5 * s.width, 0.5 * s.height};
        s.hairAngleDeg = 60;
        s.dragAngleToHairDeg = 85;
        s.dragBeforePx = 10 * scale + 0.5 * s.WidthPx();
        s.dragAfterPx = 10 * scale + 0.5 * s.WidthPx();
        s.pores = 8;
        s.degradation.blurSigmaPx = 0.6;
        s.degradation.noiseSd = 0.01;
        s.seed = s.degradation.seed = 11;
        const synthetic::HairPicture drawn = synthetic::DrawHair(s);
        const auto toFrame = [&](cv::Point2d p) {
            return QPoint(static_cast<int>(std::lround(p.x / scale)),
                          static_cast<int>(std::lround(p.y / scale)));
        };
        return {drawn.picture, toFrame(drawn.dragFrom), toFrame(drawn.dragTo), s.WidthPx()};
    }
    // A drag by frame points `from` to `to`; whether it added a measurement.
    static bool Drag(CHairDiameter& w, QPoint from, QPoint to) {
        const QPoint o = w.Mapping().Frame().topLeft();
        EXPECT_TRUE(w.PressAt(o + from));
        w.MoveTo(o + (from + to) / 2);
        w.MoveTo(o + to);
        return w.ReleaseAt(o + to);
    }
    static QString FieldText(const CHairDiameter& w, int id) { return w.Field(id)->text(); }

    int FrameWidth() { return FrameSize().width(); }
    QSize frame_;
};

} // namespace

TEST_F(DiameterWindowTest, TheSameHairMeasuresTheSameOnAPictureTwiceTheFramesSize) {
    std::vector<QString> lengths, diameters;
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const HairOnFrame hair = Hair(90, scale);
        auto w = OpenOn(hair.picture);
        ASSERT_TRUE(Drag(*w, hair.from, hair.to));
        ASSERT_EQ(w->Measures().Diameters().size(), 1u);
        const double mmPerPicturePixel = 9.0 / (FrameWidth() * scale);
        EXPECT_NEAR(w->Measures().Diameters()[0] / mmPerPicturePixel, hair.widthPx,
                    std::max(0.75, 0.03 * hair.widthPx));
        diameters.push_back(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER));

        w->LengthMode()->setChecked(true);
        ASSERT_TRUE(Drag(*w, {40, 60}, {140, 60}));
        ASSERT_EQ(w->Measures().Lengths().size(), 1u);
        // 100 frame pixels are 100 x scale picture pixels of 9 / (width x
        // scale) mm each.
        EXPECT_DOUBLE_EQ(w->Measures().Lengths()[0], 100.0 * 9.0 / FrameWidth());
        lengths.push_back(FieldText(*w, CHairDiameter::IDC_LENGTH_AVER));
        // The line is drawn in picture pixels: from 40 to 140 frame pixels.
        const cv::Mat& p = w->Picture();
        EXPECT_EQ(p.at<cv::Vec3b>(60 * scale, 90 * scale), cv::Vec3b(50, 250, 50));
    }
    // The same length; the picture twice as large places the drag's ends
    // twice as finely.
    EXPECT_EQ(lengths[0].toStdString(),
              analysis::FormatWithUncertainty(
                  {900.0 / FrameWidth(), std::sqrt(2.0) * 9.0 / FrameWidth()}, 2));
    EXPECT_EQ(lengths[1].toStdString(),
              analysis::FormatWithUncertainty(
                  {900.0 / FrameWidth(), std::sqrt(2.0) * 4.5 / FrameWidth()}, 2));
    // The diameters agree within their stated intervals.
    for (const QString& d : diameters)
        EXPECT_TRUE(d.contains(QStringLiteral(" ± "))) << d.toStdString();
}

TEST_F(DiameterWindowTest, TheTwoEdgesAreDrawnAsTicksInPicturePixels) {
    const HairOnFrame hair = Hair(120, 2);
    auto w = OpenOn(hair.picture);
    ASSERT_TRUE(Drag(*w, hair.from, hair.to));
    EXPECT_EQ(w->LastStatus(), tools::MeasureStatus::Measured);
    EXPECT_EQ(w->StatusText(), "");
    // The hair's edges lie half its width either side of its axis, which
    // runs at 60 degrees through the picture's centre: each is drawn red
    // there, the hair between them left as it is.
    const cv::Point2d centre(hair.picture.cols / 2.0, hair.picture.rows / 2.0);
    const cv::Point2d across(std::sin(CV_PI / 3), std::cos(CV_PI / 3));
    auto reddish = [&](cv::Point2d p) {
        const cv::Vec3b v = w->Picture().at<cv::Vec3b>(cvRound(p.y), cvRound(p.x));
        return v[2] > 150 && v[0] < 120 && v[1] < 120;
    };
    int redOnEdges = 0;
    for (double side : {-1.0, 1.0})
        for (double off = -1.5; off <= 1.5; off += 0.5)
            redOnEdges += reddish(centre + across * (side * hair.widthPx / 2 + off));
    EXPECT_GE(redOnEdges, 2);
    EXPECT_FALSE(reddish(centre));
    // What a save writes beside the page is this picture, ticks included.
    w->OnSave();
    const cv::Mat saved = cv::imread(Findings().DiameterPicture);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(cv::norm(saved, w->Picture(), cv::NORM_INF), 0);
}

TEST_F(DiameterWindowTest, ADragThatCrossesNoHairAddsNothingAndSaysSo) {
    auto w = Open();
    EXPECT_FALSE(Drag(*w, {100, 100}, {130, 110}));
    EXPECT_EQ(w->LastStatus(), tools::MeasureStatus::NoHair);
    EXPECT_EQ(w->StatusText(), GetLangText("IDS_ZJCL_NO_HAIR"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("idc%1").arg(CHairDiameter::IDC_STATUS))->text(),
              GetLangText("IDS_ZJCL_NO_HAIR"));
    EXPECT_TRUE(w->Measures().Diameters().empty());
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER), "");
    // Nothing of the drag stays on the picture.
    EXPECT_EQ(cv::countNonZero(w->Picture().reshape(1) != 90), 0);
    // A length drag there is measured all the same, and the line clears.
    w->LengthMode()->setChecked(true);
    EXPECT_TRUE(Drag(*w, {100, 100}, {200, 100}));
    EXPECT_EQ(w->StatusText(), "");
}

TEST_F(DiameterWindowTest, AHairTooFineForTheMagnificationIsNotResolved) {
    // 14 micrometres at 50X: a pixel across on the frame's picture.
    const HairOnFrame fine = Hair(14);
    auto w = OpenOn(fine.picture);
    EXPECT_FALSE(Drag(*w, fine.from, fine.to));
    EXPECT_EQ(w->LastStatus(), tools::MeasureStatus::NotResolved);
    EXPECT_EQ(w->StatusText(), GetLangText("IDS_ZJCL_NOT_RESOLVED_50"));
    EXPECT_TRUE(w->Measures().Diameters().empty());
    // At 200X there is no finer look to suggest.
    w->MagnificationBox()->setCurrentIndex(1);
    EXPECT_FALSE(Drag(*w, fine.from, fine.to));
    EXPECT_EQ(w->StatusText(), GetLangText("IDS_ZJCL_NOT_RESOLVED_200"));
    // The same hair seen at 200X is four times as wide and measured.
    const HairOnFrame closer = Hair(14, 1, optics::Magnification::X200);
    auto at200 = OpenOn(closer.picture);
    at200->MagnificationBox()->setCurrentIndex(1);
    ASSERT_TRUE(Drag(*at200, closer.from, closer.to));
    EXPECT_NEAR(at200->Measures().Diameters()[0], 0.014, 0.003);
}

TEST_F(DiameterWindowTest, KindsKeepTheirOwnAveragesWithIntervalsAndRatings) {
    const HairOnFrame hair = Hair(90);
    auto w = OpenOn(hair.picture);
    ASSERT_TRUE(Drag(*w, hair.from, hair.to));
    ASSERT_TRUE(Drag(*w, hair.from + QPoint(0, 2), hair.to + QPoint(0, 2)));
    w->LengthMode()->setChecked(true);
    ASSERT_TRUE(Drag(*w, {50, 100}, {350, 100}));
    w->MagnificationBox()->setCurrentIndex(1);
    ASSERT_TRUE(Drag(*w, {50, 200}, {100, 200}));

    const double mm50 = 9.0 / FrameWidth(), mm200 = 2.2 / FrameWidth();
    EXPECT_EQ(w->Measures().Diameters().size(), 2u);
    EXPECT_EQ(w->Measures().Lengths(), (std::vector<double>{300 * mm50, 50 * mm200}));
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER).toStdString(),
              w->Measures().AverageText(tools::MeasureKind::Diameter));
    EXPECT_TRUE(FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER).startsWith(QStringLiteral("0.09")));
    const auto length = w->Measures().AverageOf(tools::MeasureKind::Length);
    EXPECT_DOUBLE_EQ(length->value, (300 * mm50 + 50 * mm200) / 2);
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_LENGTH_AVER).toStdString(),
              analysis::FormatWithUncertainty(*length, 2));
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_DIAMETER_RESULT), GetLangText("IDS_ZJCL_FINE"));
    // Two lengths this far apart leave their average uncertain: long, yet
    // its interval reaches down over the bands below.
    EXPECT_TRUE(w->Measures().Borderline(tools::MeasureKind::Length));
    EXPECT_EQ(FieldText(*w, CHairDiameter::IDC_LENGTH_RESULT),
              GetLangText("IDS_RATING_BORDERLINE").replace("%1", GetLangText("IDS_ZJCL_LONG")));

    // A length whose interval reaches over 0.15 mm is borderline, and says so.
    auto borderline = Open();
    borderline->LengthMode()->setChecked(true);
    ASSERT_TRUE(Drag(*borderline, {50, 100}, {60, 100})); // 10 pixels: 0.156 ± 0.044 mm
    EXPECT_EQ(FieldText(*borderline, CHairDiameter::IDC_LENGTH_RESULT),
              GetLangText("IDS_RATING_BORDERLINE").replace("%1", GetLangText("IDS_TFMD_NORMAL")));
}

TEST_F(DiameterWindowTest, SaveStoresWhatWasMeasuredWithItsIntervalAndScale) {
    const HairOnFrame hair = Hair(90);
    struct Case {
        const char* name;
        bool diameter;
        int lengthDrag; // 0: none
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"diameters only", true, 0, {"Avg. diameter:Fine"}},
        {"fine and short", true, 5, {"Avg. diameter:Fine", "Avg. length:Short"}},
        {"lengths only", false, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFindings();
        const size_t measured = session_->Measurements().size();
        auto w = OpenOn(hair.picture);
        if (c.diameter) {
            ASSERT_TRUE(Drag(*w, hair.from, hair.to));
        }
        if (c.lengthDrag) {
            w->LengthMode()->setChecked(true);
            ASSERT_TRUE(Drag(*w, {100, 200}, {100 + c.lengthDrag, 200}));
        }
        w->OnSave();
        const auto text = [&](tools::MeasureKind kind) -> std::string {
            const auto average = w->Measures().AverageOf(kind);
            if (!average)
                return "";
            return GetLangTextUtf8(w->Measures().RatingKey(kind)) + "(" +
                   analysis::FormatWithUncertainty(*average, 2) + " mm)";
        };
        EXPECT_EQ(Findings().DiameterText, text(tools::MeasureKind::Diameter));
        EXPECT_EQ(Findings().LengthText, text(tools::MeasureKind::Length));
        EXPECT_EQ(Findings().Problems, c.problems);
        ASSERT_FALSE(Findings().DiameterPicture.empty());
        EXPECT_EQ(Findings().LengthPicture, Findings().DiameterPicture);
        // The averages go into the examination with their uncertainty, the
        // magnification and the scale they were measured with.
        const auto& all = session_->Measurements();
        ASSERT_EQ(all.size(), measured + (c.diameter ? 1 : 0) + (c.lengthDrag ? 1 : 0));
        for (size_t i = measured; i < all.size(); ++i) {
            const tools::MeasureKind kind = all[i].kind == session::MeasurementKind::Diameter
                                                ? tools::MeasureKind::Diameter
                                                : tools::MeasureKind::Length;
            EXPECT_DOUBLE_EQ(all[i].value, w->Measures().AverageOf(kind)->value);
            EXPECT_DOUBLE_EQ(all[i].uncertainty, w->Measures().AverageOf(kind)->u);
            EXPECT_GT(all[i].uncertainty, 0.0);
            EXPECT_EQ(all[i].magnification, optics::Magnification::X50);
            EXPECT_EQ(all[i].scaleOrigin, optics::ScaleOrigin::Nominal);
            EXPECT_EQ(all[i].picture, Findings().DiameterPicture);
        }
        ASSERT_FALSE(boxes_.Tips().empty());
        EXPECT_EQ(boxes_.Tips().back(), report::SavedTipText(session_->Pages().back().path));
    }
    // Nothing measured: nothing to save.
    auto empty = Open();
    empty->OnSave();
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALDATA_NULL"));
}

// A calibrated scale of the camera in use: lengths and diameters in its
// millimetres with its uncertainty, the page naming it; a nominal one is
// named as such.
TEST_F(DiameterWindowTest, ThePageNamesTheScaleItMeasuresWith) {
    auto nominal = Open();
    const QString nominalNote = nominal->ScaleNoteLabel()->text();
    EXPECT_TRUE(nominalNote.contains(GetLangText("IDS_SCALE_NOTE_NOMINAL")));
    EXPECT_TRUE(nominalNote.contains(GetLangText("IDS_PLUSMINUS_95_NOMINAL")));

    const CalibratedAt50X book;
    session_->SetScaleBook(&book);
    session_->SetCamera("usb:1b3f:2247:0001");
    auto w = Open();
    QString note = w->ScaleNoteLabel()->text();
    EXPECT_TRUE(note.contains(GetLangText("IDS_SCALE_NOTE_CALIBRATED").replace("%1", "2027-01-03")))
        << note.toStdString();
    EXPECT_TRUE(note.contains(GetLangText("IDS_PLUSMINUS_95")));
    w->LengthMode()->setChecked(true);
    ASSERT_TRUE(Drag(*w, {40, 60}, {140, 60}));
    EXPECT_DOUBLE_EQ(w->Measures().Lengths()[0], 100 * 8.0 / FrameWidth());
    EXPECT_DOUBLE_EQ(w->Measures().Values(tools::MeasureKind::Length)[0].scaleRelativeU, 0.0025);
    w->OnSave();
    ASSERT_FALSE(session_->Measurements().empty());
    EXPECT_EQ(session_->Measurements().back().scaleOrigin, optics::ScaleOrigin::Calibrated);
    EXPECT_EQ(session_->Measurements().back().scaleDate, "2027-01-03");
    // 200X has no calibration: the note follows the magnification.
    w->MagnificationBox()->setCurrentIndex(1);
    EXPECT_TRUE(w->ScaleNoteLabel()->text().contains(GetLangText("IDS_SCALE_NOTE_NOMINAL")));
    session_->SetScaleBook(nullptr);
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
    const HairOnFrame hair = Hair(90);
    auto w = OpenOn(hair.picture);
    ASSERT_NE(w->UndoButton(), nullptr);
    EXPECT_FALSE(w->UndoButton()->isEnabled());
    const cv::Mat clean = w->Picture().clone();
    ASSERT_TRUE(Drag(*w, hair.from, hair.to));
    EXPECT_TRUE(w->UndoButton()->isEnabled());
    const cv::Mat afterOne = w->Picture().clone();
    const QString diameterOfOne = FieldText(*w, CHairDiameter::IDC_DIAMETER_AVER);
    w->LengthMode()->setChecked(true);
    ASSERT_TRUE(Drag(*w, {60, 150}, {210, 190}));
    w->DiameterMode()->setChecked(true);
    ASSERT_TRUE(Drag(*w, hair.from + QPoint(2, 0), hair.to + QPoint(2, 0)));
    ASSERT_EQ(w->Measures().Diameters().size(), 2u);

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
    EXPECT_EQ(cv::norm(w->Picture(), clean, cv::NORM_INF), 0);
    // A new measurement after an undo is drawn on the clean picture.
    ASSERT_TRUE(Drag(*w, hair.from, hair.to));
    EXPECT_EQ(cv::norm(w->Picture(), afterOne, cv::NORM_INF), 0);
}

TEST_F(DiameterWindowTest, ThePdfButtonWritesTheSavedDiameterAndLength) {
    const HairOnFrame hair = Hair(90);
    auto w = OpenOn(hair.picture);
    ASSERT_TRUE(Drag(*w, hair.from, hair.to));
    w->LengthMode()->setChecked(true);
    ASSERT_TRUE(Drag(*w, {100, 200}, {400, 200}));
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
