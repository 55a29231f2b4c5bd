// Streaming from the emulated camera through the capture's own code:
// opening, formats, pictures, unplugging and closing.

#include "capture/JpegDecoder.h"
#include "tests/usb/UsbCameraTestSupport.h"
#include "tests/usb/UsbJpegSamples.h"

#include <linux/videodev2.h>
#include <opencv2/imgcodecs.hpp>

namespace {
constexpr uint32_t kMjpeg = V4L2_PIX_FMT_MJPEG;
constexpr uint32_t kYuyv = V4L2_PIX_FMT_YUYV;

class UsbCaptureTest : public FakeUsbTest {};

struct PairCase {
    uint8_t y0, u, y1, v;
    cv::Vec3b first, second; // blue, green, red
};

// By hand from the formulas, with the clamps at both ends.
const PairCase kPairs[] = {
    {16, 128, 235, 128, {0, 0, 0}, {255, 255, 255}},
    {0, 128, 255, 128, {0, 0, 0}, {255, 255, 255}},
    {81, 90, 145, 240, {0, 0, 255}, {74, 74, 255}},
    {145, 54, 41, 34, {1, 255, 0}, {0, 134, 0}},
    {41, 240, 170, 110, {255, 0, 0}, {255, 150, 151}},
    {128, 0, 128, 255, {0, 77, 255}, {0, 77, 255}},
    {128, 255, 128, 0, {255, 185, 0}, {255, 185, 0}},
    {100, 140, 110, 120, {122, 100, 85}, {134, 111, 97}},
    {150, 110, 90, 150, {120, 145, 191}, {50, 75, 121}},
    {17, 129, 18, 127, {3, 2, 0}, {4, 3, 1}},
};

TEST_F(UsbCaptureTest, AYuyvFrameArrivesUprightWithTheFormulasValues) {
    const int camera = AddCamera();
    const int width = 640, height = 480;
    // Rows 0-239 white, 240-479 black; the worked pairs at the start of
    // the first row.
    std::vector<uint8_t> frame(width * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 2) {
            uint8_t* pair = &frame[(y * width + x) * 2];
            pair[0] = pair[2] = y < height / 2 ? 235 : 16;
            pair[1] = pair[3] = 128;
        }
    }
    for (std::size_t i = 0; i < std::size(kPairs); ++i) {
        uint8_t* pair = &frame[i * 4];
        pair[0] = kPairs[i].y0, pair[1] = kPairs[i].u, pair[2] = kPairs[i].y1,
        pair[3] = kPairs[i].v;
    }
    fake_->fakeusb_set_frame(camera, kYuyv, width, height, frame.data(), frame.size());

    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, {kYuyv, width, height}, receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().pixelFormat, kYuyv);
    EXPECT_EQ(capture->ActiveFormat().subtypeName, "YUY2");
    ASSERT_TRUE(receiver.WaitForFrames(1));
    const cv::Mat picture = receiver.LastFrame();
    ASSERT_EQ(picture.type(), CV_8UC3);
    ASSERT_EQ(picture.size(), cv::Size(width, height));
    for (std::size_t i = 0; i < std::size(kPairs); ++i) {
        EXPECT_EQ(picture.at<cv::Vec3b>(0, int(2 * i)), kPairs[i].first) << "pair " << i;
        EXPECT_EQ(picture.at<cv::Vec3b>(0, int(2 * i + 1)), kPairs[i].second) << "pair " << i;
    }
    EXPECT_EQ(picture.at<cv::Vec3b>(1, 400), cv::Vec3b(255, 255, 255)) << "top is white";
    EXPECT_EQ(picture.at<cv::Vec3b>(239, 600), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(240, 600), cv::Vec3b(0, 0, 0)) << "bottom is black";
    EXPECT_EQ(picture.at<cv::Vec3b>(479, 20), cv::Vec3b(0, 0, 0));
}

TEST_F(UsbCaptureTest, MjpegFramesAreDecoded) {
    const int camera = AddCamera();
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(800, 600));
    fake_->fakeusb_set_frame(camera, kMjpeg, 0, 0, jpeg.data(), jpeg.size());
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, {kMjpeg, 800, 600}, receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().subtypeName, "MJPG");
    ASSERT_TRUE(receiver.WaitForFrames(2));
    const cv::Mat picture = receiver.LastFrame();
    const cv::Mat expected = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    ASSERT_EQ(picture.size(), expected.size());
    EXPECT_LE(cv::norm(picture, expected, cv::NORM_INF), 1.0);
}

