// Hair diameters from a drag across the hair, on synthetic hairs of known
// width: to a fraction of a pixel at both magnifications and any angle,
// the same whatever the drag's angle to the hair, with the two edges where
// the hair's edges are; and the drags that cross no hair.
#include "analysis/HairEdges.h"
#include "tests/synthetic/HairPicture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using analysis::DiameterFailure;
using analysis::MeasureHairDiameter;
using synthetic::HairScene;

HairScene Hair(int width, bool x200, double widthUm, double hairAngleDeg, double dragAngleDeg) {
    HairScene s;
    s.width = width;
    s.height = width * 3 / 4;
    s.pxPerMm = width / (x200 ? 2.2 : 9.0);
    s.widthUm = widthUm;
    s.crossing = {0.45 * width, 0.55 * s.height};
    s.hairAngleDeg = hairAngleDeg;
    s.dragAngleToHairDeg = dragAngleDeg;
    s.dragBeforePx = 8.0 + 0.5 * s.WidthPx();
    s.dragAfterPx = 12.0 + 0.5 * s.WidthPx();
    s.pores = 20;
    s.otherHairs = 2;
    s.degradation.blurSigmaPx = 0.7;
    s.degradation.noiseSd = 0.012;
    s.degradation.jpegQuality = 80;
    s.degradation.seed = 5;
    return s;
}

struct HairCase {
    const char* what;
    HairScene scene;
};

std::vector<HairCase> Cases() {
    std::vector<HairCase> cases{
        {"640 px 50X, 90 um at 30 degrees, drag at 70", Hair(640, false, 90.0, 30.0, 70.0)},
        {"1280 px 200X, 60 um at 120 degrees, drag at 45", Hair(1280, true, 60.0, 120.0, 45.0)},
        {"640 px 200X, 20 um at 0 degrees, drag across", Hair(640, true, 20.0, 0.0, 90.0)},
        {"1280 px 50X, 45 um at 250 degrees, drag at 120", Hair(1280, false, 45.0, 250.0, 120.0)},
    };
    cases[1].scene.shine = 0.25;
    cases[1].scene.bendRadiusPx = 2000.0;
    cases[2].scene.darkHair = false;
    cases[2].scene.skinBrightness = 0.6;
    cases[2].scene.hairBrightness = 0.82;
    return cases;
}

double Allowed(double widthPx) {
    return std::max(0.75, 0.03 * widthPx);
}

TEST(HairEdges, DiameterToAFractionOfAPixel) {
    for (const HairCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const synthetic::HairPicture drawn = synthetic::DrawHair(c.scene);
        const auto outcome = MeasureHairDiameter(drawn.picture, drawn.dragFrom, drawn.dragTo);
        ASSERT_TRUE(outcome.diameter) << analysis::DiameterFailureText(outcome.failure);
        const auto& d = *outcome.diameter;
        const double truth = c.scene.WidthPx();
        EXPECT_NEAR(d.diameterPx, truth, Allowed(truth));
        EXPECT_GT(d.diameterPxU, 0.0);
        EXPECT_LT(std::fabs(d.diameterPx - truth), 4.0 * d.diameterPxU + 0.05);
        EXPECT_EQ(d.darkHair, c.scene.darkHair);
        // The hair's direction and the drag's angle to it.
        const double hairError = std::remainder(d.hairAngleDeg - c.scene.hairAngleDeg, 180.0);
        EXPECT_LT(std::fabs(hairError), 3.0);
        const double sine = std::fabs(std::sin(c.scene.dragAngleToHairDeg * CV_PI / 180.0));
        EXPECT_NEAR(std::sin(d.dragAngleToHairDeg * CV_PI / 180.0), sine, 0.06);
        EXPECT_NEAR(d.crossingPx, d.diameterPx / sine, 0.1 * d.crossingPx);
    }
}

TEST(HairEdges, TheEdgeTicksLieOnTheHairsEdges) {
    const HairScene scene = Cases()[0].scene;
    const synthetic::HairPicture drawn = synthetic::DrawHair(scene);
    const auto outcome = MeasureHairDiameter(drawn.picture, drawn.dragFrom, drawn.dragTo);
    ASSERT_TRUE(outcome.diameter);
    const auto& d = *outcome.diameter;
    EXPECT_NEAR(cv::norm(d.edgeB - d.edgeA), d.diameterPx, 1e-6);
    // Each tick at half the width from the hair's axis, on either side.
    const double a = scene.hairAngleDeg * CV_PI / 180.0;
    const cv::Point2d normal(std::sin(a), std::cos(a));
    const double da = (d.edgeA - scene.crossing).dot(normal);
    const double db = (d.edgeB - scene.crossing).dot(normal);
    EXPECT_NEAR(std::fabs(da), 0.5 * scene.WidthPx(), 0.5);
    EXPECT_NEAR(std::fabs(db), 0.5 * scene.WidthPx(), 0.5);
    EXPECT_LT(da * db, 0.0);
    EXPECT_NEAR((d.centre - scene.crossing).dot(normal), 0.0, 0.3);
}

TEST(HairEdges, TheDragsAngleToTheHairDoesNotChangeTheDiameter) {
    std::vector<double> diameters;
    for (double angle : {90.0, 60.0, 40.0, 140.0}) {
        HairScene scene = Hair(1280, true, 50.0, 15.0, angle);
        const synthetic::HairPicture drawn = synthetic::DrawHair(scene);
        const auto outcome = MeasureHairDiameter(drawn.picture, drawn.dragFrom, drawn.dragTo);
        ASSERT_TRUE(outcome.diameter) << angle;
        diameters.push_back(outcome.diameter->diameterPx);
    }
    const auto [lo, hi] = std::minmax_element(diameters.begin(), diameters.end());
    EXPECT_LT(*hi - *lo, 0.3);
}

TEST(HairEdges, ADragThatCrossesNoHairSaysSo) {
    const HairScene scene = Hair(640, true, 60.0, 30.0, 90.0);
    const synthetic::HairPicture drawn = synthetic::DrawHair(scene);
    const cv::Mat skin = synthetic::DrawBareSkin(640, 480, 9);
    // Beside the hair and along it, never reaching it.
    const double a = scene.hairAngleDeg * CV_PI / 180.0;
    const cv::Point2d along(std::cos(a), -std::sin(a)), normal(std::sin(a), std::cos(a));
    const cv::Point2d beside = scene.crossing + normal * (scene.WidthPx() + 25.0);
    const struct {
        const char* what;
        cv::Mat picture;
        cv::Point2d from, to;
        DiameterFailure failure;
    } cases[] = {
        {"bare skin", skin, {200, 200}, {240, 230}, DiameterFailure::NoHair},
        {"beside the hair, along it", drawn.picture, beside - along * 30.0, beside + along * 30.0,
         DiameterFailure::NoHair},
        {"two pixels", drawn.picture, {100, 100}, {101, 101}, DiameterFailure::DragTooShort},
        {"beyond the picture",
         drawn.picture,
         {600, 400},
         {700, 420},
         DiameterFailure::OutsidePicture},
        {"no picture", cv::Mat(), {1, 1}, {20, 20}, DiameterFailure::NoPicture},
    };
    for (const auto& c : cases) {
        const auto outcome = MeasureHairDiameter(c.picture, c.from, c.to);
        EXPECT_FALSE(outcome.diameter) << c.what;
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
    }
}

} // namespace
