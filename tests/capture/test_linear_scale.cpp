// The live copy's own linear scaling against OpenCV's, and its two code
// paths against each other, over the sizes the cameras meet and odd ones.
#include "capture/LinearScale.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

using capture::linear_scale_detail::Path;

// A 32-bit picture: smooth ramps in blue, green and red, the fourth byte
// opaque; `sharp` adds one-pixel lines and hard steps.
cv::Mat Picture(cv::Size size, bool sharp) {
    cv::Mat picture(size, CV_8UC4);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            cv::Vec4b& p = picture.at<cv::Vec4b>(y, x);
            p[0] = uint8_t(255 * x / std::max(1, size.width - 1));
            p[1] = uint8_t(255 * y / std::max(1, size.height - 1));
            const int wave = (x + 2 * y) % 510; // up and down again, without a step
            p[2] = uint8_t(wave < 255 ? wave : 510 - wave);
            p[3] = 255;
            if (sharp && (x % 7 == 3 || (y / 5) % 2 == 1))
                p[1] = uint8_t(255 - p[1]);
        }
    return picture;
}

struct SizeCase {
    cv::Size from, to;
};
const SizeCase kSizes[] = {
    {{640, 360}, {924, 694}},   // 1280 x 720 decoded at 1/2, onto the window's live area
    {{960, 540}, {924, 694}},   // 1920 x 1080 at 1/2
    {{800, 600}, {1300, 1000}}, // the USB camera's 1600 x 1200 at 1/2, full screen
    {{512, 768}, {462, 694}},   // a YUYV frame's pixel pairs onto the window
    {{640, 360}, {640, 360}},   // the same size
    {{2, 2}, {3, 7}},           {{1, 1}, {5, 3}},     {{7, 5}, {4, 3}},
    {{3, 1}, {9, 2}},           {{33, 17}, {61, 29}},
};

TEST(LinearScale, ClosesOnOpenCvsLinearScaling) {
    for (const SizeCase& c : kSizes) {
        for (const bool sharp : {false, true}) {
            const cv::Mat source = Picture(c.from, sharp);
            cv::Mat target(c.to, CV_8UC4, cv::Scalar::all(7));
            ASSERT_TRUE(capture::ScaleLinearBgrx(source, target));
            ASSERT_EQ(target.size(), c.to);
            cv::Mat expected;
            cv::resize(source, expected, c.to, 0, 0, cv::INTER_LINEAR);
            EXPECT_LE(cv::norm(target, expected, cv::NORM_INF), 1.0)
                << c.from << " onto " << c.to << (sharp ? ", sharp" : ", smooth");
            std::vector<cv::Mat> channels;
            cv::split(target, channels);
            EXPECT_EQ(cv::countNonZero(channels[3] != 255), 0) << "opaque stays opaque";
        }
    }
}

TEST(LinearScale, BothPathsGiveTheSameBytes) {
    if (!capture::linear_scale_detail::PathAvailable(Path::Avx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    cv::RNG random(7);
    for (const SizeCase& c : kSizes) {
        cv::Mat noise(c.from, CV_8UC4);
        random.fill(noise, cv::RNG::UNIFORM, 0, 256);
        cv::Mat plain(c.to, CV_8UC4), vector(c.to, CV_8UC4);
        ASSERT_TRUE(capture::linear_scale_detail::ScaleWith(Path::Plain, noise, plain));
        ASSERT_TRUE(capture::linear_scale_detail::ScaleWith(Path::Avx2, noise, vector));
        EXPECT_EQ(cv::norm(plain, vector, cv::NORM_INF), 0.0) << c.from << " onto " << c.to;
    }
}

TEST(LinearScale, WritesIntoTheTargetAsItIsAndRefusesOtherPictures) {
    const cv::Mat source = Picture({64, 48}, false);
    // A window into a larger picture: rows with a stride of their own, and
    // nothing outside the window touched.
    cv::Mat canvas(40, 50, CV_8UC4, cv::Scalar::all(9));
    cv::Mat window = canvas(cv::Rect(5, 4, 30, 20));
    ASSERT_TRUE(capture::ScaleLinearBgrx(source, window));
    EXPECT_EQ(window.data, canvas.ptr(4, 5));
    cv::Mat expected;
    cv::resize(source, expected, window.size(), 0, 0, cv::INTER_LINEAR);
    EXPECT_LE(cv::norm(window, expected, cv::NORM_INF), 1.0);
    EXPECT_EQ(canvas.at<cv::Vec4b>(3, 5), cv::Vec4b(9, 9, 9, 9));
    EXPECT_EQ(canvas.at<cv::Vec4b>(24, 35), cv::Vec4b(9, 9, 9, 9));

    cv::Mat three(8, 8, CV_8UC3), target(4, 4, CV_8UC4, cv::Scalar::all(1)), empty;
    EXPECT_FALSE(capture::ScaleLinearBgrx(three, target));
    EXPECT_FALSE(capture::ScaleLinearBgrx(empty, target));
    EXPECT_FALSE(capture::ScaleLinearBgrx(source, empty));
    cv::Mat wrongTarget(4, 4, CV_8UC3);
    EXPECT_FALSE(capture::ScaleLinearBgrx(source, wrongTarget));
    EXPECT_EQ(target.at<cv::Vec4b>(0, 0), cv::Vec4b(1, 1, 1, 1)) << "left alone";
}

} // namespace
