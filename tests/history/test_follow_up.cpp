// The follow-up of one spot on synthetic pairs with known truth: the same
// spot aligned and its hairs matched (the lost and new ones as the truth
// has them), two different spots refused even when both were counted, and
// what is compared of two visits.
#include "analysis/Similarity.h"
#include "history/FollowUp.h"
#include "tests/history/HistorySamples.h"
#include "tests/synthetic/SpotPairs.h"

#include <gtest/gtest.h>

namespace {

// The roots inside a picture of `size`.
std::vector<cv::Point2d> Inside(const std::vector<cv::Point2d>& roots, cv::Size size) {
    std::vector<cv::Point2d> inside;
    for (const cv::Point2d& p : roots)
        if (p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height)
            inside.push_back(p);
    return inside;
}

} // namespace

TEST(FollowUp, TheSameSpotAlignsAndItsLostAndNewHairsAreFound) {
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE("pair " + std::to_string(index));
        const synthetic::SpotPair pair = synthetic::MakeSameSpotPair(7, index);
        const auto rootsA = Inside(pair.rootsA, pair.a.size());
        const auto rootsB = Inside(pair.rootsB, pair.b.size());
        const history::FollowUpAlignment aligned =
            history::AlignFollowUp(pair.a, pair.b, rootsA, rootsB);
        ASSERT_TRUE(aligned.Aligned()) << aligned.refusal;
        EXPECT_EQ(aligned.fit, history::FollowUpFit::PicturesAndRoots);
        EXPECT_LE(synthetic::WorstCornerError(aligned.earlierToLater, pair.aToB, pair.a.size()),
                  3.0);
        EXPECT_NEAR(aligned.rotationDeg, pair.rotationDeg, 0.5);
        ASSERT_TRUE(aligned.roots);
        // A tenth lost and a tenth new of about ninety hairs in the common
        // part: both found, and most hairs kept.
        EXPECT_GT(aligned.roots->matched.size(),
                  3 * (aligned.roots->lost.size() + aligned.roots->grown.size()));
        EXPECT_GT(aligned.roots->lost.size(), 0u);
        EXPECT_GT(aligned.roots->grown.size(), 0u);
    }
}

TEST(FollowUp, TwoDifferentSpotsAreRefusedEvenWithTheirRoots) {
    for (int index = 0; index < 3; ++index) {
        const synthetic::SpotPair pair = synthetic::MakeDifferentSpotPair(11, index);
        const history::FollowUpAlignment aligned = history::AlignFollowUp(
            pair.a, pair.b, Inside(pair.rootsA, pair.a.size()), Inside(pair.rootsB, pair.b.size()));
        EXPECT_FALSE(aligned.Aligned()) << "pair " << index;
        EXPECT_FALSE(aligned.refusal.empty());
        EXPECT_FALSE(aligned.roots);
    }
}

TEST(FollowUp, WhatIsComparedOfTwoVisits) {
    using history_samples::Count;
    using history_samples::VisitOn;
    const records::Visit a = VisitOn(0, {Count("crown", 20, 100, 0, {}, "/a/crown-count.bmp")});
    records::Visit b = VisitOn(30, {Count("crown", 25, 100, 0, {}, "/b/crown-count.bmp")});
    b.pictures.push_back({"/b/front.bmp", "front", optics::Magnification::X50, 1});
    const auto counted = history::PicturesToCompare(a, b, "crown");
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->earlier, "/a/crown-count.bmp");
    EXPECT_EQ(counted->later, "/b/crown-count.bmp");
    EXPECT_EQ(counted->earlierRoots.size(), 20u);
    EXPECT_EQ(counted->laterRoots.size(), 25u);
    EXPECT_FALSE(history::PicturesToCompare(a, b, "front")); // the earlier has none there
}
