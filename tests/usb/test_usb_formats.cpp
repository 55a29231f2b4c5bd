// The format the window and full screen ask a USB camera for.

#include "capture/usb/UsbFormats.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

namespace {
constexpr uint32_t kMjpeg = V4L2_PIX_FMT_MJPEG;
constexpr uint32_t kYuyv = V4L2_PIX_FMT_YUYV;

UsbFormat F(uint32_t code, int width, int height) {
    return {code, width, height, SubtypeName(code)};
}

struct FullScreenCase {
    const char* what;
    UsbFormatList formats;
    UsbFormatRequest expected;
};

class FullScreenFormat : public ::testing::TestWithParam<FullScreenCase> {};

TEST_P(FullScreenFormat, IsTheLargestWidthWithinTheBounds) {
    const FullScreenCase& c = GetParam();
    const UsbFormatRequest chosen = FullScreenFormatRequest(c.formats);
    EXPECT_EQ(chosen.pixelFormat, c.expected.pixelFormat) << c.what;
    EXPECT_EQ(chosen.width, c.expected.width) << c.what;
    EXPECT_EQ(chosen.height, c.expected.height) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FullScreenFormat,
    ::testing::Values(
        FullScreenCase{"largest within 1600 x 1200",
                       {F(kYuyv, 640, 480), F(kMjpeg, 640, 480), F(kMjpeg, 1600, 1200),
                        F(kMjpeg, 1920, 1080), F(kMjpeg, 2592, 1944)},
                       {kMjpeg, 1600, 1200}},
        FullScreenCase{"first of equal widths",
                       {F(kMjpeg, 1280, 720), F(kMjpeg, 1280, 960), F(kMjpeg, 1920, 1080)},
                       {kMjpeg, 1280, 720}},
        FullScreenCase{"height over 1200 excluded",
                       {F(kMjpeg, 1600, 1280), F(kMjpeg, 1280, 1024)},
                       {kMjpeg, 1280, 1024}},
        FullScreenCase{"YUYV sizes do not count where MJPEG is offered",
                       {F(kYuyv, 1600, 1200), F(kMjpeg, 1024, 768)},
                       {kMjpeg, 1024, 768}},
        FullScreenCase{"a camera without MJPEG keeps its own format",
                       {F(kYuyv, 640, 480), F(kYuyv, 1280, 960), F(kYuyv, 1920, 1080)},
                       {kYuyv, 1280, 960}},
        FullScreenCase{"nothing within the bounds", {F(kMjpeg, 1920, 1080)}, {kMjpeg, 1600, 1200}},
        FullScreenCase{"an empty list", {}, {kMjpeg, 1600, 1200}}));

TEST(WindowFormat, IsYuyvAt1024x768UnlessMjpegIsPreferred) {
    const UsbFormatRequest window = WindowFormatRequest();
    EXPECT_EQ(window.pixelFormat, kYuyv);
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    EXPECT_EQ(WindowFormatRequest(true).pixelFormat, kMjpeg);
    EXPECT_EQ(WindowFormatRequest(true).width, 1024);
}

TEST(SubtypeNames, NameTheThreeKnownFormats) {
    EXPECT_EQ(SubtypeName(kMjpeg), "MJPG");
    EXPECT_EQ(SubtypeName(kYuyv), "YUY2");
    EXPECT_EQ(SubtypeName(V4L2_PIX_FMT_RGB24), "RGB24");
    EXPECT_EQ(SubtypeName(V4L2_PIX_FMT_NV12), "");
}

} // namespace
