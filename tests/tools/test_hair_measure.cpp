// Hair lengths and diameters from drags: lengths as the drag's own length
// in picture pixels with a pixel at either end, diameters refined to the
// hair's edges on the picture (nothing for a drag that crosses no hair or
// a hair too fine to resolve), averages with their uncertainty, borderline
// ratings and the texts a save stores.
#include "tests/synthetic/HairPicture.h"
#include "tools/HairMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tools;
using optics::Magnification;
using optics::Scale;

namespace {

std::string Bracketed(std::string_view key) {
    return "[" + std::string(key) + "]";
}

// A 640 x 480 picture on a frame at (100, 50) of the given size.
FrameMapping Frame(int width = 640, int height = 480) {
    return FrameMapping(QRect(100, 50, width, height), QSize(640, 480));
}

// A hair of `widthUm` across the middle of a 640 x 480 picture at the
// nominal scale of `m`, running at 30 degrees, and a drag across it.
synthetic::HairPicture Hair(double widthUm, Magnification m = Magnification::X50,
                            std::uint64_t seed = 3) {
    synthetic::HairScene s;
    s.pxPerMm = 640 / optics::NominalFieldWidthMm(m);
    s.widthUm = widthUm;
    s.crossing = {300, 240};
    s.hairAngleDeg = 30;
    s.dragAngleToHairDeg = 80;
    s.dragBeforePx = 8 + 0.5 * s.WidthPx();
    s.dragAfterPx = 10 + 0.5 * s.WidthPx();
    s.pores = 10;
    s.degradation.blurSigmaPx = 0.6;
    s.degradation.noiseSd = 0.01;
    s.degradation.jpegQuality = 90;
    s.degradation.seed = seed;
    s.seed = seed;
    return synthetic::DrawHair(s);
}

// One drag in window coordinates of a session on a frame at (100, 50) as
// large as the picture: press, move, release.
std::optional<FinishedMeasure> Drag(HairMeasureSession& session, QPoint from, QPoint to,
                                    const Scale& scale = Scale::Nominal(Magnification::X50)) {
    const QPoint o(100, 50);
    session.Press(o + from);
    session.Move(o + to, scale);
    return session.Release();
}

QPoint Whole(cv::Point2d p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

cv::Point Pixel(cv::Point2d p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

} // namespace

TEST(HairMeasure, LengthsAreTheDragInPicturePixelsWithAPixelAtEitherEnd) {
    struct Case {
        const char* name;
        Magnification m;
        FrameMapping frame;
        QPoint start, end; // frame points
        double value;
        const char* text;
    } cases[] = {
        {"100 at 50X",
         Magnification::X50,
         Frame(),
         {10, 20},
         {110, 20},
         1.40625,
         "l=1.41 ± 0.04 mm"},
        {"3-4-5 diagonal",
         Magnification::X50,
         Frame(),
         {0, 0},
         {30, 40},
         50 * 9.0 / 640,
         "l=0.70 ± 0.04 mm"},
        {"7.07 cut to 7 at 200X",
         Magnification::X200,
         Frame(),
         {0, 0},
         {5, 5},
         7 * 2.2 / 640,
         "l=0.024 ± 0.010 mm"},
        // On a frame half as wide and high the frame distance is doubled
        // into picture pixels first.
        {"50 frame pixels on a half frame",
         Magnification::X50,
         Frame(320, 240),
         {5, 10},
         {55, 10},
         1.40625,
         "l=1.41 ± 0.04 mm"},
        {"vertical at 200X on a half frame",
         Magnification::X200,
         Frame(320, 240),
         {5, 10},
         {5, 60},
         100 * 2.2 / 640,
         "l=0.344 ± 0.010 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DragMeasurement d =
            MeasureDrag(MeasureKind::Length, c.start, c.end, c.frame, Scale::Nominal(c.m));
        EXPECT_DOUBLE_EQ(d.valueMm, c.value);
        EXPECT_EQ(d.text, c.text);
        const double xs = c.frame.XScale();
        EXPECT_EQ(d.lineFrom, cv::Point(static_cast<int>(c.start.x() * xs),
                                        static_cast<int>(c.start.y() * xs)));
        const MeasuredValue v = DragLength(c.start, c.end, c.frame, Scale::Nominal(c.m));
        EXPECT_DOUBLE_EQ(v.mm, c.value);
        EXPECT_DOUBLE_EQ(v.pictureUMm, std::sqrt(2.0) * optics::NominalFieldWidthMm(c.m) / 640);
        EXPECT_EQ(v.scaleRelativeU, 0.0);
    }
    // A calibrated scale: its own field width and its relative uncertainty.
    const Scale calibrated = Scale::Calibrated(Magnification::X50, 8.0, 0.04, "2027-01-03");
    const MeasuredValue v = DragLength({0, 0}, {100, 0}, Frame(), calibrated);
    EXPECT_DOUBLE_EQ(v.mm, 100 * 8.0 / 640);
    EXPECT_DOUBLE_EQ(v.scaleRelativeU, 0.005);
    EXPECT_NEAR(v.Figure().u, std::hypot(std::sqrt(2.0) * 8.0 / 640, v.mm * 0.005), 1e-12);
    // A diameter drag in progress is its line alone.
    const DragMeasurement d = MeasureDrag(MeasureKind::Diameter, {10, 20}, {24, 20}, Frame(),
                                          Scale::Nominal(Magnification::X50));
    EXPECT_EQ(d.lineFrom, cv::Point(10, 20));
    EXPECT_EQ(d.lineTo, cv::Point(24, 20));
    EXPECT_TRUE(d.text.empty());
    EXPECT_FALSE(d.ticks);
}

TEST(HairMeasure, ADiameterDragIsRefinedToTheHairsEdges) {
    struct Case {
        double widthUm;
        Magnification m;
    } cases[] = {{90, Magnification::X50}, {60, Magnification::X200}, {35, Magnification::X200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthUm);
        const synthetic::HairPicture hair = Hair(c.widthUm, c.m);
        const Scale scale = Scale::Nominal(c.m);
        const DiameterRefinement r =
            RefineDiameter(hair.picture, Pixel(hair.dragFrom), Pixel(hair.dragTo), scale);
        ASSERT_EQ(r.status, MeasureStatus::Measured);
        const double mmPerPx = scale.MmPerPixel(640);
        const double truthPx = c.widthUm / 1000 / mmPerPx;
        EXPECT_NEAR(r.value.mm / mmPerPx, truthPx, std::max(0.75, 0.03 * truthPx));
        EXPECT_GT(r.value.pictureUMm, 0.0);
        // Drawn as two ticks on the hair's edges, their distance the diameter.
        ASSERT_TRUE(r.drawn.ticks);
        const EdgeTicks& t = *r.drawn.ticks;
        EXPECT_NEAR(cv::norm(t.edgeB - t.edgeA) * mmPerPx, r.value.mm, 0.02 * r.value.mm);
        // Both edges lie about the hair's axis, which passes (300, 240).
        const cv::Point2d middle = (t.edgeA + t.edgeB) * 0.5;
        const cv::Point2d axis(std::cos(CV_PI / 6), -std::sin(CV_PI / 6));
        const cv::Point2d off = middle - cv::Point2d(300, 240);
        EXPECT_LT(std::fabs(off.x * axis.y - off.y * axis.x), 1.0);
        // The ticks run along the hair.
        EXPECT_GT(std::fabs(t.along.dot(axis)), 0.99);
        EXPECT_EQ(r.drawn.text.rfind("d=", 0), 0u);
        EXPECT_NE(r.drawn.text.find("±"), std::string::npos);
    }
}

TEST(HairMeasure, ADragCrossingNoHairOrAHairTooFineAddsNothing) {
    HairMeasureSession bare(Frame(), synthetic::DrawBareSkin(640, 480, 4));
    const auto none = Drag(bare, {200, 200}, {230, 210});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, MeasureStatus::NoHair);
    EXPECT_TRUE(bare.Diameters().empty());

    // 12 micrometres at 50X on a 640-wide picture is under a pixel.
    const synthetic::HairPicture fine = Hair(12);
    HairMeasureSession session(Frame(), fine.picture);
    const auto unresolved = Drag(session, Whole(fine.dragFrom), Whole(fine.dragTo));
    ASSERT_TRUE(unresolved);
    EXPECT_EQ(unresolved->status, MeasureStatus::NotResolved);
    EXPECT_FALSE(unresolved->drawn.ticks);
    EXPECT_TRUE(session.Diameters().empty());
    EXPECT_EQ(session.AverageText(MeasureKind::Diameter), "");

    // A drag that leaves the picture, and one too short to hold a hair.
    const auto off = Drag(session, {630, 100}, {700, 100});
    ASSERT_TRUE(off);
    EXPECT_EQ(off->status, MeasureStatus::OffPicture);
    const auto shorter = Drag(session, {100, 100}, {101, 101});
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->status, MeasureStatus::TooShort);
    EXPECT_TRUE(session.Diameters().empty());

    // Without a picture nothing starts.
    HairMeasureSession empty;
    EXPECT_FALSE(empty.Press(QPoint(10, 10)));
    EXPECT_FALSE(empty.Release());
    EXPECT_FALSE(MeasureSave(empty, Bracketed));
}

TEST(HairMeasure, SessionKeepsTwoAveragesAndAddsOnlyRealDrags) {
    const synthetic::HairPicture hair = Hair(90);
    HairMeasureSession session(Frame(), hair.picture);
    const QPoint o(100, 50); // the frame's top-left corner

    const auto first = Drag(session, Whole(hair.dragFrom), Whole(hair.dragTo));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, MeasureStatus::Measured);
    EXPECT_EQ(first->kind, MeasureKind::Diameter);
    ASSERT_EQ(session.Diameters().size(), 1u);
    EXPECT_NEAR(session.Diameters()[0], 0.090, 0.006);
    EXPECT_EQ(session.AverageText(MeasureKind::Length), "");
    EXPECT_EQ(session.RatingKey(MeasureKind::Length), "");

