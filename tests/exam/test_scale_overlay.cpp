// The scale drawn over the picture, checked by its pixels.
#include "exam/ScaleOverlay.h"
#include "tools/HairMeasure.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

using exam::ScaleOverlay;
using optics::Magnification;
using optics::Scale;

namespace {
bool IsRed(const cv::Mat& m, int x, int y) {
    if (x < 0 || y < 0 || x >= m.cols || y >= m.rows)
        return false;
    const auto& p = m.at<cv::Vec3b>(y, x);
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

cv::Mat Grey(int w, int h) {
    return cv::Mat(h, w, CV_8UC3, cv::Scalar(128, 128, 128));
}

// Red pixels in a rectangle (clipped to the picture).
int RedIn(const cv::Mat& m, cv::Rect r) {
    r &= cv::Rect(0, 0, m.cols, m.rows);
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += IsRed(m, x, y);
    return n;
}

// Rows of red in one column near the horizontal axis: the line's thickness.
int AxisThickness(const cv::Mat& m, int x) {
    const int cy = m.rows / 2;
    int n = 0;
    for (int y = cy - 6; y <= cy + 6; ++y)
        n += IsRed(m, x, y);
    return n;
}

// Height of the red ink of the first label above the centre ("-1.40" with
// its baseline at y = cy - 100, starting at x = cx + 30), measured clear of
// the ticks beside it.
int LabelHeight(const cv::Mat& m) {
    const int cx = m.cols / 2, cy = m.rows / 2;
    int top = -1, bottom = -1;
    for (int y = cy - 160; y < cy - 100; ++y)
        for (int x = cx + 34; x < cx + 184; ++x)
            if (IsRed(m, x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}
} // namespace

TEST(ScaleOverlay, VgaPictureTicksAndAxes) {
    cv::Mat m = Grey(640, 480);
    ScaleOverlay(m, Scale::Nominal(Magnification::X50));
    const int cx = 320, cy = 240;
    // Axes across the whole picture.
    for (int x : {0, 5, 155, 639})
        EXPECT_TRUE(IsRed(m, x, cy)) << x;
    for (int y : {0, 5, 135, 479})
        EXPECT_TRUE(IsRed(m, cx, y)) << y;
    // Major ticks every 100 pixels: 60 long across the horizontal axis.
    for (int x : {220, 120, 20, 420, 520, 620}) {
        EXPECT_TRUE(IsRed(m, x, cy - 30)) << x;
        EXPECT_TRUE(IsRed(m, x, cy - 25)) << x;
        EXPECT_FALSE(IsRed(m, x, cy - 32)) << x;
    }
    for (int y : {140, 40, 340, 440}) {
        EXPECT_TRUE(IsRed(m, cx - 30, y)) << y;
        EXPECT_TRUE(IsRed(m, cx + 30, y)) << y;
        EXPECT_FALSE(IsRed(m, cx - 32, y)) << y;
    }
    // Minor ticks every 10 pixels, 20 long; none between them.
    for (int x : {310, 300, 230, 10, 330, 400, 630}) {
        EXPECT_TRUE(IsRed(m, x, cy - 10)) << x;
        EXPECT_FALSE(IsRed(m, x, cy - 12)) << x;
    }
    for (int x : {315, 305, 325})
        EXPECT_FALSE(IsRed(m, x, cy - 5)) << x;
    for (int y : {230, 220, 250, 470}) {
        EXPECT_TRUE(IsRed(m, cx - 10, y)) << y;
        EXPECT_FALSE(IsRed(m, cx - 12, y)) << y;
    }
    // Labels below the horizontal axis (baseline cy + 30) and right of the
    // vertical one (x = cx + 30), none elsewhere.
    EXPECT_GT(RedIn(m, {221, cy + 18, 40, 12}), 10);      // "-1.40" at x = 220
    EXPECT_GT(RedIn(m, {421, cy + 18, 40, 12}), 10);      // "1.40" at x = 420
    EXPECT_GT(RedIn(m, {cx + 31, 140 - 12, 40, 12}), 10); // "-1.40" at y = 140
    EXPECT_GT(RedIn(m, {cx + 31, 440 - 12, 40, 12}), 10); // "2.80" at y = 440
    EXPECT_EQ(RedIn(m, {221, cy - 40, 60, 25}), 0);       // nothing above the axis
    EXPECT_EQ(RedIn(m, {cx - 100, 140 - 14, 60, 10}), 0); // nothing left of it
}

TEST(ScaleOverlay, MagnificationRelabelsTheTicks) {
    cv::Mat at50 = Grey(640, 480), at200 = Grey(640, 480);
    ScaleOverlay(at50, Scale::Nominal(Magnification::X50));
    ScaleOverlay(at200, Scale::Nominal(Magnification::X200));
    const cv::Rect label(421, 240 + 14, 60, 18);
    cv::Mat diff;
    cv::absdiff(at50(label), at200(label), diff);
    EXPECT_GT(cv::countNonZero(diff.reshape(1)), 0) << "1.40 and 0.34 look alike";
    // The ticks themselves do not move.
    cv::Mat ticks50 = at50(cv::Rect(0, 200, 640, 15)), ticks200 = at200(cv::Rect(0, 200, 640, 15));
    cv::absdiff(ticks50, ticks200, diff);
    EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0);
    // 100 pixels of a 640-wide picture: a 6.4th of the field width.
    EXPECT_EQ(exam::ScaleLabels({640, 480}, Scale::Nominal(Magnification::X50))[3].text, "1.41");
    EXPECT_EQ(exam::ScaleLabels({640, 480}, Scale::Nominal(Magnification::X200))[3].text, "0.34");
}

// The field of view belongs to the optics: a 1280-wide frame at 50X shows
// the same 9 mm as a 640-wide one, so its 100 pixels read 0.70 mm on the
// live scale, as the diameter tool measures 100 pixels of the same frame.
TEST(ScaleOverlay, ScaleOfAWideFrameAgreesWithTheDiameterTool) {
    const Scale at50 = Scale::Nominal(Magnification::X50);
    const cv::Size frame(1280, 720);
    const std::vector<exam::ScaleLabel> labels = exam::ScaleLabels(frame, at50);
    // The first label right of the centre, at the tick 100 pixels out.
    const auto right = std::find_if(labels.begin(), labels.end(), [&](const exam::ScaleLabel& l) {
        return l.origin == cv::Point(frame.width / 2 + 100, frame.height / 2 + 30);
    });
    ASSERT_NE(right, labels.end());
    EXPECT_EQ(right->text, "0.70");

    const tools::FrameMapping mapping(QRect(0, 0, frame.width, frame.height),
                                      QSize(frame.width, frame.height));
    // A length drag of those 100 pixels measures what the label says.
    const tools::DragMeasurement drag = tools::MeasureDrag(
        tools::MeasureKind::Length, QPoint(100, 300), QPoint(200, 300), mapping, at50);
    EXPECT_EQ(tools::FormatFixed2(drag.valueMm), right->text);

    // What the label says is what is drawn: the picture with the scale
    // carries "0.70" there and not the fixed-pixel figure "1.40".
    cv::Mat drawn = Grey(frame.width, frame.height);
    ScaleOverlay(drawn, at50);
    auto written = [&](const char* text) {
        cv::Mat m = Grey(frame.width, frame.height);
        cv::putText(m, text, right->origin, cv::FONT_HERSHEY_SIMPLEX,
                    exam::ScaleStyleForWidth(frame.width).textScale, cv::Scalar(0, 0, 255), 1);
        return m;
    };
    const cv::Rect box(right->origin.x + 2, right->origin.y - 14, 40, 16);
    auto differences = [&](const cv::Mat& expected) {
        cv::Mat diff;
        cv::absdiff(drawn(box), expected(box), diff);
        return cv::countNonZero(diff.reshape(1));
    };
    EXPECT_EQ(differences(written("0.70")), 0);
    EXPECT_GT(differences(written("1.40")), 0);
}

struct WidthCase {
    int width;
    int thickness;
    double textScale;
};

class ScaleOverlayWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ScaleOverlayWidth, LineThicknessAndTextGrowWithWidth) {
    const WidthCase c = GetParam();
    const auto style = exam::ScaleStyleForWidth(c.width);
    EXPECT_EQ(style.lineThickness, c.thickness);
    EXPECT_DOUBLE_EQ(style.textScale, c.textScale);

