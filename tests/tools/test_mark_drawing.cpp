#include "tools/FrameMapping.h"
#include "tools/MarkDrawing.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace tools;

namespace {

const cv::Vec3b kGrey(90, 90, 90);

cv::Mat GreyPicture() {
    return cv::Mat(120, 200, CV_8UC3, cv::Scalar(90, 90, 90));
}

cv::Vec3b Bgr(const cv::Scalar& s) {
    return cv::Vec3b(static_cast<uchar>(s[0]), static_cast<uchar>(s[1]), static_cast<uchar>(s[2]));
}

int CountColour(const cv::Mat& picture, const cv::Vec3b& colour, cv::Rect area) {
    int n = 0;
    area &= cv::Rect(0, 0, picture.cols, picture.rows);
    for (int y = area.y; y < area.br().y; ++y)
        for (int x = area.x; x < area.br().x; ++x)
            n += picture.at<cv::Vec3b>(y, x) == colour;
    return n;
}

} // namespace

TEST(MarkDrawing, DensityMarksAreThickRingsInTheirColour) {
    struct Case {
        DensityMark mark;
        cv::Vec3b colour;
    } cases[] = {{DensityMark::Root, cv::Vec3b(0, 0, 255)},
                 {DensityMark::Vellus, cv::Vec3b(0, 140, 231)}};
    for (const auto& c : cases) {
        cv::Mat picture = GreyPicture();
        DrawDensityMark(picture, {50, 60}, c.mark);
        // Radius 4 with a 6-pixel line: painted from about 1 to 7 pixels out.
        for (cv::Point at : {cv::Point(54, 60), cv::Point(46, 60), cv::Point(50, 64),
                             cv::Point(50, 56), cv::Point(56, 60)})
            EXPECT_EQ(picture.at<cv::Vec3b>(at), c.colour) << at;
        for (cv::Point at : {cv::Point(59, 60), cv::Point(50, 69), cv::Point(41, 60)})
            EXPECT_EQ(picture.at<cv::Vec3b>(at), kGrey) << at;
        // Nothing but the mark's colour is drawn.
        EXPECT_EQ(CountColour(picture, kGrey, {0, 0, 200, 120}) +
                      CountColour(picture, c.colour, {0, 0, 200, 120}),
                  200 * 120);
    }
}

TEST(MarkDrawing, DiameterIsItsDragLineWhileDraggingThenTwoEdgeTicks) {
    const cv::Vec3b red = Bgr(kDiameterColour);
    EXPECT_EQ(red, cv::Vec3b(50, 50, 250));
    {
        cv::Mat picture = GreyPicture();
        DragMeasurement drag;
        drag.kind = MeasureKind::Diameter;
        drag.lineFrom = {100, 50};
        drag.lineTo = {100, 90};
        DrawMeasurement(picture, drag);
        EXPECT_EQ(picture.at<cv::Vec3b>(70, 100), red); // on the line
        EXPECT_EQ(picture.at<cv::Vec3b>(70, 110), kGrey);
        // No label while no value is known.
        EXPECT_EQ(CountColour(picture, cv::Vec3b(255, 255, 255), {0, 0, 200, 120}), 0);
    }
    cv::Mat picture = GreyPicture();
    DragMeasurement m;
    m.kind = MeasureKind::Diameter;
    // A vertical hair from x 95 to 105: the ticks run down along it.
    m.ticks = EdgeTicks{{95, 60}, {105, 60}, {0, 1}, 8};
    m.lineFrom = {95, 60};
    m.lineTo = {105, 60};
    m.text = "d=0.072 ± 0.004 mm";
    m.textOrigin = {10, 30};
    DrawMeasurement(picture, m);
    for (int x : {95, 105})
        for (int y : {53, 60, 67})
            EXPECT_NE(picture.at<cv::Vec3b>(y, x), kGrey) << x << "," << y;
    EXPECT_EQ(picture.at<cv::Vec3b>(60, 100), kGrey); // between the edges: the hair stays seen
    EXPECT_EQ(picture.at<cv::Vec3b>(75, 95), kGrey);  // the tick ends
    // The label's white glyphs, "±" drawn as well.
    EXPECT_GT(CountColour(picture, cv::Vec3b(255, 255, 255), {0, 0, 200, 40}), 50);
}

// The font lacks "±": it is drawn as a plus with a bar below, so the label
// differs from one with a plain plus only under that glyph.
TEST(MarkDrawing, PlusMinusIsAPlusWithABarBelow) {
    DragMeasurement m;
    m.kind = MeasureKind::Length;
    m.lineFrom = m.lineTo = {5, 110};
    m.textOrigin = {10, 40};
    const cv::Mat wide(120, 400, CV_8UC3, cv::Scalar(90, 90, 90));
    cv::Mat plusMinus = wide.clone(), plus = wide.clone();
    m.text = "l=1.4 ± 0.1 mm";
    DrawMeasurement(plusMinus, m);
    m.text = "l=1.4 + 0.1 mm";
    DrawMeasurement(plus, m);
    const cv::Mat differs = (plusMinus != plus);
    cv::Mat grey;
    cv::cvtColor(differs, grey, cv::COLOR_BGR2GRAY);
    const cv::Rect bar = cv::boundingRect(grey);
    ASSERT_FALSE(bar.empty());
    // A short stroke on the baseline (y 40), under the plus.
    const int before = cv::getTextSize("l=1.4 ", MeasureTextFont(), kMeasureTextScale,
                                       kMeasureTextThickness, nullptr)
                           .width;
    const int plusWidth =
        cv::getTextSize("+", MeasureTextFont(), kMeasureTextScale, kMeasureTextThickness, nullptr)
            .width;
    EXPECT_LE(bar.height, 8);
    EXPECT_GE(bar.x, 10 + before - 3);
    EXPECT_LE(bar.x + bar.width, 10 + before + plusWidth + 3);
    EXPECT_LE(bar.y, 40);
    EXPECT_GE(bar.y + bar.height, 40);
}

