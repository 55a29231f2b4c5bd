// The figures of visits and their change, on synthetic visits with known
// counts: a spot's density with the count's own uncertainty and the
// scale's, the mean diameter and the share of thin hairs from the single
// diameters, the change between two visits with the combined uncertainty
// and its verdict, and the progress of each spot over the visits.
#include "report/ProgressSeries.h"
#include "report/VisitChanges.h"
#include "report/VisitFigures.h"
#include "tests/history/HistorySamples.h"

#include <cmath>
#include <gtest/gtest.h>

using history_samples::Count;
using history_samples::Diameter;
using history_samples::VisitOn;

namespace {
// The samples' thin hairs lie below 0.03 mm.
constexpr double kThinMm = 0.030;
} // namespace

TEST(HistoryFigures, ADensityCountCarriesItsCountsAndItsScalesUncertainty) {
    // 144 hairs over 100 mm², a scale known to 1 %: 1.44 / mm², the count's
    // own uncertainty 1.44 / 12 = 0.12, the scale's 2 % of 1.44.
    const records::Visit v = VisitOn(0, {Count("crown", 144, 100, 0.01)});
    const auto spots = report::FiguresOf(v, kThinMm);
    ASSERT_EQ(spots.size(), 1u);
    ASSERT_TRUE(spots[0].density);
    EXPECT_DOUBLE_EQ(spots[0].density->value, 1.44);
    EXPECT_NEAR(spots[0].density->u, std::hypot(0.12, 0.0288), 1e-12);
    EXPECT_EQ(spots[0].roots.size(), 144u);
    EXPECT_EQ(spots[0].countPicture, "/pictures/crown.bmp");
    EXPECT_FALSE(spots[0].meanDiameter);
    EXPECT_FALSE(spots[0].thinShare);
}

TEST(HistoryFigures, DiametersGiveTheMeanAndTheShareOfThinHairs) {
    // Singles of a diameter measurement: mean 0.05, 1 of 4 below 0.03 mm.
    const std::vector<double> singles = {0.02, 0.05, 0.06, 0.07};
    const records::Visit v = VisitOn(0, {Diameter("front", 0.05, 0.001, singles)});
    const auto f = report::FiguresAt(v, "front", kThinMm);
    ASSERT_TRUE(f && f->meanDiameter && f->thinShare);
    const double sd = std::sqrt((0.0009 + 0 + 0.0001 + 0.0004) / 3);
    EXPECT_DOUBLE_EQ(f->meanDiameter->value, 0.05);
    EXPECT_NEAR(f->meanDiameter->u, std::hypot(0.001, sd / 2), 1e-12);
    EXPECT_DOUBLE_EQ(f->thinShare->value, 0.25);
    EXPECT_NEAR(f->thinShare->u, std::sqrt((3.0 / 8) * (5.0 / 8) / 8), 1e-12);

    // Without a diameter measurement, a count's own diameters stand in.
    const records::Visit counted = VisitOn(1, {Count("crown", 100, 100, 0, {0.04, 0.06})});
    const auto c = report::FiguresAt(counted, "crown", kThinMm);
    ASSERT_TRUE(c && c->meanDiameter && c->thinShare);
    EXPECT_DOUBLE_EQ(c->meanDiameter->value, 0.05);
    EXPECT_DOUBLE_EQ(c->thinShare->value, 0.0);
    EXPECT_GT(c->thinShare->u, 0.0); // even a share of none has a spread

    // The limit is the setting's: at 0.055 mm two of the four are thin.
    const auto wider = report::FiguresAt(v, "front", 0.055);
    ASSERT_TRUE(wider && wider->thinShare);
    EXPECT_DOUBLE_EQ(wider->thinShare->value, 0.5);
    EXPECT_DOUBLE_EQ(report::ThinShareOf(singles, 0.055).value, 0.5);
    EXPECT_DOUBLE_EQ(report::ThinShareOf(singles, kThinMm).value, 0.25);
}

TEST(HistoryFigures, ASpotsLastMeasurementStandsAndSpotsKeepTheirOrder) {
    records::VisitMeasurement unnamed = Count("", 50, 100, 0);
    unnamed.picture = "/pictures/taken.bmp";
    records::Visit v = VisitOn(0, {Count("crown", 100, 100, 0), Count("front", 80, 100, 0),
                                   Count("crown", 120, 100, 0), unnamed});
    // A measurement without its own spot takes its picture's, named later.
    v.pictures.back().spot = "back";
    const auto spots = report::FiguresOf(v, kThinMm);
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_EQ(spots[0].spot, "crown");
    EXPECT_DOUBLE_EQ(spots[0].density->value, 1.2);
    EXPECT_EQ(spots[1].spot, "front");
    EXPECT_EQ(spots[2].spot, "back");
    EXPECT_DOUBLE_EQ(spots[2].density->value, 0.5);
}

