#include "tools/HairMeasure.h"

#include <gtest/gtest.h>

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

// One drag in window coordinates: press, move, release.
std::optional<DragMeasurement> Drag(HairMeasureSession& session, QPoint from, QPoint to,
                                    Magnification m = Magnification::X50) {
    session.Press(from);
    session.Move(to, Scale::Nominal(m));
    return session.Release();
}

} // namespace

TEST(HairMeasure, DragsOnAFrameAsLargeAsThePicture) {
    struct Case {
        const char* name;
        MeasureKind kind;
        Magnification m;
        QPoint start, end; // frame points
        double value;
        const char* text;
        const char* ratingKey;
    } cases[] = {
        {"length 100 at 50X",
         MeasureKind::Length,
         Magnification::X50,
         {10, 20},
         {110, 20},
         1.40625,
         "l=1.41 mm",
         "IDS_ZJCL_LONG"},
        {"diameter 3 at 200X",
         MeasureKind::Diameter,
         Magnification::X200,
         {10, 20},
         {13, 20},
         0.006875,
         "d=0.01 mm",
         "IDS_ZJCL_VERYFINE"},
        {"diameter 4 at 200X",
         MeasureKind::Diameter,
         Magnification::X200,
         {10, 20},
         {14, 20},
         0.01375,
         "d=0.01 mm",
         "IDS_ZJCL_FINE"},
        {"diameter 5 at 200X",
         MeasureKind::Diameter,
         Magnification::X200,
         {10, 20},
         {15, 20},
         0.01375,
         "d=0.01 mm",
         "IDS_ZJCL_FINE"},
        {"diameter 14 at 50X",
         MeasureKind::Diameter,
         Magnification::X50,
         {10, 20},
         {24, 20},
         0.196875,
         "d=0.20 mm",
         "IDS_TFMD_NORMAL"},
        {"diameter 16 at 50X",
         MeasureKind::Diameter,
         Magnification::X50,
         {10, 20},
         {26, 20},
         0.225,
         "d=0.23 mm",
         "IDS_ZJCL_CURDE"},
        {"length 3-4-5 diagonal",
         MeasureKind::Length,
         Magnification::X50,
         {0, 0},
         {30, 40},
         50 * 9.0 / 640,
         "l=0.70 mm",
         "IDS_ZJCL_LONG"},
        {"length 7.07 cut to 7",
         MeasureKind::Length,
         Magnification::X200,
         {0, 0},
         {5, 5},
         7 * 2.2 / 640,
         "l=0.02 mm",
         "IDS_ZJCL_SHORT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DragMeasurement d = MeasureDrag(c.kind, c.start, c.end, Frame(), Scale::Nominal(c.m));
        EXPECT_DOUBLE_EQ(d.valueMm, c.value);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(MeasureRatingKey(c.kind, RateMeasure(d.valueMm)), c.ratingKey);
    }
}

TEST(HairMeasure, DrawnGeometryInPicturePixels) {
    const DragMeasurement d = MeasureDrag(MeasureKind::Diameter, {10, 20}, {24, 20}, Frame(),
                                          Scale::Nominal(Magnification::X50));
    EXPECT_EQ(d.circleRadius, 7);
    EXPECT_EQ(d.circleCentre, cv::Point(17, 20));
    EXPECT_EQ(d.lineFrom, cv::Point(10, 20));
    EXPECT_EQ(d.lineTo, cv::Point(24, 20));
    EXPECT_EQ(d.textOrigin, cv::Point(10, 20)); // the drag start
    const DragMeasurement l = MeasureDrag(MeasureKind::Length, {10, 20}, {110, 40}, Frame(),
                                          Scale::Nominal(Magnification::X50));
    EXPECT_EQ(l.textOrigin, cv::Point(60, 30)); // the midpoint
    EXPECT_EQ(l.circleRadius, 0);
}

// The same hair on a frame half as wide and high as the picture: the frame
// distance is doubled into picture pixels before it becomes millimetres,
// so the values match the full-size frame's.
TEST(HairMeasure, HalfSizeFrameMeasuresInPicturePixels) {
    const FrameMapping half = Frame(320, 240);
    struct Case {
        const char* name;
        MeasureKind kind;
        Magnification m;
        QPoint start, end;
        double value;
        int radius;
    } cases[] = {
        {"length 50 frame pixels",
         MeasureKind::Length,
         Magnification::X50,
         {5, 10},
         {55, 10},
         1.40625,
         0},
        {"diameter 7 frame pixels",
         MeasureKind::Diameter,
         Magnification::X50,
         {5, 10},
         {12, 10},
         0.196875,
         7},
        {"diameter 8 frame pixels",
         MeasureKind::Diameter,
         Magnification::X50,
         {5, 10},
         {5, 18},
         0.225,
         8},
        {"vertical length",
         MeasureKind::Length,
         Magnification::X200,
         {5, 10},
         {5, 60},
         100 * 2.2 / 640,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DragMeasurement d = MeasureDrag(c.kind, c.start, c.end, half, Scale::Nominal(c.m));
        EXPECT_DOUBLE_EQ(d.valueMm, c.value);
        EXPECT_EQ(d.circleRadius, c.radius);
        EXPECT_EQ(d.lineFrom, cv::Point(c.start.x() * 2, c.start.y() * 2));
        EXPECT_EQ(d.lineTo, cv::Point(c.end.x() * 2, c.end.y() * 2));
    }
    // A frame stretched unevenly: each direction by its own scale.
    const FrameMapping wide(QRect(0, 0, 640, 240), QSize(640, 480));
    EXPECT_DOUBLE_EQ(
        MeasureDrag(MeasureKind::Length, {0, 0}, {0, 50}, wide, Scale::Nominal(Magnification::X50))
            .valueMm,
        1.40625);
}

TEST(HairMeasure, SessionKeepsTwoAveragesAndAddsOnlyRealDrags) {
    HairMeasureSession session(Frame());
    const QPoint o(100, 50); // the frame's top-left corner

    // Diameters 14 and 16 at 50X: the average 0.2109375 is coarse.
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(24, 20)));
    EXPECT_EQ(session.RatingKey(MeasureKind::Diameter), "IDS_TFMD_NORMAL");
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(26, 20)));
    EXPECT_DOUBLE_EQ(*session.AverageOf(MeasureKind::Diameter), 0.2109375);
    EXPECT_EQ(session.AverageText(MeasureKind::Diameter), "0.21");
    EXPECT_EQ(session.RatingKey(MeasureKind::Diameter), "IDS_ZJCL_CURDE");
    EXPECT_EQ(session.AverageText(MeasureKind::Length), "");
    EXPECT_EQ(session.RatingKey(MeasureKind::Length), "");

    // Lengths in between do not touch the diameters.
    session.SetKind(MeasureKind::Length);
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(110, 20)));
    // The magnification read at the move applies to this drag only.
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(110, 20), Magnification::X200));
    EXPECT_EQ(session.Lengths().size(), 2u);
    EXPECT_DOUBLE_EQ(session.Lengths()[0], 1.40625);
    EXPECT_DOUBLE_EQ(session.Lengths()[1], 100 * 2.2 / 640);
    EXPECT_EQ(session.Diameters().size(), 2u);
    session.SetKind(MeasureKind::Diameter);
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(13, 20), Magnification::X200));
    EXPECT_EQ(session.Diameters().size(), 3u);
    EXPECT_EQ(session.Lengths().size(), 2u);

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
    EXPECT_EQ(session.Diameters().size(), 3u);
    EXPECT_EQ(session.Lengths().size(), 2u);

    // The drag may leave the frame after the press.
    EXPECT_TRUE(Drag(session, o + QPoint(630, 20), o + QPoint(660, 20)));
}