TEST_F(UsbCaptureTest, TheCamerasOwnMovingPictureStreamsAtTheLargestFullScreenSize) {
    const int camera = AddCamera();
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, {kMjpeg, 1600, 1200}, receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(receiver.WaitForFrames(3));
    EXPECT_EQ(receiver.LastFrame().size(), cv::Size(1600, 1200));
}

TEST_F(UsbCaptureTest, TheWindowFullScreenAndBackGetTheirFormats) {
    const int camera = AddCamera();
    RecordingReceiver window;
    auto capture = OpenCamera(camera, WindowFormatRequest(), window);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().pixelFormat, kYuyv);
    EXPECT_EQ(capture->ActiveFormat().width, 1024);
    EXPECT_EQ(capture->ActiveFormat().height, 768);
    ASSERT_EQ(capture->Formats().size(), 13u);
    EXPECT_EQ(capture->Formats()[0].subtypeName, "YUY2");
    EXPECT_EQ(capture->Formats()[5].subtypeName, "MJPG");
    ASSERT_TRUE(window.WaitForFrames(1));
    EXPECT_EQ(window.LastFrame().size(), cv::Size(1024, 768));

    // Full screen: closed, then opened again in the chosen format.
    const UsbFormatRequest full = FullScreenFormatRequest(capture->Formats());
    capture.reset();
    RecordingReceiver fullScreen;
    capture = OpenCamera(camera, full, fullScreen);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().pixelFormat, kMjpeg);
    EXPECT_EQ(capture->ActiveFormat().width, 1600);
    EXPECT_EQ(capture->ActiveFormat().height, 1200);
    ASSERT_TRUE(fullScreen.WaitForFrames(1));
    EXPECT_EQ(fullScreen.LastFrame().size(), cv::Size(1600, 1200));

    capture.reset();
    RecordingReceiver back;
    capture = OpenCamera(camera, WindowFormatRequest(), back);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().pixelFormat, kYuyv);
    EXPECT_EQ(capture->ActiveFormat().width, 1024);
    ASSERT_TRUE(back.WaitForFrames(1));
    EXPECT_EQ(back.LastFrame().size(), cv::Size(1024, 768));
}

TEST_F(UsbCaptureTest, FullScreenTakesTheFirstOfEqualWidths) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    const fakeusb_size sizes[] = {
        {kYuyv, 640, 480}, {kMjpeg, 1280, 720}, {kMjpeg, 1280, 960}, {kMjpeg, 1920, 1080}};
    fake_->fakeusb_set_sizes(camera, sizes, 4);
    fake_->fakeusb_plug(camera);
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    const UsbFormatRequest full = FullScreenFormatRequest(capture->Formats());
    capture.reset();
    capture = OpenCamera(camera, full, receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().width, 1280);
    EXPECT_EQ(capture->ActiveFormat().height, 720);
}

TEST_F(UsbCaptureTest, ACameraWithoutTheRequestedSizeGivesItsNearest) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    const fakeusb_size sizes[] = {{kYuyv, 640, 480}, {kYuyv, 1280, 720}};
    fake_->fakeusb_set_sizes(camera, sizes, 2);
    fake_->fakeusb_plug(camera);
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().width, 1280);
    EXPECT_EQ(capture->ActiveFormat().height, 720);
    ASSERT_TRUE(receiver.WaitForFrames(1));
    EXPECT_EQ(receiver.LastFrame().size(), cv::Size(1280, 720));

    // Asked for MJPEG it does not have: the camera's first format.
    capture.reset();
    capture = OpenCamera(camera, {kMjpeg, 1600, 1200}, receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ActiveFormat().pixelFormat, kYuyv);
    EXPECT_EQ(capture->ActiveFormat().width, 1280);
}

TEST_F(UsbCaptureTest, TheFormatListKeepsFiftyEntries) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    std::vector<fakeusb_size> sizes;
    for (int i = 0; i < 64; ++i)
        sizes.push_back({i < 32 ? kYuyv : kMjpeg, 160 + 16 * i, 120 + 12 * i});
    fake_->fakeusb_set_sizes(camera, sizes.data(), int(sizes.size()));
    fake_->fakeusb_plug(camera);
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(capture->Formats().size(), std::size_t(kMaxUsbFormats));
    for (int i = 0; i < kMaxUsbFormats; ++i)
        EXPECT_EQ(capture->Formats()[i].width, sizes[i].width) << i;
}

