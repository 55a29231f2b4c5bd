// YUYV to blue-green-red: the integer formulas exactly, on every code path.

#include "capture/usb/YuyvToBgr.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace {
using yuyv_detail::Path;

struct PairCase {
    int y0, u, y1, v;
    BgrPixel first, second;
};

// Worked out by hand from the formulas; the clamps at both ends included.
const PairCase kPairs[] = {
    {16, 128, 235, 128, {0, 0, 0}, {255, 255, 255}},
    {0, 128, 255, 128, {0, 0, 0}, {255, 255, 255}},
    {81, 90, 145, 240, {0, 0, 255}, {74, 74, 255}},
    {145, 54, 41, 34, {1, 255, 0}, {0, 134, 0}},
    {41, 240, 170, 110, {255, 0, 0}, {255, 150, 151}},
    {128, 0, 128, 255, {0, 77, 255}, {0, 77, 255}},
    {128, 255, 128, 0, {255, 185, 0}, {255, 185, 0}},
    {200, 16, 30, 16, {0, 255, 35}, {0, 151, 0}},
    {60, 200, 220, 60, {196, 78, 0}, {255, 255, 129}},
    {235, 240, 16, 16, {255, 255, 76}, {226, 47, 0}},
    {126, 128, 130, 128, {128, 128, 128}, {133, 133, 133}},
    {100, 140, 110, 120, {122, 100, 85}, {134, 111, 97}},
    {150, 110, 90, 150, {120, 145, 191}, {50, 75, 121}},
    {17, 129, 18, 127, {3, 2, 0}, {4, 3, 1}},
};

void ExpectPixel(const cv::Mat& bgr, int row, int column, BgrPixel expected) {
    const cv::Vec3b p = bgr.at<cv::Vec3b>(row, column);
    EXPECT_EQ(int(p[0]), expected.b) << "blue at " << row << "," << column;
    EXPECT_EQ(int(p[1]), expected.g) << "green at " << row << "," << column;
    EXPECT_EQ(int(p[2]), expected.r) << "red at " << row << "," << column;
}

std::vector<Path> AvailablePaths() {
    std::vector<Path> paths;
    for (Path path : {Path::Scalar, Path::Ssse3, Path::Avx2}) {
        if (yuyv_detail::PathAvailable(path))
            paths.push_back(path);
    }
    return paths;
}

TEST(YuyvToBgr, TheWorkedPixelsComeOutExactly) {
    for (const PairCase& c : kPairs) {
        const BgrPixel first = YuvToBgrPixel(c.y0, c.u, c.v);
        const BgrPixel second = YuvToBgrPixel(c.y1, c.u, c.v);
        EXPECT_EQ(first.b, c.first.b);
        EXPECT_EQ(first.g, c.first.g);
        EXPECT_EQ(first.r, c.first.r);
        EXPECT_EQ(second.b, c.second.b);
        EXPECT_EQ(second.g, c.second.g);
        EXPECT_EQ(second.r, c.second.r);
    }
    // A row long enough for every vector path, then its tail.
    std::vector<uint8_t> row;
    for (int repeat = 0; repeat < 5; ++repeat) {
        for (const PairCase& c : kPairs)
            row.insert(row.end(), {uint8_t(c.y0), uint8_t(c.u), uint8_t(c.y1), uint8_t(c.v)});
    }
    const int width = static_cast<int>(row.size() / 2);
    cv::Mat bgr;
    ASSERT_TRUE(ConvertYuyvToBgr(row.data(), row.size(), width, 1, bgr));
    for (int i = 0; i < width / 2; ++i) {
        const PairCase& c = kPairs[i % std::size(kPairs)];
        ExpectPixel(bgr, 0, 2 * i, c.first);
        ExpectPixel(bgr, 0, 2 * i + 1, c.second);
    }
}

TEST(YuyvToBgr, EveryPathGivesTheFormulasForAllYuvValues) {
    // 4096 x 4096 pixels: every (U, V) with every Y, Y0 = 2k and Y1 = 2k + 1.
    const int width = 4096, height = 4096;
    std::vector<uint8_t> yuyv(std::size_t(width) * height * 2);
    std::size_t at = 0;
    for (int u = 0; u < 256; ++u) {
        for (int v = 0; v < 256; ++v) {
            for (int k = 0; k < 128; ++k) {
                yuyv[at++] = uint8_t(2 * k);
                yuyv[at++] = uint8_t(u);
                yuyv[at++] = uint8_t(2 * k + 1);
                yuyv[at++] = uint8_t(v);
            }
        }
    }
    // The expected pixels, by the formulas one at a time.
    std::vector<BgrPixel> table(256 * 256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int u = 0; u < 256; ++u)
            for (int v = 0; v < 256; ++v)
                table[(y << 16) | (u << 8) | v] = YuvToBgrPixel(y, u, v);

    for (Path path : AvailablePaths()) {
        std::vector<uint8_t> bgr(std::size_t(width) * 3);
        long wrong = 0;
        for (int row = 0; row < height; ++row) {
            const uint8_t* in = yuyv.data() + std::size_t(row) * width * 2;
            yuyv_detail::ConvertRow(path, in, bgr.data(), width);
            for (int x = 0; x < width; ++x) {
                const int y = in[2 * x], u = in[(x & ~1) * 2 + 1], v = in[(x & ~1) * 2 + 3];
                const BgrPixel& e = table[(y << 16) | (u << 8) | v];
                wrong += bgr[3 * x] != e.b || bgr[3 * x + 1] != e.g || bgr[3 * x + 2] != e.r;
            }
        }
        EXPECT_EQ(wrong, 0) << "path " << int(path);
    }
}