    cv::Mat m = Grey(c.width, 1200);
    ScaleOverlay(m, Scale::Nominal(Magnification::X50));
    const int cx = c.width / 2;
    // Between two minor ticks the axis shows its own thickness.
    const int thickness = AxisThickness(m, cx + 5);
    // (OpenCV rounds thick lines: 1 gives one row, 2 up to three, 3 up to five.)
    EXPECT_GE(thickness, c.thickness);
    EXPECT_LE(thickness, 2 * c.thickness - 1);
    // Major ticks still every 100 pixels, to the edges.
    for (int k = 1; k <= c.width / 200; ++k)
        EXPECT_TRUE(IsRed(m, cx - 100 * k, 600 - 29)) << k;
    // The last major tick right of the centre and none beyond.
    const int lastRight = cx + 100 * ((c.width - cx) / 100);
    if (lastRight < c.width) {
        EXPECT_TRUE(IsRed(m, lastRight, 600 - 29));
    }
    // The labels' height follows the text scale.
    int baseline = 0;
    const int expected =
        cv::getTextSize("-1.40", cv::FONT_HERSHEY_SIMPLEX, c.textScale, 1, &baseline).height;
    const int labelHeight = LabelHeight(m);
    EXPECT_GE(labelHeight, expected * 7 / 10) << labelHeight << " vs " << expected;
    EXPECT_LE(labelHeight, expected * 13 / 10 + 2) << labelHeight << " vs " << expected;
}

INSTANTIATE_TEST_SUITE_P(Widths, ScaleOverlayWidth,
                         ::testing::Values(WidthCase{1599, 1, 0.5}, WidthCase{1600, 2, 1.0},
                                           WidthCase{2499, 2, 1.0}, WidthCase{2500, 3, 2.0},
                                           WidthCase{2560, 3, 2.0}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.width);
                         });

TEST(ScaleOverlay, LabelsMoveAwayFromCloseEdges) {
    // Low picture: the horizontal-axis labels go above the axis (cy - 40).
    cv::Mat low = Grey(640, 150); // cy = 75 > 150 - 100
    ScaleOverlay(low, Scale::Nominal(Magnification::X50));
    EXPECT_GT(RedIn(low, {421, 75 - 40 - 12, 40, 12}), 10);
    EXPECT_EQ(RedIn(low, {421, 75 + 31, 40, 40}), 0);
    // Narrow picture: the vertical-axis labels go left of the axis (cx - 80).
    cv::Mat narrow = Grey(150, 640); // cx = 75 > 150 - 100
    ScaleOverlay(narrow, Scale::Nominal(Magnification::X50));
    EXPECT_GT(RedIn(narrow, {0, 320 - 100 - 12, 35, 12}), 10);
    EXPECT_EQ(RedIn(narrow, {75 + 31, 320 - 100 - 12, 40, 12}), 0);
}
