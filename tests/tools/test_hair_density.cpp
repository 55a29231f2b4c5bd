#include "tools/FrameMapping.h"
#include "tools/HairDensity.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tools;
using optics::Magnification;
using optics::MagnificationText;
using optics::Scale;

namespace {

// Language texts as "[KEY]", so a test sees which key a text came from.
std::string Bracketed(std::string_view key) {
    return "[" + std::string(key) + "]";
}

DensityCount Counted(int roots, int vellus, QSize picture = {640, 480}) {
    DensityCount count(picture);
    for (int i = 0; i < roots; ++i)
        count.AddMark(DensityMark::Root);
    for (int i = 0; i < vellus; ++i)
        count.AddMark(DensityMark::Vellus);
    return count;
}

} // namespace

TEST(HairDensity, AreaAndNeededHairsOfAPicture) {
    struct Case {
        QSize picture;
        Magnification m;
        double area;
        const char* areaText;
        int needed;
    } cases[] = {
        {{640, 480}, Magnification::X50, 60.75, "60.75", 91},
        {{640, 480}, Magnification::X200, 3.63, "3.63", 5},
        {{1280, 960}, Magnification::X50, 60.75, "60.75", 91}, // only the aspect counts
        {{640, 640}, Magnification::X50, 81.0, "81.00", 121},
        {{1920, 1080}, Magnification::X200, 2.7225, "2.72", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width()) + " " + std::string(MagnificationText(c.m)));
        const DensityArea a = AreaAndNeededHairs(c.picture, Scale::Nominal(c.m));
        EXPECT_NEAR(a.areaMm2, c.area, 1e-9);
        EXPECT_EQ(a.neededHairs, c.needed);
        DensityCount count(c.picture);
        count.SetScale(Scale::Nominal(c.m));
        EXPECT_EQ(count.AreaText(), c.areaText);
        EXPECT_EQ(count.NeededHairsText(), std::to_string(c.needed));
        // The nominal scale states no uncertainty of the area.
        EXPECT_EQ(AreaFigure(c.picture, Scale::Nominal(c.m)).u, 0.0);
    }
    // A calibrated scale of 8.00 ± 0.04 mm: the area 48 mm² with twice the
    // scale's relative uncertainty, 1 %.
    DensityCount count({640, 480});
    count.SetScale(Scale::Calibrated(Magnification::X50, 8.0, 0.04, "2027-01-03"));
    EXPECT_DOUBLE_EQ(count.Area().areaMm2, 48.0);
    EXPECT_NEAR(AreaFigure({640, 480}, count.CurrentScale()).u, 0.48, 1e-12);
    EXPECT_EQ(count.AreaText(), "48.0 ± 0.9");
}

TEST(HairDensity, RatingFollowsTheLegend) {
    struct Case {
        double density;
        DensityRating want;
    } cases[] = {
        {0.0, DensityRating::VeryLow},   {0.05, DensityRating::VeryLow},
        {0.5, DensityRating::VeryLow}, // the legend reads "< 1" for very low
        {0.999, DensityRating::VeryLow}, {1.0, DensityRating::Low},
        {1.2499, DensityRating::Low},    {1.25, DensityRating::Normal},
        {1.4979, DensityRating::Normal}, {1.5, DensityRating::High},
        {7.0, DensityRating::High},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        EXPECT_EQ(RateDensity(c.density), c.want);
    }
    EXPECT_EQ(DensityRatingKey(DensityRating::VeryLow), "IDS_TFMD_VERYLOW");
    EXPECT_EQ(DensityRatingKey(DensityRating::Low), "IDS_TFMD_LOW");
    EXPECT_EQ(DensityRatingKey(DensityRating::Normal), "IDS_TFMD_NORMAL");
    EXPECT_EQ(DensityRatingKey(DensityRating::High), "IDS_TFMD_HIGH");
}

