// A stored figure rated again by the program's bands: the band its value
// lies in (a boundary belongs to the band above it), and borderline where
// its 95 % interval (1.96 standard uncertainties each way) reaches over a
// boundary; a kind without bands has no rating.
#include "records/VisitRecord.h"
#include "report/FigureRating.h"

#include <gtest/gtest.h>

TEST(FigureRating, TheBandOfTheValueAndBorderlineWhereTheIntervalReachesOverABoundary) {
    struct Case {
        const char* kind;
        double value;
        double u;
        const char* key;
        bool borderline;
    };
    const Case cases[] = {
        {records::kDensityKind, 0.50, 0.0, "IDS_TFMD_VERYLOW", false},
        {records::kDensityKind, 1.00, 0.0, "IDS_TFMD_LOW", false},  // on the boundary: above it
        {records::kDensityKind, 1.20, 0.01, "IDS_TFMD_LOW", false}, // 0.05 away, reach 0.0196
        {records::kDensityKind, 1.24, 0.01, "IDS_TFMD_LOW", true},
        {records::kDensityKind, 1.26, 0.01, "IDS_TFMD_NORMAL", true},
        {records::kDensityKind, 1.49, 0.0, "IDS_TFMD_NORMAL", false}, // no uncertainty stated
        {records::kDensityKind, 2.00, 0.10, "IDS_TFMD_HIGH", false},
        {records::kDensityKind, 2.00, 0.30, "IDS_TFMD_HIGH", true},
        {records::kDiameterKind, 0.005, 0.0, "IDS_ZJCL_VERYFINE", false},
        {records::kDiameterKind, 0.140, 0.001, "IDS_ZJCL_FINE", false},
        {records::kDiameterKind, 0.149, 0.001, "IDS_ZJCL_FINE", true},
        {records::kDiameterKind, 0.170, 0.002, "IDS_TFMD_NORMAL", false},
        {records::kDiameterKind, 0.210, 0.0, "IDS_ZJCL_CURDE", false},
        {records::kLengthKind, 0.005, 0.0, "IDS_ZJCL_VERYSHORT", false},
        {records::kLengthKind, 0.100, 0.0, "IDS_ZJCL_SHORT", false},
        {records::kLengthKind, 0.199, 0.001, "IDS_TFMD_NORMAL", true},
        {records::kLengthKind, 0.300, 0.0, "IDS_ZJCL_LONG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value));
        const auto rating = report::RateFigure(c.kind, {c.value, c.u});
        ASSERT_TRUE(rating);
        EXPECT_EQ(rating->key, c.key);
        EXPECT_EQ(rating->borderline, c.borderline);
    }
    EXPECT_FALSE(report::RateFigure("thin_share", {0.2, 0.01}));
}
