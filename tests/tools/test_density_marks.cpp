// The density window's marks without the window: a proposal and the
// operator's corrections of it, what they count; the spread of the hair
// diameters; the counts taken as the marks stand.

#include "tools/DensityMarks.h"
#include "tools/DiameterSpread.h"
#include "tools/HairDensity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tools::DensityMark;
using tools::DensityMarks;
using tools::MarkOrigin;

std::string FakeText(std::string_view key) {
    return key == "IDS_TFMD_SPREAD_FINDING" ? "mean %1 mm, below %2 µm %3 %" : std::string(key);
}

TEST(DensityMarks, AProposalReplacesTheLastAndKeepsTheOperatorsMarks) {
    DensityMarks marks;
    EXPECT_FALSE(marks.HasProposal());
    marks.Add({100, 100}, DensityMark::Root);
    EXPECT_EQ(marks.Changed(), 0); // nothing proposed yet to change
    marks.Propose({{{300, 300}, DensityMark::Root},
                   {{104, 98}, DensityMark::Root}, // the operator's mark already stands there
                   {{500, 200}, DensityMark::Vellus}},
                  10);
    EXPECT_EQ(marks.Proposed(), 2);
    EXPECT_EQ(marks.Count(DensityMark::Root), 2);
    EXPECT_EQ(marks.Count(DensityMark::Vellus), 1);
    marks.Propose({{{700, 100}, DensityMark::Vellus}}, 10);
    EXPECT_EQ(marks.Proposed(), 1);
    ASSERT_EQ(marks.Marks().size(), 2u);
    EXPECT_EQ(marks.Marks()[0].origin, MarkOrigin::Operator);
    EXPECT_EQ(marks.Marks()[1].origin, MarkOrigin::Proposed);
    EXPECT_EQ(marks.Changed(), 0);
}

TEST(DensityMarks, CorrectionsAreCountedAsTheOperatorMakesThem) {
    DensityMarks marks;
    marks.Propose({{{100, 100}, DensityMark::Root},
                   {{200, 100}, DensityMark::Root},
                   {{300, 100}, DensityMark::Vellus}},
                  10);
    // Only a proposed mark within reach goes; the nearest of two.
    EXPECT_FALSE(marks.RemoveProposedAt({150, 100}, 10));
    EXPECT_TRUE(marks.RemoveProposedAt({195, 103}, 10));
    EXPECT_EQ(marks.Count(DensityMark::Root), 1);
    EXPECT_EQ(marks.Changed(), 1);
    // An operator's mark is added and stays.
    marks.Add({400, 100}, DensityMark::Vellus);
    EXPECT_FALSE(marks.RemoveProposedAt({400, 100}, 10));
    EXPECT_EQ(marks.Count(DensityMark::Vellus), 2);
    EXPECT_EQ(marks.Changed(), 2);
    // A switch of any mark's kind, and back again.
    EXPECT_TRUE(marks.SwitchAt({300, 104}, 10));
    EXPECT_EQ(marks.Count(DensityMark::Root), 2);
    EXPECT_EQ(marks.Changed(), 3);
    EXPECT_TRUE(marks.SwitchAt({400, 100}, 10));
    EXPECT_EQ(marks.Changed(), 4);
    EXPECT_TRUE(marks.SwitchAt({300, 100}, 10));
    EXPECT_EQ(marks.Changed(), 3);
    EXPECT_FALSE(marks.SwitchAt({600, 600}, 10));
    EXPECT_EQ(marks.Proposed(), 3);
}

TEST(DiameterSpread, MeanThinShareAndBinsOfTenMicrometres) {
    const tools::DiameterSpread s =
        tools::SpreadOf({0.025, 0.035, 0.060, 0.080, 0.130, 0.0, -1.0}, tools::kThinHairLimitMm);
    EXPECT_EQ(s.hairs, 5); // no diameter, no hair
    EXPECT_NEAR(s.meanMm, (0.025 + 0.035 + 0.060 + 0.080 + 0.130) / 5, 1e-12);
    EXPECT_NEAR(s.thinShare, 0.4, 1e-12);
    // Two thin of five: known to the Agresti-Coull spread, sqrt(4/9 5/9 / 9).
    EXPECT_NEAR(s.thinShareU, std::sqrt(20.0 / 729), 1e-12);
    EXPECT_EQ(s.bins[2], 1);
    EXPECT_EQ(s.bins[3], 1);
    EXPECT_EQ(s.bins[6], 1);
    EXPECT_EQ(s.bins[8], 1);
    EXPECT_EQ(s.bins[11], 1); // 130 micrometres, in the last bin
    // The mean of hairs this far apart is known to s / sqrt(5) = 0.019 mm.
    EXPECT_NEAR(s.meanU, 0.0186682, 1e-6);
    EXPECT_EQ(tools::MeanDiameterText(s), "0.07 ± 0.04");
    EXPECT_EQ(tools::ThinShareText(s), "40 ± 32 %");
    EXPECT_EQ(tools::SpreadFinding(s, 0.040, FakeText),
              "mean 0.07 ± 0.04 mm, below 40 µm 40 ± 32 %");
    // Hairs alike, on a calibrated scale of 1 %: the scale's part stays.
    const tools::DiameterSpread alike =
        tools::SpreadOf(std::vector<double>(50, 0.080), 0.040, 0.01);
    EXPECT_NEAR(alike.meanU, 0.0008, 1e-12);
    EXPECT_EQ(tools::MeanDiameterText(alike), "0.0800 ± 0.0016");
    // One hair states no spread.
    EXPECT_EQ(tools::MeanDiameterText(tools::SpreadOf({0.072}, 0.040)), "0.072");
    // The limit is a setting.
    EXPECT_NEAR(tools::SpreadOf({0.025, 0.035, 0.060}, 0.030).thinShare, 1.0 / 3, 1e-12);
    // No hair: no figures.
    const tools::DiameterSpread none = tools::SpreadOf({}, tools::kThinHairLimitMm);
    EXPECT_EQ(tools::MeanDiameterText(none), "");
    EXPECT_EQ(tools::ThinShareText(none), "");
    EXPECT_EQ(tools::SpreadFinding(none, 0.040, FakeText), "");
}

TEST(DensityCount, TakesTheCountsAsTheMarksStand) {
    tools::DensityCount count({640, 480});
    ASSERT_TRUE(count.SetCounts(61, 30));
    EXPECT_EQ(count.Readout().density, "1.5 ± 0.3");
    EXPECT_DOUBLE_EQ(count.DensityWithUncertainty()->value, 91 / 60.75);
    ASSERT_TRUE(count.SetCounts(60, 30)); // a proposed mark removed
    EXPECT_EQ(count.Readout().roots, "60");
    EXPECT_DOUBLE_EQ(count.DensityWithUncertainty()->value, 90 / 60.75);
    // None counted still leaves the uncertainty of one hair.
    ASSERT_TRUE(count.SetCounts(0, 0));
    EXPECT_EQ(count.Readout().density, "0.00 ± 0.03");
    EXPECT_TRUE(count.HasResults());
    EXPECT_FALSE(tools::DensityCount().SetCounts(1, 0)); // no picture
}

} // namespace