namespace {

// A camera picture of 1280 x 960 seen in a 600 x 450 frame: a frame pixel
// stands for 2.13 picture pixels.
tools::FrameMapping SmallFrame() {
    return tools::FrameMapping(QRect(10, 10, 600, 450), QSize(1280, 960));
}

cv::Mat CameraPicture() {
    return cv::Mat(960, 1280, CV_8UC3, cv::Scalar(90, 90, 90));
}

DragMeasurement Measured(MeasureKind kind, cv::Point from, cv::Point to, const char* text) {
    DragMeasurement m;
    m.kind = kind;
    m.lineFrom = from;
    m.lineTo = to;
    m.text = text;
    m.textOrigin = kind == MeasureKind::Diameter ? from : (from + to) / 2;
    return m;
}

} // namespace

// Marks and labels keep their look in the frame they are seen in: in a
// picture shown at less than its size they are as much larger in its
// pixels (a 4-pixel dot there was under 2 pixels on the screen), and so
// they stay readable in the saved picture.
TEST(MarkDrawing, MarksAndLabelsAreSizedForTheFrameTheyAreSeenIn) {
    const MarkScale scale = MarkScaleFor(SmallFrame());
    EXPECT_NEAR(scale.picturePixelsPerFramePixel, 1280.0 / 600, 1e-9);
    EXPECT_DOUBLE_EQ(MarkScaleFor(tools::FrameMapping()).picturePixelsPerFramePixel, 1.0);

    cv::Mat picture = CameraPicture();
    DrawDensityMark(picture, {400, 300}, DensityMark::Root, scale);
    // Painted out to about 7 frame pixels (15 picture pixels), as at 1:1.
    EXPECT_EQ(picture.at<cv::Vec3b>(300, 413), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(300, 388), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(300, 420), kGrey);

    // A label is as tall, seen in the frame, as at 1:1.
    const DragMeasurement m = Measured(MeasureKind::Length, {400, 300}, {400, 300}, "d=0.08 mm");
    const cv::Rect atOne = PlaceLabel(m, {1280, 960}, {});
    const cv::Rect inFrame = PlaceLabel(m, {1280, 960}, {}, scale);
    EXPECT_NEAR(inFrame.height / scale.picturePixelsPerFramePixel, atOne.height, 2.0);
    EXPECT_GE(inFrame.height, 40); // readable in the saved picture
    // Lines are as thick as they look at 1:1.
    EXPECT_EQ(MarkSizesAt(scale).lineThickness, 4);
}

// Measurements that start where another one did get labels clear of each
// other, and every label lies inside the picture, also at its edges.
TEST(MarkDrawing, LabelsStandClearOfEachOtherAndInsideThePicture) {
    const MarkScale scale = MarkScaleFor(SmallFrame());
    MeasurePictures pictures(CameraPicture());
    pictures.SetScale(scale);
    const DragMeasurement drags[] = {
        Measured(MeasureKind::Diameter, {600, 500}, {640, 500}, "d=0.08 mm"),
        Measured(MeasureKind::Diameter, {600, 500}, {600, 540}, "d=0.09 mm"),
        Measured(MeasureKind::Length, {560, 520}, {640, 480}, "l=1.35 mm"),
        Measured(MeasureKind::Length, {600, 500}, {600, 500}, "l=0.00 mm"),
        Measured(MeasureKind::Diameter, {1270, 5}, {1275, 20}, "d=0.03 mm"),
        Measured(MeasureKind::Length, {2, 950}, {10, 958}, "l=0.02 mm"),
        // Wider than the room on either side of its point.
        Measured(MeasureKind::Diameter, {700, 30}, {704, 60}, "d=0.113 ± 0.011 mm"),
    };
    for (const DragMeasurement& m : drags) {
        pictures.ShowDrag(m);
        pictures.KeepWorking();
    }
    const std::vector<cv::Rect>& labels = pictures.KeptLabels();
    ASSERT_EQ(labels.size(), std::size(drags));
    const cv::Rect inside(0, 0, 1280, 960);
    // (the last one is indeed wider than the room either side of its point)
    EXPECT_GT(labels.back().width, 1280 - 700);
    EXPECT_GT(labels.back().width, 700);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i] & inside, labels[i]) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_EQ((labels[i] & labels[j]).area(), 0) << i << " overlaps " << j;
    }
    // Each label is drawn where it was placed: white glyphs inside its box,
    // clear of its own line.
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GT(CountColour(pictures.Kept(), cv::Vec3b(255, 255, 255), labels[i]), 50) << i;
        // (the part below the baseline aside, where these texts have no
        // letters)
        const MarkSizes sizes = MarkSizesAt(scale);
        int descent = 0;
        cv::getTextSize(drags[i].text, MeasureTextFont(), sizes.textScale, sizes.textThickness,
                        &descent);
        cv::Point from = drags[i].lineFrom, to = drags[i].lineTo;
        const cv::Rect glyphs = labels[i] - cv::Size(0, descent);
        EXPECT_FALSE(cv::clipLine(glyphs, from, to)) << i;
    }
    // The first stands as labels always stood: on its point, above right
    // (its baseline there, only the tails of letters below).
    EXPECT_GE(labels[0].x, 590);
    EXPECT_LT(labels[0].y + labels[0].height / 2, 500);
}
