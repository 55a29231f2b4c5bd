// The hair counting on synthetic pictures of known truth: a hair rooted in
// the picture, hairs that only pass through it, a follicle opening with
// two hairs, vellus and terminal hairs by their width, bare skin, pictures
// that cannot be counted; and the density with its uncertainty.
#include "analysis/Density.h"
#include "analysis/HairCount.h"
#include "tests/synthetic/HairScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using analysis::CountFailure;
using analysis::CountHairs;
using analysis::HairKind;

// A clean 1280 x 960 picture at 50X (7 micrometres a pixel) with the
// sketched hairs only.
synthetic::HairScene Sketched(std::vector<synthetic::HairSketch> hairs, double fieldMm = 9.0) {
    return synthetic::MakeSketchedScene(std::move(hairs), {1280, 960}, fieldMm);
}

double Distance(cv::Point2f a, cv::Point2d b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(HairCount, FindsTheRootOfAHairRootedInThePictureAndItsDiameter) {
    const auto scene = Sketched({{{400, 480}, 0.3, 12.0, 0.080}});
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    ASSERT_EQ(outcome.count.Shafts(), 1);
    ASSERT_EQ(outcome.count.roots, 1);
    const analysis::FoundHair& hair = outcome.count.hairs[0];
    EXPECT_LE(Distance(hair.root, scene.hairs[0].Root()) * scene.MmPerPixel(), 0.05);
    EXPECT_NEAR(hair.diameterMm, 0.080, 0.012);
    EXPECT_EQ(hair.kind, HairKind::Terminal);
    EXPECT_EQ(outcome.count.terminal, 1);
    EXPECT_EQ(outcome.count.vellus, 0);
}

TEST(HairCount, AHairCrossingThePictureIsAShaftWithoutARoot) {
    // Rooted far outside on the left, running out on the right.
    const auto scene = Sketched({{{-300, 300}, 0.2, 25.0, 0.070}});
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    EXPECT_EQ(outcome.count.Shafts(), 1);
    EXPECT_EQ(outcome.count.roots, 0);
}

TEST(HairCount, ATipInsideIsNoRoot) {
    // Entering from the top, a short hair whose tapering tip lies inside.
    const auto scene = Sketched({{{640, -150}, 1.4, 2.4, 0.070}});
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    EXPECT_EQ(outcome.count.Shafts(), 1);
    EXPECT_EQ(outcome.count.roots, 0);
}

TEST(HairCount, TwoCrossingHairsStayTwoShafts) {
    const auto scene =
        Sketched({{{-100, 200}, 0.35, 25.0, 0.075}, {{-100, 800}, -0.35, 25.0, 0.075}});
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    EXPECT_EQ(outcome.count.Shafts(), 2);
    EXPECT_EQ(outcome.count.roots, 0);
}

TEST(HairCount, TwoHairsFromOneOpeningAreTwoRoots) {
    const cv::Point2d opening(300, 500);
    const auto scene = Sketched({{opening, 0.10, 12.0, 0.075}, {opening, -0.25, 12.0, 0.070}});
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    EXPECT_EQ(outcome.count.roots, 2);
    for (const analysis::FoundHair& hair : outcome.count.hairs) {
        if (hair.rooted) {
            EXPECT_LE(Distance(hair.root, opening) * scene.MmPerPixel(), 0.05);
        }
    }
}

TEST(HairCount, TellsVellusFromTerminalByWidth) {
    // At 200X, where a vellus hair spans several pixels.
    const auto scene =
        Sketched({{{300, 300}, 0.2, 0.8, 0.018}, {{300, 700}, 0.1, 5.0, 0.070}}, 2.2);
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    ASSERT_EQ(outcome.count.roots, 2);
    EXPECT_EQ(outcome.count.vellus, 1);
    EXPECT_EQ(outcome.count.terminal, 1);
    for (const analysis::FoundHair& hair : outcome.count.hairs) {
        const bool upper = hair.root.y < 500;
        EXPECT_EQ(hair.kind, upper ? HairKind::Vellus : HairKind::Terminal);
        EXPECT_NEAR(hair.diameterMm, upper ? 0.018 : 0.070, upper ? 0.006 : 0.010);
    }
    // The limit is a setting.
    analysis::HairCountSettings settings;
    settings.vellusLimitMm = 0.010;
    const auto all = CountHairs(scene.picture, scene.MmPerPixel(), settings);
    EXPECT_EQ(all.count.vellus, 0);
    EXPECT_EQ(all.count.terminal, 2);
}

TEST(HairCount, BareSkinHasNoHair) {
    synthetic::HairSceneSpec spec;
    spec.seed = 11;
    const auto scene = synthetic::MakeBareScalp(spec);
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    EXPECT_EQ(outcome.count.Shafts(), 0);
    EXPECT_EQ(outcome.count.roots, 0);
    EXPECT_EQ(outcome.count.MeanDiameterMm(), 0.0);
}

TEST(HairCount, CountsAFullPictureCloseToTheTruth) {
    synthetic::HairSceneSpec spec;
    spec.rootedHairs = 20;
    spec.enteringHairs = 5;
    spec.vellusShare = 0.1;
    spec.seed = 5;
    const auto scene = synthetic::MakeHairScene(spec);
    const auto outcome = CountHairs(scene.picture, scene.MmPerPixel());
    ASSERT_EQ(outcome.failure, CountFailure::None);
    EXPECT_NEAR(outcome.count.roots, scene.RootsInside(), 0.3 * scene.RootsInside());
    EXPECT_NEAR(outcome.count.Shafts(), scene.VisibleShafts(0.15), 0.3 * scene.VisibleShafts(0.15));
}

TEST(HairCount, PicturesThatCannotBeCountedSayWhy) {
    struct Case {
        cv::Mat picture;
        double mmPerPixel;
        CountFailure failure;
    };
    const Case cases[] = {
        {cv::Mat(), 0.007, CountFailure::NoPicture},
        {cv::Mat(480, 640, CV_8UC3, cv::Scalar(180, 190, 220)), 0.0, CountFailure::NoPicture},
        {cv::Mat(20, 20, CV_8UC3, cv::Scalar(180, 190, 220)), 0.007, CountFailure::TooSmall},
        {cv::Mat(480, 640, CV_8UC3, cv::Scalar(180, 190, 220)), 0.014, CountFailure::NoDetail},
        {cv::Mat(480, 640, CV_8UC3, cv::Scalar(2, 2, 2)), 0.014, CountFailure::NoDetail},
        {cv::Mat(480, 640, CV_8UC3, cv::Scalar(255, 255, 255)), 0.014, CountFailure::NoDetail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountHairs(c.picture, c.mmPerPixel).failure, c.failure);
}

TEST(Density, RootsPerSquareCentimetreWithTheCountsAndTheScalesUncertainty) {
    // 61 roots on a 640 x 480 picture 9 mm wide: 60.75 square millimetres.
    const analysis::Density nominal = analysis::DensityOf(61, {640, 480}, 9.0, 0.0);
    EXPECT_NEAR(nominal.areaMm2, 60.75, 1e-9);
    EXPECT_NEAR(nominal.perCm2, 61 / 60.75 * 100, 1e-9);
    EXPECT_NEAR(nominal.perCm2U, std::sqrt(61.0) / 60.75 * 100, 1e-9);
    // A field known to 1 %: the area to 2 %, added in quadrature to 1/sqrt(61).
    const analysis::Density calibrated = analysis::DensityOf(61, {640, 480}, 9.0, 0.09);
    EXPECT_NEAR(calibrated.areaMm2U, 60.75 * 0.02, 1e-9);
    EXPECT_NEAR(calibrated.perCm2U / calibrated.perCm2, std::hypot(1 / std::sqrt(61.0), 0.02),
                1e-9);
    // No root at all is not known to be exactly none.
    const analysis::Density none = analysis::DensityOf(0, {640, 480}, 9.0, 0.0);
    EXPECT_EQ(none.perCm2, 0.0);
    EXPECT_NEAR(none.perCm2U, 1 / 60.75 * 100, 1e-9);
}

} // namespace