TEST_F(UsbCaptureTest, UnpluggingWhileStreamingClosesTheCaptureAndReplugOpensAgain) {
    const int camera = AddCamera();
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(receiver.WaitForFrames(3));
    EXPECT_EQ(fake_->fakeusb_mapped_buffers(camera), UsbCapture::kBufferCount);

    fake_->fakeusb_unplug(camera);
    ASSERT_TRUE(receiver.WaitForEnd());
    EXPECT_EQ(receiver.Ended(), UsbCaptureEnd::Unplugged);
    // Released at once, before the owner does anything.
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_EQ(fake_->fakeusb_mapped_buffers(camera), 0);
    EXPECT_FALSE(capture->Streaming());
    EXPECT_FALSE(capture->LightMode(1));
    EXPECT_EQ(log_.CountContaining("was unplugged"), 1);
    const int framesBefore = receiver.Frames();
    capture.reset();
    EXPECT_EQ(receiver.Frames(), framesBefore);
    EXPECT_TRUE(EnumUsbCameras(UsbIdTable(), {}).empty());

    fake_->fakeusb_plug(camera);
    const UsbDeviceList again = EnumUsbCameras(UsbIdTable(), {});
    ASSERT_EQ(again.size(), 1u);
    RecordingReceiver replugged;
    capture = UsbCapture::Open(again[0], WindowFormatRequest(), replugged, log_.Sink());
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(replugged.WaitForFrames(3));
}

TEST_F(UsbCaptureTest, UnpluggingAndClosingRaceWithoutHangOrCrash) {
    const int camera = AddCamera();
    fake_->fakeusb_set_fps(camera, 120);
    for (int round = 0; round < 12; ++round) {
        RecordingReceiver receiver;
        auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
        ASSERT_NE(capture, nullptr) << round;
        ASSERT_TRUE(receiver.WaitForFrames(1)) << round;
        fake_->fakeusb_unplug(camera);
        if (round % 2 == 0)
            capture.reset(); // closing while the capture thread finds the camera gone
        else
            ASSERT_TRUE(receiver.WaitForEnd()) << round;
        capture.reset();
        EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0) << round;
        EXPECT_EQ(fake_->fakeusb_mapped_buffers(camera), 0) << round;
        fake_->fakeusb_plug(camera);
    }
}

TEST_F(UsbCaptureTest, ClosingReleasesTheCameraForTheNextOpening) {
    const int camera = AddCamera();
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(receiver.WaitForFrames(1));
    EXPECT_EQ(fake_->fakeusb_streaming(camera), 1);
    capture.reset();
    EXPECT_EQ(fake_->fakeusb_streaming(camera), 0);
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_EQ(fake_->fakeusb_mapped_buffers(camera), 0);
    EXPECT_FALSE(receiver.Ended().has_value()) << "closing is not an end the receiver hears of";
}

TEST_F(UsbCaptureTest, WaitingForASlowCameraTakesNoProcessorTime) {
    const int camera = AddCamera();
    fake_->fakeusb_set_fps(camera, 2);
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, {kYuyv, 640, 480}, receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(receiver.WaitForFrames(3));
    const std::vector<std::chrono::nanoseconds> times = receiver.ThreadTimes();
    // Half a second between frames: a thread that spun would use most of
    // it. Converting one 640 x 480 frame takes far less than this bound.
    EXPECT_LT(times[2] - times[1], 150ms);
}

TEST_F(UsbCaptureTest, AHostileMjpegHeaderIsRefusedAndStreamingGoesOn) {
    const int camera = AddCamera();
    const std::vector<uint8_t> hostile =
        WithClaimedSize(EncodeJpeg(QuarteredPicture(64, 48)), 30000, 30000);
    fake_->fakeusb_set_frame(camera, kMjpeg, 0, 0, hostile.data(), hostile.size());
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, {kMjpeg, 640, 480}, receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return fake_->fakeusb_frames_served(camera) >= 6; }));
    EXPECT_EQ(receiver.Frames(), 0);
    EXPECT_EQ(log_.CountContaining("more than 4096 pixels a side"), 1) << "logged once";

    const std::vector<uint8_t> good = EncodeJpeg(QuarteredPicture(640, 480));
    fake_->fakeusb_set_frame(camera, kMjpeg, 0, 0, good.data(), good.size());
    ASSERT_TRUE(receiver.WaitForFrames(1));
    EXPECT_TRUE(capture->Streaming());
}