    // Lengths in between do not touch the diameters; the magnification
    // read at the move applies to its drag only.
    session.SetKind(MeasureKind::Length);
    ASSERT_TRUE(Drag(session, {10, 20}, {110, 20}));
    ASSERT_TRUE(Drag(session, {10, 20}, {110, 20}, Scale::Nominal(Magnification::X200)));
    EXPECT_EQ(session.Lengths(), (std::vector<double>{1.40625, 100 * 2.2 / 640}));
    EXPECT_EQ(session.Diameters().size(), 1u);

    // A press and release without a move adds nothing.
    EXPECT_TRUE(session.Press(o + QPoint(30, 30)));
    EXPECT_FALSE(session.Release());
    // Nor does a drag that comes back to its press point.
    EXPECT_TRUE(session.Press(o + QPoint(30, 30)));
    EXPECT_TRUE(session.Move(o + QPoint(40, 30), Scale::Nominal(Magnification::X50)));
    EXPECT_FALSE(session.Move(o + QPoint(30, 30), Scale::Nominal(Magnification::X50)));
    EXPECT_FALSE(session.Release());
    // A release without a press, and a press outside the frame, do nothing.
    EXPECT_FALSE(session.Release());
    EXPECT_FALSE(session.Press(QPoint(99, 60)));
    EXPECT_FALSE(session.Move(o + QPoint(40, 30), Scale::Nominal(Magnification::X50)));
    EXPECT_FALSE(session.Release());
    EXPECT_EQ(session.Diameters().size(), 1u);
    EXPECT_EQ(session.Lengths().size(), 2u);