TEST(YuyvToBgr, RowsOfAnyEvenWidthAndStrideAreConvertedUpright) {
    std::mt19937 random(17);
    for (int width = 2; width <= 98; width += 2) {
        const int height = 3;
        const std::size_t stride = std::size_t(width) * 2 + 6; // padded rows
        std::vector<uint8_t> yuyv(stride * height);
        for (uint8_t& b : yuyv)
            b = uint8_t(random());
        cv::Mat bgr;
        ASSERT_TRUE(ConvertYuyvToBgr(yuyv.data(), stride, width, height, bgr));
        ASSERT_EQ(bgr.cols, width);
        ASSERT_EQ(bgr.rows, height);
        for (int row = 0; row < height; ++row) {
            const uint8_t* in = yuyv.data() + row * stride;
            for (int x = 0; x < width; ++x) {
                const int pair = x / 2 * 4;
                const BgrPixel e = YuvToBgrPixel(in[2 * x], in[pair + 1], in[pair + 3]);
                const cv::Vec3b p = bgr.at<cv::Vec3b>(row, x);
                ASSERT_TRUE(p[0] == e.b && p[1] == e.g && p[2] == e.r)
                    << "width " << width << " row " << row << " x " << x;
            }
        }
    }
}

TEST(YuyvToBgr, OddOrEmptySizesAreRefused) {
    std::vector<uint8_t> yuyv(64);
    cv::Mat bgr;
    EXPECT_FALSE(ConvertYuyvToBgr(yuyv.data(), 16, 7, 2, bgr));
    EXPECT_FALSE(ConvertYuyvToBgr(yuyv.data(), 16, 0, 2, bgr));
    EXPECT_FALSE(ConvertYuyvToBgr(nullptr, 16, 8, 2, bgr));
    EXPECT_TRUE(bgr.empty());
}

TEST(YuyvToBgr, APictureSomeoneStillHoldsIsNotOverwritten) {
    std::vector<uint8_t> white(8 * 2 * 2), black(8 * 2 * 2);
    for (std::size_t i = 0; i < white.size(); i += 2) {
        white[i] = 235, white[i + 1] = 128;
        black[i] = 16, black[i + 1] = 128;
    }
    cv::Mat picture;
    ASSERT_TRUE(ConvertYuyvToBgr(white.data(), 16, 8, 2, picture));
    const cv::Mat kept = picture; // a receiver keeping a shallow copy
    ASSERT_TRUE(ConvertYuyvToBgr(black.data(), 16, 8, 2, picture));
    EXPECT_EQ(kept.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
}

} // namespace

// The screen's 32-bit conversion: on every path each pixel is the three
// bytes of the 24-bit one and 255, for every width a row may end in
// (vector blocks of 32 and 16 pixels, then the scalar rest).
TEST(YuyvToBgr, TheScreensConversionIsThePictureWithAnOpaqueFourthByte) {
    std::mt19937 random(7);
    for (const int width : {2, 14, 16, 18, 30, 32, 34, 62, 64, 66, 1024}) {
        const int height = 3;
        const std::size_t stride = std::size_t(width) * 2 + 6;
        std::vector<uint8_t> yuyv(stride * height);
        for (uint8_t& byte : yuyv)
            byte = static_cast<uint8_t>(random());
        cv::Mat bgr;
        ASSERT_TRUE(ConvertYuyvToBgr(yuyv.data(), stride, width, height, bgr));
        cv::Mat bgrx;
        ASSERT_TRUE(ConvertYuyvToBgrx(yuyv.data(), stride, width, height, bgrx));
        ASSERT_EQ(bgrx.type(), CV_8UC4);
        for (const Path path : {Path::Scalar, Path::Ssse3, Path::Avx2}) {
            if (!yuyv_detail::PathAvailable(path))
                continue;
            cv::Mat row(height, width, CV_8UC4, cv::Scalar::all(1));
            for (int y = 0; y < height; ++y)
                yuyv_detail::ConvertRowBgrx(path, yuyv.data() + y * stride, row.ptr<uint8_t>(y),
                                            width);
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const cv::Vec3b three = bgr.at<cv::Vec3b>(y, x);
                    const cv::Vec4b four = row.at<cv::Vec4b>(y, x);
                    wrong += four != cv::Vec4b(three[0], three[1], three[2], 255);
                }
            EXPECT_EQ(wrong, 0) << "width " << width << ", path " << int(path);
        }
        cv::Mat back;
        cv::cvtColor(bgrx, back, cv::COLOR_BGRA2BGR);
        EXPECT_EQ(cv::norm(back, bgr, cv::NORM_INF), 0.0) << width;
    }
}
