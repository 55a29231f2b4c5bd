// Micrometer calibration on synthetic slides of known pixel size: the scale
// at any angle and under a camera's faults, the lines it found, and the
// pictures it must refuse.
#include "analysis/MicrometerCalibration.h"
#include "analysis/Uncertainty.h"
#include "tests/synthetic/HairPicture.h"
#include "tests/synthetic/MicrometerPicture.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

using analysis::CalibrateFromMicrometer;
using analysis::CalibrationFailure;
using synthetic::MicrometerScene;

struct SlideCase {
    const char* what;
    MicrometerScene scene;
};

MicrometerScene Slide(int width, double pxPerMm, double divisionMm, double angleDeg) {
    MicrometerScene s;
    s.width = width;
    s.height = width * 3 / 4;
    s.pxPerMm = pxPerMm;
    s.divisionMm = divisionMm;
    s.angleDeg = angleDeg;
    s.indexAtCentre = divisionMm > 0.05 ? 48.3 : 50.0;
    s.shortLineDivisions = 5.0;
    s.lineWidthDivisions = 0.2;
    s.degradation.blurSigmaPx = 0.7;
    s.degradation.noiseSd = 0.01;
    s.degradation.jpegQuality = 85;
    return s;
}

std::vector<SlideCase> Cases() {
    std::vector<SlideCase> cases;
    {
        MicrometerScene s = Slide(640, 72.0, 0.1, 12.0);
        s.degradation.dustSpecks = 8;
        s.degradation.fibres = 1;
        s.degradation.seed = 3;
        cases.push_back({"640 px, 50X, 0.1 mm, turned 12 degrees, dust", s});
    }
    {
        MicrometerScene s = Slide(1280, 560.0, 0.01, -17.0);
        s.barrel = 0.01;
        s.degradation.vignetting = 0.4;
        s.degradation.lightSlope = 0.3;
        s.degradation.jpegQuality = 70;
        s.bandOffsetPx = 60.0;
        cases.push_back({"1280 px, 200X, 0.01 mm, turned -17 degrees, barrel, uneven light", s});
    }
    {
        MicrometerScene s = Slide(640, 300.0, 0.1, 5.0);
        s.darkLines = false;
        s.slideBrightness = 0.8;
        s.indexAtCentre = 37.6;
        cases.push_back({"640 px, 200X, 0.1 mm, bright lines on dark", s});
    }
    {
        MicrometerScene s = Slide(1280, 150.0, 0.1, 188.0);
        s.baseLine = true;
        s.linesUpwards = false;
        s.degradation.blurSigmaPx = 1.1;
        cases.push_back({"1280 px, 50X, 0.1 mm, the other way round, a base line, blurred", s});
    }
    return cases;
}

double TrueAngle(const MicrometerScene& s) {
    return std::remainder(s.angleDeg, 180.0);
}

TEST(MicrometerCalibration, FindsTheScaleAtAnyAngleUnderTheCamerasFaults) {
    for (const SlideCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const auto outcome =
            CalibrateFromMicrometer(synthetic::DrawMicrometer(c.scene), c.scene.divisionMm);
        ASSERT_TRUE(outcome.calibration) << analysis::CalibrationFailureText(outcome.failure);
        const auto& k = *outcome.calibration;
        const double error = k.pxPerMm - c.scene.pxPerMm;
        EXPECT_LT(std::fabs(error) / c.scene.pxPerMm, 0.003);
        // The uncertainty is stated, and not so small that the truth lies
        // far beyond it.
        EXPECT_GT(k.pxPerMmU, 0.0);
        EXPECT_LT(std::fabs(error), 4.0 * k.pxPerMmU + 1e-9 * c.scene.pxPerMm);
        EXPECT_NEAR(k.angleDeg, TrueAngle(c.scene), 0.5);
        EXPECT_GE(k.lines, analysis::kMinCalibrationLines);
        EXPECT_NEAR(k.divisionPx, c.scene.pxPerMm * c.scene.divisionMm, 0.01 * k.divisionPx);
        EXPECT_TRUE(k.countConfirmed);
    }
}