    // The drag may leave the frame after the press.
    EXPECT_TRUE(Drag(session, {630, 20}, {660, 20}));
    EXPECT_EQ(session.Lengths().size(), 3u);
}

// The average's uncertainty: the measurement's own for one value; from two
// on, the hairs' spread about their mean where that is larger; the scale's
// part never shrinks by averaging.
TEST(HairMeasure, AveragesCarryTheirUncertainty) {
    EXPECT_FALSE(AverageFigure({}));
    const auto one = AverageFigure({{0.080, 0.003, 0.0}});
    EXPECT_DOUBLE_EQ(one->value, 0.080);
    EXPECT_DOUBLE_EQ(one->u, 0.003);
    // Four equal values: the pixels' part falls with the square root of N.
    const auto same = AverageFigure(std::vector<MeasuredValue>(4, {0.080, 0.004, 0.0}));
    EXPECT_DOUBLE_EQ(same->u, 0.002);
    // Hairs that differ: s / sqrt(N).
    const auto spread = AverageFigure({{0.060, 0.001, 0.0}, {0.100, 0.001, 0.0}});
    EXPECT_DOUBLE_EQ(spread->value, 0.080);
    EXPECT_NEAR(spread->u, std::sqrt(0.02 * 0.02 * 2 / 1) / std::sqrt(2.0), 1e-12);
    // A calibrated scale's 1 %: as large on the average as on each value.
    const auto scaled = AverageFigure(std::vector<MeasuredValue>(9, {0.100, 0.0, 0.01}));
    EXPECT_DOUBLE_EQ(scaled->u, 0.001);
}