// The change of a count on synthetic visits with known counts.
TEST(HistoryFigures, TheChangeOfACountBetweenVisitsIsJudgedAgainstItsUncertainty) {
    struct Case {
        int before, after; // hairs counted over 100 mm²
        double scaleRelU;  // of both visits' scales
        report::ChangeVerdict verdict;
    };
    // 100 -> 150 hairs: a change of 0.5 / mm², its uncertainty
    // hypot(0.1, 0.1225) = 0.158: larger than 1.96 times that. 100 -> 110:
    // within. Counts of a nominal scale still know their Poisson part.
    const Case cases[] = {{100, 150, 0.0, report::ChangeVerdict::Exceeds},
                          {100, 110, 0.0, report::ChangeVerdict::Within},
                          {144, 100, 0.01, report::ChangeVerdict::Exceeds},
                          {144, 130, 0.01, report::ChangeVerdict::Within}};
    for (const Case& c : cases) {
        const records::Visit earlier = VisitOn(0, {Count("crown", c.before, 100, c.scaleRelU)});
        const records::Visit later = VisitOn(90, {Count("crown", c.after, 100, c.scaleRelU)});
        const auto changes = report::ChangesBetween(earlier, later, kThinMm);
        ASSERT_EQ(changes.size(), 1u);
        ASSERT_TRUE(changes[0].density);
        const report::FigureChange& d = *changes[0].density;
        EXPECT_NEAR(d.change.delta, (c.after - c.before) / 100.0, 1e-12);
        const double uBefore =
            std::hypot(c.before / 100.0 / std::sqrt(c.before), c.before / 100.0 * 2 * c.scaleRelU);
        const double uAfter =
            std::hypot(c.after / 100.0 / std::sqrt(c.after), c.after / 100.0 * 2 * c.scaleRelU);
        EXPECT_NEAR(d.change.u, std::hypot(uBefore, uAfter), 1e-12);
        EXPECT_EQ(d.verdict, c.verdict) << c.before << " -> " << c.after;
    }
    // A figure stated without any uncertainty leaves the verdict open.
    records::VisitMeasurement bare = Count("crown", 100, 100, 0);
    bare.marks.clear();
    const auto open = report::ChangesBetween(VisitOn(0, {bare}),
                                             VisitOn(30, {Count("crown", 200, 100, 0)}), kThinMm);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].density->verdict, report::ChangeVerdict::UnknownSpread);
}

TEST(HistoryFigures, OnlySpotsOfBothVisitsChangeAndTheEarlierVisitIsTheLatestBefore) {
    const records::Visit a = VisitOn(0, {Count("crown", 100, 100, 0), Count("front", 90, 100, 0)});
    const records::Visit b = VisitOn(40, {Count("back", 70, 100, 0), Count("crown", 110, 100, 0)});
    const records::Visit c = VisitOn(80, {Count("crown", 120, 100, 0)});
    const auto changes = report::ChangesBetween(a, b, kThinMm);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].spot, "crown");
    const std::vector<records::Visit> visits = {c, a, b}; // any order
    EXPECT_EQ(report::EarlierVisit(visits, c), &visits[2]);
    EXPECT_EQ(report::EarlierVisit(visits, b), &visits[1]);
    EXPECT_EQ(report::EarlierVisit(visits, a), nullptr);
}

TEST(HistoryFigures, EachSpotsProgressRunsOverTheVisitsOldestFirst) {
    const records::Visit a = VisitOn(0, {Count("crown", 100, 100, 0)});
    const records::Visit b = VisitOn(40, {Count("front", 90, 100, 0), Count("crown", 110, 100, 0)});
    const records::Visit c = VisitOn(80, {Count("crown", 125, 100, 0)});
    const auto series = report::SeriesOf({c, a, b}, report::ProgressFigure::Density, kThinMm);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].spot, "crown");
    ASSERT_EQ(series[0].points.size(), 3u);
    EXPECT_EQ(series[0].points[0].time, a.opening.started);
    EXPECT_DOUBLE_EQ(series[0].points[2].figure.value, 1.25);
    EXPECT_EQ(series[1].spot, "front");
    EXPECT_EQ(series[1].points.size(), 1u);
    EXPECT_TRUE(report::SeriesOf({a, b, c}, report::ProgressFigure::ThinShare, kThinMm).empty());
}
