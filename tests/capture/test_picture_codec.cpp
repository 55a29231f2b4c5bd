// The decode-and-scale routine every camera shares: TurboJPEG straight into
// the caller's picture, OpenCV where TurboJPEG refuses, and the copy scaled
// for the live area.
#include "capture/JpegDecoder.h"
#include "capture/LiveScaling.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

#include <vector>

namespace {

cv::Mat Gradient(int width, int height) {
    cv::Mat m(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uchar(x * 255 / width), uchar(y * 255 / height), uchar((x + y) % 256));
    return m;
}

std::vector<uint8_t> Jpeg(const cv::Mat& bgr) {
    std::vector<uint8_t> out;
    cv::imencode(".jpg", bgr, out, {cv::IMWRITE_JPEG_QUALITY, 90});
    return out;
}

// A CMYK picture as print workflows make them: TurboJPEG reads its header
// but will not turn it into blue-green-red.
std::vector<uint8_t> CmykJpeg(int width, int height) {
    std::vector<uint8_t> cmyk(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < cmyk.size(); i += 4) {
        cmyk[i] = 20;      // cyan
        cmyk[i + 1] = 200; // magenta
        cmyk[i + 2] = 40;  // yellow
        cmyk[i + 3] = 10;  // black
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(handle, cmyk.data(), width, width * 4, height, TJPF_CMYK, &out,
                                   &size, TJSAMP_444, 90, 0);
    std::vector<uint8_t> jpeg;
    if (status == 0)
        jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

} // namespace

TEST(PictureDecoding, DecodesIntoThePictureItIsGiven) {
    const std::vector<uint8_t> jpeg = Jpeg(Gradient(320, 240));
    capture::JpegDecoder decoder;
    cv::Mat picture(240, 320, CV_8UC3, cv::Scalar::all(0));
    const uchar* pixels = picture.data;
    ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(picture.data, pixels) << "no new buffer for a picture of the right size";
    EXPECT_LE(cv::norm(picture, cv::imdecode(jpeg, cv::IMREAD_COLOR), cv::NORM_INF), 1.0);

    // A picture somebody else holds (the screen, a snapshot) is never
    // written into: the decoder takes a buffer of its own.
    const cv::Mat held = picture;
    const cv::Mat before = held.clone();
    const std::vector<uint8_t> other = Jpeg(cv::Mat(240, 320, CV_8UC3, cv::Scalar(9, 9, 9)));
    ASSERT_EQ(decoder.Decode(other.data(), other.size(), picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_NE(picture.data, held.data);
    EXPECT_EQ(cv::norm(held, before, cv::NORM_INF), 0.0);
}

TEST(PictureDecoding, OpenCvDecodesWhatTurboJpegRefuses) {
    const std::vector<uint8_t> jpeg = CmykJpeg(64, 48);
    ASSERT_FALSE(jpeg.empty());
    capture::JpegDecoder decoder;
    cv::Mat picture;
    ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(decoder.FallbackDecodes(), 1);
    ASSERT_EQ(picture.size(), cv::Size(64, 48));
    ASSERT_EQ(picture.type(), CV_8UC3);
    const cv::Mat expected = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    EXPECT_EQ(cv::norm(picture, expected, cv::NORM_INF), 0.0);
    // And TurboJPEG goes on with the next ordinary frame.
    const std::vector<uint8_t> plain = Jpeg(Gradient(64, 48));
    ASSERT_EQ(decoder.Decode(plain.data(), plain.size(), picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(decoder.FallbackDecodes(), 1);
}

TEST(LiveScaling, ScalesLinearlyIntoOpaqueBgrx) {
    const cv::Mat picture = Gradient(1280, 720);
    cv::Mat screen, scratch;
    ASSERT_TRUE(capture::ScaleForLiveArea(picture, cv::Size(924, 694), screen, scratch));
    ASSERT_EQ(screen.size(), cv::Size(924, 694));
    ASSERT_EQ(screen.type(), CV_8UC4);
    cv::Mat expected;
    cv::resize(picture, expected, cv::Size(924, 694), 0, 0, cv::INTER_LINEAR);
    std::vector<cv::Mat> channels;
    cv::split(screen, channels);
    EXPECT_EQ(cv::countNonZero(channels[3] != 255), 0) << "opaque";
    cv::Mat bgr;
    cv::merge(std::vector<cv::Mat>(channels.begin(), channels.begin() + 3), bgr);
    EXPECT_LE(cv::norm(bgr, expected, cv::NORM_INF), 1.0);
}

TEST(LiveScaling, KeepsItsBuffersUnlessSomebodyHoldsThem) {
    const cv::Mat picture = Gradient(640, 480);
    cv::Mat screen, scratch;
    capture::ScaleForLiveArea(picture, cv::Size(300, 200), screen, scratch);
    const uchar* first = screen.data;
    capture::ScaleForLiveArea(picture, cv::Size(300, 200), screen, scratch);
    EXPECT_EQ(screen.data, first);
    const cv::Mat painting = screen; // the user interface paints it
    capture::ScaleForLiveArea(Gradient(640, 480) / 2, cv::Size(300, 200), screen, scratch);
    EXPECT_NE(screen.data, painting.data);
}

TEST(LiveScaling, GreyTransparentAndSameSizePictures) {
    cv::Mat screen, scratch;
    ASSERT_TRUE(capture::ScaleForLiveArea(cv::Mat(48, 64, CV_8UC1, cv::Scalar(77)), {32, 24},
                                          screen, scratch));
    EXPECT_EQ(screen.at<cv::Vec4b>(10, 10), cv::Vec4b(77, 77, 77, 255));
    ASSERT_TRUE(capture::ScaleForLiveArea(cv::Mat(48, 64, CV_8UC4, cv::Scalar(1, 2, 3, 0)),
                                          {32, 24}, screen, scratch));
    EXPECT_EQ(screen.at<cv::Vec4b>(10, 10), cv::Vec4b(1, 2, 3, 255));
    ASSERT_TRUE(capture::ScaleForLiveArea(cv::Mat(24, 32, CV_8UC3, cv::Scalar(5, 6, 7)), {32, 24},
                                          screen, scratch));
    EXPECT_EQ(screen.at<cv::Vec4b>(23, 31), cv::Vec4b(5, 6, 7, 255));
    EXPECT_FALSE(capture::ScaleForLiveArea(cv::Mat(), {32, 24}, screen, scratch));
    EXPECT_TRUE(screen.empty());
    EXPECT_FALSE(capture::ScaleForLiveArea(cv::Mat(24, 32, CV_8UC3), {0, 24}, screen, scratch));
    EXPECT_FALSE(capture::ScaleForLiveArea(cv::Mat(24, 32, CV_16UC3), {32, 24}, screen, scratch));
}

// Shrunk to a third, a linear filter alone would drop most one-pixel lines;
// averaging first keeps each of them visible.
TEST(LiveScaling, ThinLinesSurviveAStrongReduction) {
    cv::Mat picture(720, 960, CV_8UC3, cv::Scalar::all(0));
    for (int x = 0; x < picture.cols; x += 12)
        picture.col(x).setTo(cv::Scalar::all(255));
    cv::Mat screen, scratch;
    ASSERT_TRUE(capture::ScaleForLiveArea(picture, cv::Size(320, 240), screen, scratch));
    cv::Mat grey;
    cv::cvtColor(screen, grey, cv::COLOR_BGRA2GRAY);
    const cv::Mat row = grey.row(120);
    for (int x = 0; x < picture.cols; x += 12) {
        const int at = x / 3;
        double brightest = 0;
        cv::minMaxLoc(row.colRange(std::max(0, at - 1), std::min(row.cols, at + 2)), nullptr,
                      &brightest);
        EXPECT_GE(brightest, 40) << "line at " << x;
    }
}

// The copy for the screen: decoded at a reduced DCT scale into opaque
// 32-bit pixels, a picture close to the full decode shrunk.
TEST(PictureDecoding, ForTheScreenAtEachReducedScale) {
    const cv::Mat picture = Gradient(640, 480);
    const std::vector<uint8_t> jpeg = Jpeg(picture);
    capture::JpegDecoder decoder;
    cv::Size size;
    ASSERT_EQ(decoder.ReadSize(jpeg.data(), jpeg.size(), size), capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(size, cv::Size(640, 480));
    for (const capture::DecodeScale scale :
         {capture::DecodeScale{1, 1}, capture::DecodeScale{1, 2}, capture::DecodeScale{1, 4},
          capture::DecodeScale{3, 8}}) {
        cv::Mat bgrx;
        ASSERT_EQ(decoder.DecodeForScreen(jpeg.data(), jpeg.size(), scale, bgrx),
                  capture::JpegDecodeResult::Decoded);
        const cv::Size expected = capture::ScaledSize(size, scale);
        ASSERT_EQ(bgrx.size(), expected);
        ASSERT_EQ(bgrx.type(), CV_8UC4);
        std::vector<cv::Mat> channels;
        cv::split(bgrx, channels);
        EXPECT_EQ(cv::countNonZero(channels[3] != 255), 0) << "opaque";
        cv::Mat shrunk, bgr;
        cv::resize(picture, shrunk, expected, 0, 0, cv::INTER_AREA);
        cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
        EXPECT_GT(cv::PSNR(bgr, shrunk), 30.0) << scale.num << "/" << scale.denom;
    }
    EXPECT_EQ(capture::ScaledSize({1280, 720}, {3, 8}), cv::Size(480, 270));
    EXPECT_EQ(capture::ScaledSize({1001, 3}, {1, 2}), cv::Size(501, 2)) << "rounded up";

    // A hostile header is refused before anything is allocated, as for the
    // full decode.
    std::vector<uint8_t> broken(jpeg.begin(), jpeg.begin() + 20);
    cv::Mat untouched;
    EXPECT_EQ(decoder.DecodeForScreen(broken.data(), broken.size(), {1, 2}, untouched),
              capture::JpegDecodeResult::Invalid);
    EXPECT_TRUE(untouched.empty());
}

// Which reduced decode serves which frame and live area: the smallest of
// 1/8, 1/4 and 1/2 whose picture is at least half the area each way, so
// the one scaling onto the area enlarges by less than two.
TEST(LiveScaling, DecodeScaleOfEachFrameAndArea) {
    struct Case {
        cv::Size frame, area;
        capture::DecodeScale expected;
    } cases[] = {
        {{1280, 720}, {924, 694}, {1, 2}},    // 640 x 360 onto the window's area
        {{1920, 1080}, {924, 694}, {1, 2}},   // 960 x 540
        {{1920, 1080}, {460, 340}, {1, 4}},   // 480 x 270
        {{1600, 1200}, {924, 694}, {1, 2}},   // the USB camera in the window
        {{1600, 1200}, {1920, 1000}, {1, 1}}, // and in full screen
        {{1024, 768}, {924, 694}, {1, 2}},    // 512 x 384: the USB camera's MJPEG window size
        {{1024, 768}, {1100, 800}, {1, 1}},   {{640, 480}, {924, 694}, {1, 1}},
        {{4096, 2160}, {400, 300}, {1, 8}},   {{1280, 720}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture::LiveDecodeScale(c.frame, c.area), c.expected)
            << c.frame.width << "x" << c.frame.height << " onto " << c.area.width << "x"
            << c.area.height;
}

TEST(LiveScaling, OneScalingOntoTheArea) {
    const cv::Mat picture = Gradient(640, 360);
    cv::Mat bgrx, screen;
    cv::cvtColor(picture, bgrx, cv::COLOR_BGR2BGRA);
    ASSERT_TRUE(capture::ScaleBgrxOntoArea(bgrx, {924, 694}, screen));
    cv::Mat expected;
    cv::resize(bgrx, expected, cv::Size(924, 694), 0, 0, cv::INTER_LINEAR);
    EXPECT_LE(cv::norm(screen, expected, cv::NORM_INF), 1.0);
    // Of the area's size already: the picture itself, without a copy.
    ASSERT_TRUE(capture::ScaleBgrxOntoArea(bgrx, {640, 360}, screen));
    EXPECT_EQ(screen.data, bgrx.data);
    EXPECT_FALSE(capture::ScaleBgrxOntoArea(picture, {640, 360}, screen)) << "4 channels only";
    EXPECT_TRUE(screen.empty());
}