TEST(HairMeasure, RatingsAreBorderlineWhereTheIntervalReachesOverABoundary) {
    struct Case {
        analysis::Measured figure;
        MeasureBand band;
        bool borderline;
    } cases[] = {
        {{0.072, 0.002}, MeasureBand::Low, false},
        {{0.148, 0.002}, MeasureBand::Low, true},    // 0.148 ± 0.004 reaches 0.15
        {{0.152, 0.002}, MeasureBand::Normal, true}, // and from above
        {{0.175, 0.005}, MeasureBand::Normal, false},
        {{0.205, 0.001}, MeasureBand::High, false},
        {{0.0099, 0.0}, MeasureBand::Lowest, false}, // no stated uncertainty: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure.value);
        const analysis::BandRating rating = RateMeasureFigure(c.figure);
        EXPECT_EQ(rating.band, static_cast<int>(c.band));
        EXPECT_EQ(RateMeasure(c.figure.value), c.band);
        EXPECT_EQ(rating.borderline, c.borderline);
    }
}

TEST(HairMeasure, SaveTextsCarryTheIntervalAndSayBorderline) {
    const TextLookup english = [](std::string_view key) -> std::string {
        if (key == "IDS_ZJCL_FINE")
            return "Fine";
        if (key == "IDS_ZJCL_SHORT")
            return "Short";
        if (key == "IDS_BORDERLINE")
            return "Borderline";
        return Bracketed(key);
    };
    const synthetic::HairPicture hair = Hair(90);
    HairMeasureSession session(Frame(), hair.picture);
    ASSERT_EQ(Drag(session, Whole(hair.dragFrom), Whole(hair.dragTo))->status,
              MeasureStatus::Measured);
    session.SetKind(MeasureKind::Length);
    ASSERT_TRUE(Drag(session, {10, 20}, {17, 20})); // 7 pixels: 0.098 ± 0.039 mm, short
    const auto save = MeasureSave(session, english);
    ASSERT_TRUE(save);
    const std::string diameter = "Fine(" + session.AverageText(MeasureKind::Diameter) + " mm)";
    EXPECT_EQ(save->diameterText.value_or("-"), diameter);
    EXPECT_EQ(save->lengthText.value_or("-"), "Short(0.10 ± 0.04 mm)");
    EXPECT_EQ(save->problemTexts, (std::vector<std::string>{"[IDS_ZJCL_DIAMETER_AVER]:Fine",
                                                            "[IDS_ZJCL_LENGTH_AVER]:Short"}));

    // A length of 10 pixels, 0.141 ± 0.039 mm, reaches over 0.15: borderline.
    HairMeasureSession lengths(Frame(), hair.picture);
    lengths.SetKind(MeasureKind::Length);
    ASSERT_TRUE(Drag(lengths, {10, 20}, {20, 20}));
    EXPECT_TRUE(lengths.Borderline(MeasureKind::Length));
    EXPECT_EQ(lengths.RatingKey(MeasureKind::Length), "IDS_ZJCL_SHORT");
    const auto borderline = MeasureSave(lengths, english);
    EXPECT_EQ(borderline->lengthText.value_or("-"), "Borderline(0.14 ± 0.04 mm)");
    EXPECT_FALSE(borderline->diameterText);
    // Still below 0.15: the short-length problem stands.
    EXPECT_EQ(borderline->problemTexts, std::vector<std::string>{"[IDS_ZJCL_LENGTH_AVER]:Short"});
}