TEST(MicrometerCalibration, TheLinesFoundAreCountedByTheLongerOnes) {
    const MicrometerScene scene = Cases().front().scene;
    const auto outcome =
        CalibrateFromMicrometer(synthetic::DrawMicrometer(scene), scene.divisionMm);
    ASSERT_TRUE(outcome.calibration);
    int tenths = 0, longer = 0;
    for (const analysis::DivisionLine& line : outcome.calibration->found) {
        // Every tenth line is longer; the longer ones fall on every fifth.
        if (line.tenth) {
            ++tenths;
            EXPECT_EQ(((line.index % 10) + 10) % 10, 0) << line.index;
        }
        if (line.longer) {
            ++longer;
            EXPECT_EQ(((line.index % 5) + 5) % 5, 0) << line.index;
        }
        // Drawn across the picture in the lines' direction.
        const cv::Point2d along = line.to - line.from;
        const double angle = std::atan2(-along.y, along.x) * 180.0 / CV_PI;
        EXPECT_NEAR(std::fabs(std::remainder(angle - TrueAngle(scene), 180.0)), 90.0, 2.0);
    }
    EXPECT_GE(tenths, 5);
    EXPECT_GE(longer, 2 * tenths - 1);
}

TEST(MicrometerCalibration, RefusesPicturesWithoutAScaleWithTheReason) {
    const cv::Mat grey(480, 640, CV_8UC3, cv::Scalar(180, 180, 180));
    const cv::Mat skin = synthetic::DrawBareSkin(640, 480, 7);
    const cv::Mat scalp = synthetic::DrawHair(synthetic::RandomHairScene(11)).picture;
    MicrometerScene few = Slide(640, 300.0, 0.1, 3.0);
    few.divisions = 4; // five lines
    few.indexAtCentre = 2.0;
    const struct {
        const char* what;
        cv::Mat picture;
        double division;
        CalibrationFailure failure;
    } cases[] = {
        {"empty", cv::Mat(), 0.1, CalibrationFailure::NoPicture},
        {"too small", cv::Mat(16, 16, CV_8UC3, cv::Scalar(0)), 0.1, CalibrationFailure::NoPicture},
        {"no division", grey, 0.0, CalibrationFailure::BadDivision},
        {"negative division", grey, -0.1, CalibrationFailure::BadDivision},
        {"division not a number", grey, std::nan(""), CalibrationFailure::BadDivision},
        {"plain grey", grey, 0.1, CalibrationFailure::NoScale},
        {"bare skin", skin, 0.01, CalibrationFailure::NoScale},
        {"scalp with hairs", scalp, 0.1, CalibrationFailure::NoScale},
    };
    for (const auto& c : cases) {
        const auto outcome = CalibrateFromMicrometer(c.picture, c.division);
        EXPECT_FALSE(outcome.calibration) << c.what;
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
        EXPECT_FALSE(analysis::CalibrationFailureText(c.failure).empty());
    }
    const auto five = CalibrateFromMicrometer(synthetic::DrawMicrometer(few), 0.1);
    EXPECT_FALSE(five.calibration);
    EXPECT_TRUE(five.failure == CalibrationFailure::TooFewLines ||
                five.failure == CalibrationFailure::NoScale)
        << analysis::CalibrationFailureText(five.failure);
}

TEST(MicrometerCalibration, LinesTooFineForThePictureGiveNoScaleRatherThanAWrongOne) {
    // 0.01 mm at 2.6 pixels a division under a soft lens: the short lines
    // merge, only the longer ones stand out, five divisions apart.
    MicrometerScene s = Slide(640, 260.0, 0.01, -8.0);
    s.degradation.blurSigmaPx = 1.2;
    s.lineWidthDivisions = 0.25;
    const auto outcome = CalibrateFromMicrometer(synthetic::DrawMicrometer(s), s.divisionMm);
    EXPECT_FALSE(outcome.calibration);
    EXPECT_TRUE(outcome.failure == CalibrationFailure::TooFine ||
                outcome.failure == CalibrationFailure::NoScale)
        << analysis::CalibrationFailureText(outcome.failure);
}

TEST(MicrometerCalibration, GreyAndSixteenBitPicturesAreReadAlike) {
    const MicrometerScene scene = Cases()[2].scene;
    const cv::Mat colour = synthetic::DrawMicrometer(scene);
    cv::Mat grey, deep;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(deep, CV_16U, 257.0);
    const auto a = CalibrateFromMicrometer(colour, 0.1), b = CalibrateFromMicrometer(grey, 0.1),
               c = CalibrateFromMicrometer(deep, 0.1);
    ASSERT_TRUE(a.calibration && b.calibration && c.calibration);
    EXPECT_NEAR(a.calibration->pxPerMm, b.calibration->pxPerMm, 1e-3 * a.calibration->pxPerMm);
    EXPECT_NEAR(b.calibration->pxPerMm, c.calibration->pxPerMm, 1e-6 * b.calibration->pxPerMm);
}

} // namespace