TEST(HairDensity, ResultsAfterMarks) {
    // N hairs on 60.75 mm² are N / 60.75 per mm² with sqrt(N) / 60.75 as
    // their standard uncertainty; most ratings of one picture are borderline.
    struct Case {
        const char* name;
        int roots, vellus;
        DensityReadout want;
    } cases[] = {
        // 91 / 60.75 = 1.4979 ± 0.31: rated normal, and borderline.
        {"61 + 30", 61, 30, {"61", "30", "67 : 33", "1.5 ± 0.3", "IDS_TFMD_NORMAL", true, "0"}},
        {"1 + 2", 1, 2, {"1", "2", "33 : 67", "0.05 ± 0.06", "IDS_TFMD_VERYLOW", false, "88"}},
        {"one root", 1, 0, {"1", "0", "100 : 0", "0.02 ± 0.03", "IDS_TFMD_VERYLOW", false, "90"}},
        {"one vellus", 0, 1, {"0", "1", "0 : 100", "0.02 ± 0.03", "IDS_TFMD_VERYLOW", false, "90"}},
        {"61 roots", 61, 0, {"61", "0", "100 : 0", "1.00 ± 0.25", "IDS_TFMD_LOW", true, "30"}},
        {"halves", 40, 40, {"40", "40", "50 : 50", "1.32 ± 0.29", "IDS_TFMD_NORMAL", true, "11"}},
        {"over the needed",
         80,
         20,
         {"80", "20", "80 : 20", "1.6 ± 0.3", "IDS_TFMD_HIGH", true, "0"}},
        {"many", 400, 0, {"400", "0", "100 : 0", "6.6 ± 0.6", "IDS_TFMD_HIGH", false, "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DensityCount count = Counted(c.roots, c.vellus);
        const DensityReadout r = count.Readout();
        EXPECT_EQ(r.roots, c.want.roots);
        EXPECT_EQ(r.vellus, c.want.vellus);
        EXPECT_EQ(r.ratio, c.want.ratio);
        EXPECT_EQ(r.density, c.want.density);
        EXPECT_EQ(r.ratingKey, c.want.ratingKey);
        EXPECT_EQ(r.borderline, c.want.borderline);
        EXPECT_EQ(r.surgeryHairs, c.want.surgeryHairs);
        const int n = c.roots + c.vellus;
        EXPECT_DOUBLE_EQ(count.DensityWithUncertainty()->value, n / 60.75);
        EXPECT_NEAR(count.DensityWithUncertainty()->u, std::sqrt(n) / 60.75, 1e-12);
    }
    EXPECT_EQ(RatioText(0, 0), "");
    EXPECT_EQ(HairsForSurgery(91, 100, 0), 0);
    // With a calibrated scale the area's uncertainty joins the count's.
    const analysis::Measured calibrated = DensityFigure(
        100, {640, 480}, Scale::Calibrated(Magnification::X50, 9.0, 0.09, "2027-01-03"));
    EXPECT_NEAR(calibrated.u, std::hypot(10 / 60.75, 100 / 60.75 * 0.02), 1e-12);
}

TEST(HairDensity, MagnificationSwitchChangesAreaAtOnceAndDensityAtTheNextMark) {
    DensityCount count = Counted(61, 30);
    const DensityReadout before = count.Readout();
    count.SetScale(Scale::Nominal(Magnification::X200));
    EXPECT_EQ(count.AreaText(), "3.63");
    EXPECT_EQ(count.NeededHairsText(), "5");
    const DensityReadout after = count.Readout();
    EXPECT_EQ(after.density, before.density);
    EXPECT_EQ(after.ratingKey, before.ratingKey);
    EXPECT_EQ(after.surgeryHairs, before.surgeryHairs);
    ASSERT_TRUE(count.AddMark(DensityMark::Root));
    const DensityReadout next = count.Readout();
    EXPECT_EQ(next.density, "25 ± 5"); // 92 / 3.63
    EXPECT_EQ(next.ratingKey, "IDS_TFMD_HIGH");
    EXPECT_EQ(next.surgeryHairs, "0");
}

TEST(HairDensity, WithoutAPictureNothingIsCountedOrSaved) {
    DensityCount count;
    EXPECT_FALSE(count.HasPicture());
    EXPECT_EQ(count.AreaText(), "");
    EXPECT_EQ(count.NeededHairsText(), "");
    EXPECT_FALSE(count.AddMark(DensityMark::Root));
    EXPECT_EQ(count.Roots(), 0);
    EXPECT_FALSE(count.HasResults());
    EXPECT_FALSE(DensitySave(count, Bracketed));
}

TEST(HairDensity, SaveTexts) {
    const TextLookup english = [](std::string_view key) -> std::string {
        if (key == "IDS_TFMD_NORMAL")
            return "Normal";
        if (key == "IDS_TFMD_LOW")
            return "Low";
        if (key == "IDS_TFMD_VERYLOW")
            return "Very low";
        if (key == "IDS_TFMD_HIGH")
            return "High";
        if (key == "IDS_BORDERLINE")
            return "Borderline";
        return Bracketed(key);
    };
    // Before any mark: nothing to save.
    EXPECT_FALSE(DensitySave(DensityCount({640, 480}), english));

    struct Case {
        const char* name;
        int roots, vellus;
        const char* result;
        const char* problem; // nullptr: none
    } cases[] = {
        {"normal and borderline", 61, 30, "Borderline(1.5 ± 0.3 /mm²)", nullptr},
        {"density 1.32", 40, 40, "Borderline(1.32 ± 0.29 /mm²)", nullptr},
        {"low", 61, 0, "Borderline(1.00 ± 0.25 /mm²)", "[IDS_MAIN_TFMD]:Low"},
        // A very low density is reported with the "low" problem text.
        {"very low", 1, 2, "Very low(0.05 ± 0.06 /mm²)", "[IDS_MAIN_TFMD]:Low"},
        {"high", 400, 0, "High(6.6 ± 0.6 /mm²)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto save = DensitySave(Counted(c.roots, c.vellus), english);
        ASSERT_TRUE(save);
        EXPECT_EQ(save->resultText, c.result);
        if (c.problem) {
            ASSERT_TRUE(save->problemText);
            EXPECT_EQ(*save->problemText, c.problem);
        } else {
            EXPECT_FALSE(save->problemText);
        }
    }
    // Texts too long for the findings' item lose the unit, then the rating,
    // never a part of the figure.
    EXPECT_EQ(DensitySave(Counted(400, 0), Bracketed)->resultText, "[IDS_TFMD_HIGH](6.6 ± 0.6)");
    const TextLookup wordy = [](std::string_view) { return std::string(40, 'x'); };
    EXPECT_EQ(DensitySave(Counted(400, 0), wordy)->resultText, "6.6 ± 0.6 /mm²");
}

TEST(HairDensity, LegendRules) {
    const auto rules = DensityLegendRules("Hairs");
    EXPECT_EQ(rules[0], "Hairs < 1");
    EXPECT_EQ(rules[1], "1 <= Hairs < 1.25");
    EXPECT_EQ(rules[2], "1.25 <=Hairs< 1.5");
    EXPECT_EQ(rules[3], "Hairs >= 1.5");
}

TEST(FrameMapping, ClicksLandOnThePicturePixelUnderThem) {
    // A 640 x 480 picture stretched over a 597 x 456 frame at (224, 68).
    const FrameMapping mapping(QRect(224, 68, 597, 456), QSize(640, 480));
    EXPECT_DOUBLE_EQ(mapping.XScale(), 640.0 / 597);
    EXPECT_DOUBLE_EQ(mapping.YScale(), 480.0 / 456);
    struct Case {
        QPoint window;
        bool inside;
        cv::Point picture;
    } cases[] = {
        {{224, 68}, true, {0, 0}},      {{225, 69}, true, {1, 1}}, // 1.07, 1.05 cut toward zero
        {{820, 523}, true, {638, 478}}, {{821, 300}, false, {}},   // right edge excluded
        {{223, 300}, false, {}},        {{500, 524}, false, {}},   {{523, 297}, true, {320, 241}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x()) + "," + std::to_string(c.window.y()));
        EXPECT_EQ(mapping.Contains(c.window), c.inside);
        if (c.inside) {
            EXPECT_EQ(mapping.ToPicture(c.window), c.picture);
        }
    }
    EXPECT_FALSE(FrameMapping(QRect(0, 0, 100, 100), QSize()).Contains(QPoint(5, 5)));
    EXPECT_FALSE(FrameMapping().Valid());
}

// Every mark taken back: no results, as before the first mark (a count of
// zero after a proposal is a result; this is not); marks counted again
// give results again.
TEST(HairDensity, ClearedCountsHaveNoResults) {
    DensityCount count = Counted(61, 30);
    EXPECT_EQ(count.Readout().density, "1.5 ± 0.3"); // with the count's own interval
    count.ClearCounts();
    EXPECT_FALSE(count.HasResults());
    EXPECT_EQ(count.Roots() + count.Vellus(), 0);
    EXPECT_EQ(count.Readout().density, "");
    EXPECT_EQ(count.SurgeryHairs(), 0);
    ASSERT_TRUE(count.AddMark(DensityMark::Root));
    EXPECT_TRUE(count.HasResults());
    EXPECT_EQ(count.Readout().roots, "1");
}