TEST(HairMeasure, RatingBandsAndLegends) {
    struct Case {
        double mm;
        MeasureBand band;
    } cases[] = {{0.0, MeasureBand::Lowest},  {0.009999, MeasureBand::Lowest},
                 {0.01, MeasureBand::Low},    {0.149, MeasureBand::Low},
                 {0.15, MeasureBand::Normal}, {0.199, MeasureBand::Normal},
                 {0.20, MeasureBand::High},   {3.0, MeasureBand::High}};
    for (const auto& c : cases)
        EXPECT_EQ(RateMeasure(c.mm), c.band) << c.mm;
    const auto d = MeasureLegendRules("D");
    EXPECT_EQ(d[0], "D< 0.01");
    EXPECT_EQ(d[1], "0.01 <= D< 0.15");
    EXPECT_EQ(d[2], "0.15 <= D< 0.20");
    EXPECT_EQ(d[3], "D>= 0.20");
}

// Undo takes the measurements back last first, whatever their kind, and
// none while a drag runs; the averages are those of what is left.
TEST(HairMeasure, UndoTakesTheLastMeasurementBackWhateverItsKind) {
    const synthetic::HairPicture hair = Hair(90);
    HairMeasureSession session(Frame(), hair.picture);
    const QPoint o(100, 50);
    EXPECT_FALSE(session.UndoLast());
    ASSERT_TRUE(Drag(session, Whole(hair.dragFrom), Whole(hair.dragTo))); // a diameter
    ASSERT_EQ(session.Diameters().size(), 1u);
    const double first = session.Diameters()[0];
    session.SetKind(MeasureKind::Length);
    ASSERT_TRUE(Drag(session, {10, 20}, {110, 20})); // length 100
    session.SetKind(MeasureKind::Diameter);
    ASSERT_TRUE(Drag(session, Whole(hair.dragFrom) + QPoint(1, 0),
                     Whole(hair.dragTo) + QPoint(1, 0))); // another diameter
    ASSERT_EQ(session.Finished().size(), 3u);

    // Not in the middle of a drag.
    ASSERT_TRUE(session.Press(o + QPoint(50, 50)));
    EXPECT_FALSE(session.UndoLast());
    EXPECT_FALSE(session.Release());

    const auto last = session.UndoLast();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, MeasureKind::Diameter);
    EXPECT_TRUE(last->ticks) << "the drawing of the refined diameter, its two edges";
    EXPECT_DOUBLE_EQ(session.AverageOf(MeasureKind::Diameter)->value, first);
    EXPECT_EQ(session.Lengths().size(), 1u);
    EXPECT_EQ(session.UndoLast()->kind, MeasureKind::Length);
    EXPECT_EQ(session.AverageText(MeasureKind::Length), "");
    EXPECT_EQ(session.Diameters().size(), 1u);
    EXPECT_EQ(session.UndoLast()->kind, MeasureKind::Diameter);
    EXPECT_FALSE(session.UndoLast());
    EXPECT_FALSE(MeasureSave(session, Bracketed));
}