TEST(HairMeasure, WithoutAPictureNothingIsMeasured) {
    HairMeasureSession session;
    EXPECT_FALSE(session.Press(QPoint(10, 10)));
    EXPECT_FALSE(session.Release());
    EXPECT_FALSE(MeasureSave(session, Bracketed));
}

TEST(HairMeasure, SaveTexts) {
    const QPoint o(100, 50);
    struct Step {
        MeasureKind kind;
        int pixels; // horizontal drag at 50X
    };
    struct Case {
        const char* name;
        std::vector<Step> drags;
        const char* diameter; // nullptr: no text
        const char* length;
        std::vector<std::string> problems;
    } cases[] = {
        {"nothing measured", {}, nullptr, nullptr, {}},
        // Average 0.18: a diameter text, no length text, and no problem
        // for the length that was never measured.
        {"diameters only, normal",
         {{MeasureKind::Diameter, 12}, {MeasureKind::Diameter, 14}},
         "[IDS_TFMD_NORMAL](0.18 mm)",
         nullptr,
         {}},
        {"fine diameter",
         {{MeasureKind::Diameter, 4}},
         "[IDS_ZJCL_FINE](0.06 mm)",
         nullptr,
         {"[IDS_ZJCL_DIAMETER_AVER]:[IDS_ZJCL_FINE]"}},
        {"short length only",
         {{MeasureKind::Length, 7}},
         nullptr,
         "[IDS_ZJCL_SHORT](0.10 mm)",
         {"[IDS_ZJCL_LENGTH_AVER]:[IDS_ZJCL_SHORT]"}},
        {"both short",
         {{MeasureKind::Length, 7}, {MeasureKind::Diameter, 2}},
         "[IDS_ZJCL_FINE](0.03 mm)",
         "[IDS_ZJCL_SHORT](0.10 mm)",
         {"[IDS_ZJCL_DIAMETER_AVER]:[IDS_ZJCL_FINE]", "[IDS_ZJCL_LENGTH_AVER]:[IDS_ZJCL_SHORT]"}},
        {"long and coarse",
         {{MeasureKind::Length, 100}, {MeasureKind::Diameter, 16}},
         "[IDS_ZJCL_CURDE](0.23 mm)",
         "[IDS_ZJCL_LONG](1.41 mm)",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HairMeasureSession session(Frame());
        for (const auto& d : c.drags) {
            session.SetKind(d.kind);
            session.Press(o + QPoint(10, 20));
            session.Move(o + QPoint(10 + d.pixels, 20), Scale::Nominal(Magnification::X50));
            session.Release();
        }
        const auto save = MeasureSave(session, Bracketed);
        if (c.drags.empty()) {
            EXPECT_FALSE(save);
            continue;
        }
        ASSERT_TRUE(save);
        EXPECT_EQ(save->diameterText.value_or("-"), c.diameter ? c.diameter : "-");
        EXPECT_EQ(save->lengthText.value_or("-"), c.length ? c.length : "-");
        EXPECT_EQ(save->problemTexts, c.problems);
    }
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
    HairMeasureSession session(Frame());
    const QPoint o(100, 50);
    EXPECT_FALSE(session.UndoLast());
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(24, 20))); // diameter 14
    session.SetKind(MeasureKind::Length);
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(110, 20))); // length 100
    session.SetKind(MeasureKind::Diameter);
    ASSERT_TRUE(Drag(session, o + QPoint(10, 20), o + QPoint(26, 20))); // diameter 16
    ASSERT_EQ(session.Finished().size(), 3u);

    // Not in the middle of a drag.
    ASSERT_TRUE(session.Press(o + QPoint(50, 50)));
    EXPECT_FALSE(session.UndoLast());
    EXPECT_FALSE(session.Release());

    const auto last = session.UndoLast();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, MeasureKind::Diameter);
    EXPECT_DOUBLE_EQ(*session.AverageOf(MeasureKind::Diameter), 14 * 9.0 / 640);
    EXPECT_EQ(session.Lengths().size(), 1u);
    EXPECT_EQ(session.UndoLast()->kind, MeasureKind::Length);
    EXPECT_EQ(session.AverageText(MeasureKind::Length), "");
    EXPECT_EQ(session.Diameters().size(), 1u);
    EXPECT_EQ(session.UndoLast()->kind, MeasureKind::Diameter);
    EXPECT_FALSE(session.UndoLast());
    EXPECT_FALSE(MeasureSave(session, Bracketed));
}