// Mend: a camera offering YUYV beyond the camera picture limit opened and
// mapped its buffers (8192 x 8192 took 1.4 GB); MJPEG of that size was
// already refused. The negotiated size is held to the same limit: the
// camera is not opened, nothing is mapped, and the log says why.
TEST_F(UsbCaptureTest, AYuyvSizeBeyondTheCameraLimitIsRefused) {
    struct Case {
        int width, height;
        bool opens;
    } cases[] = {{8192, 8192, false}, {4097, 2, false}, {4096, 2160, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const int camera = AddCamera(0x058f, 0x0362, false);
        const fakeusb_size sizes[] = {{kYuyv, c.width, c.height}};
        fake_->fakeusb_set_sizes(camera, sizes, 1);
        // A frame of its own, so the emulation makes no picture of that size.
        const std::vector<uint8_t> frame(std::size_t(c.width) * c.height * 2, 128);
        if (c.opens)
            fake_->fakeusb_set_frame(camera, kYuyv, c.width, c.height, frame.data(), frame.size());
        fake_->fakeusb_plug(camera);
        RecordingReceiver receiver;
        const int before = log_.CountContaining("more than 4096 pixels a side");
        auto capture = OpenCamera(camera, {kYuyv, c.width, c.height}, receiver);
        EXPECT_EQ(capture != nullptr, c.opens);
        if (!c.opens) {
            EXPECT_EQ(fake_->fakeusb_mapped_buffers(camera), 0);
            EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
            EXPECT_EQ(log_.CountContaining("more than 4096 pixels a side"), before + 1);
        } else {
            EXPECT_TRUE(receiver.WaitForFrames(1));
        }
        capture.reset();
        fake_->fakeusb_unplug(camera);
    }
}

TEST_F(UsbCaptureTest, ShortOrUndecodableFramesAreDroppedAndLoggedOnce) {
    const int camera = AddCamera();
    const std::vector<uint8_t> shortFrame(640 * 100 * 2, 128);
    fake_->fakeusb_set_frame(camera, kYuyv, 0, 0, shortFrame.data(), shortFrame.size());
    const std::vector<uint8_t> garbage(5000, 0x33);
    fake_->fakeusb_set_frame(camera, kMjpeg, 0, 0, garbage.data(), garbage.size());
    {
        RecordingReceiver receiver;
        auto capture = OpenCamera(camera, {kYuyv, 640, 480}, receiver);
        ASSERT_NE(capture, nullptr);
        const long served = fake_->fakeusb_frames_served(camera);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return fake_->fakeusb_frames_served(camera) >= served + 4; }));
        EXPECT_EQ(receiver.Frames(), 0);
    }
    {
        RecordingReceiver receiver;
        auto capture = OpenCamera(camera, {kMjpeg, 640, 480}, receiver);
        ASSERT_NE(capture, nullptr);
        const long served = fake_->fakeusb_frames_served(camera);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return fake_->fakeusb_frames_served(camera) >= served + 4; }));
        EXPECT_EQ(receiver.Frames(), 0);
        // Good frames after bad ones decode again.
        const std::vector<uint8_t> good = EncodeJpeg(QuarteredPicture(640, 480));
        fake_->fakeusb_set_frame(camera, kMjpeg, 0, 0, good.data(), good.size());
        EXPECT_TRUE(receiver.WaitForFrames(1));
    }
    EXPECT_EQ(log_.CountContaining("short frame"), 1);
    EXPECT_EQ(log_.CountContaining("does not decode"), 1);
}

TEST_F(UsbCaptureTest, ANodeThatCannotStreamVideoIsNotOpened) {
    const int camera = AddCamera();
    UsbDeviceInfo meta = Node(camera);
    meta.devnode.back() = char(meta.devnode.back() + 1); // the metadata node beside it
    RecordingReceiver receiver;
    EXPECT_EQ(UsbCapture::Open(meta, WindowFormatRequest(), receiver, log_.Sink()), nullptr);
    EXPECT_EQ(log_.CountContaining("cannot stream video"), 1);
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
}

} // namespace
