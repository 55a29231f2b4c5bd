// FrameBuffer and the frame sink's rules, without a window.
#include "exam/FrameStore.h"

#include "capture/LiveScaling.h"
#include "capture/usb/YuyvToBgr.h"
#include "exam/ScaleOnScreen.h"
#include "exam/ScaleOverlay.h"

#include <atomic>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

namespace {
cv::Mat Solid(int w, int h, uchar b, uchar g, uchar r) {
    return cv::Mat(h, w, CV_8UC3, cv::Scalar(b, g, r));
}
} // namespace

TEST(FrameStore, StartsAsABlackVgaPictureAndFrozen) {
    exam::FrameStore s;
    const auto v = s.Current();
    EXPECT_EQ(v.picture.cols, 640);
    EXPECT_EQ(v.picture.rows, 480);
    EXPECT_EQ(v.picture.type(), CV_8UC3);
    EXPECT_EQ(cv::countNonZero(v.picture.reshape(1)), 0);
    EXPECT_EQ(v.live, 0);
}

TEST(FrameStore, FrozenDropsPictures) {
    exam::FrameStore s;
    EXPECT_FALSE(s.Sink(Solid(640, 480, 1, 2, 3)));
    EXPECT_EQ(s.Current().picture.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
}

TEST(FrameStore, FollowsEverySizeChange) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    const struct {
        int w, h;
    } sizes[] = {{640, 480}, {1600, 1200}, {640, 480}, {640, 360}, {1920, 1080}};
    uchar shade = 10;
    for (auto size : sizes) {
        ASSERT_TRUE(s.Sink(Solid(size.w, size.h, shade, 0, 0)));
        const auto v = s.Current();
        EXPECT_EQ(v.picture.cols, size.w);
        EXPECT_EQ(v.picture.rows, size.h);
        EXPECT_EQ(v.picture.at<cv::Vec3b>(size.h - 1, size.w - 1)[0], shade);
        shade += 20;
    }
}

TEST(FrameStore, GreyAndTransparentPicturesBecomeColour) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    ASSERT_TRUE(s.Sink(cv::Mat(10, 20, CV_8UC1, cv::Scalar(77))));
    EXPECT_EQ(s.Current().picture.type(), CV_8UC3);
    EXPECT_EQ(s.Current().picture.at<cv::Vec3b>(5, 5), cv::Vec3b(77, 77, 77));
    ASSERT_TRUE(s.Sink(cv::Mat(10, 20, CV_8UC4, cv::Scalar(1, 2, 3, 4))));
    EXPECT_EQ(s.Current().picture.at<cv::Vec3b>(5, 5), cv::Vec3b(1, 2, 3));
    EXPECT_FALSE(s.Sink(cv::Mat(10, 20, CV_16UC3, cv::Scalar::all(1))));
    EXPECT_FALSE(s.Sink(cv::Mat()));
}

TEST(FrameStore, AHeldPictureIsNeverOverwritten) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    s.Sink(Solid(64, 48, 10, 10, 10), 1);
    exam::FrameStore::View held = s.Current();
    s.Sink(Solid(64, 48, 200, 200, 200), 2);
    EXPECT_EQ(held.picture.at<cv::Vec3b>(0, 0)[0], 10);
    EXPECT_EQ(held.tag, 1);
    EXPECT_EQ(s.Current().picture.at<cv::Vec3b>(0, 0)[0], 200);
    EXPECT_EQ(s.Current().tag, 2);
}

TEST(FrameStore, ScaleIsDrawnIntoLivePictures) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    s.SetScaleFlag(true);
    s.Sink(Solid(640, 480, 128, 128, 128));
    EXPECT_EQ(s.Current().picture.at<cv::Vec3b>(240, 10), cv::Vec3b(0, 0, 255));
    // ... and kept without it beside.
    EXPECT_EQ(s.Current().clean.at<cv::Vec3b>(240, 10), cv::Vec3b(128, 128, 128));
    s.SetScaleFlag(false);
    s.Sink(Solid(640, 480, 128, 128, 128));
    EXPECT_EQ(s.Current().picture.at<cv::Vec3b>(240, 10), cv::Vec3b(128, 128, 128));
}

TEST(FrameStore, StillPictureFreezes) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    s.ShowStill(Solid(32, 24, 9, 9, 9));
    EXPECT_EQ(s.LiveFlag(), 0);
    EXPECT_FALSE(s.Sink(Solid(640, 480, 1, 1, 1)));
    EXPECT_EQ(s.Current().picture.cols, 32);
    EXPECT_EQ(s.ToggleLiveFlag(), 1);
    EXPECT_EQ(s.ToggleLiveFlag(), 0);
}

// Readers on one thread while a camera delivers on another: every picture
// a reader sees is whole (one shade throughout), never half replaced.
TEST(FrameStore, ReadersSeeWholePicturesWhileACameraDelivers) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    std::atomic<bool> stop{false};
    std::thread camera([&] {
        for (int i = 0; i < 400 && !stop; ++i)
            s.Sink(Solid(320, 240, static_cast<uchar>(i % 250), 0, 0), i);
        stop = true;
    });
    int torn = 0, reads = 0;
    while (!stop) {
        exam::FrameStore::View v = s.Current();
        const uchar first = v.picture.at<cv::Vec3b>(0, 0)[0];
        const uchar last = v.picture.at<cv::Vec3b>(v.picture.rows - 1, v.picture.cols - 1)[0];
        torn += first != last;
        ++reads;
    }
    camera.join();
    EXPECT_EQ(torn, 0) << "of " << reads;
}

// A camera that decodes into its own buffer hands it over: it becomes
// FrameBuffer without a copy, and the camera gets an earlier buffer back
// for its next picture, never one somebody still holds.
TEST(FrameStore, AdoptedPicturesBecomeFrameBufferWithoutACopy) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    cv::Mat decoded = Solid(64, 48, 10, 20, 30);
    const uchar* first = decoded.data;
    ASSERT_TRUE(s.Adopt(decoded, 1));
    EXPECT_EQ(s.Current().picture.data, first);
    EXPECT_EQ(s.Current().tag, 1);
    // Nothing earlier to give back yet but the initial picture, of another
    // size; whatever comes back is the camera's alone.
    EXPECT_TRUE(decoded.empty() || decoded.u->refcount == 1);

    decoded = Solid(64, 48, 40, 50, 60);
    const uchar* second = decoded.data;
    ASSERT_TRUE(s.Adopt(decoded, 2));
    EXPECT_EQ(s.Current().picture.data, second);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.data, first) << "the buffer before comes back";

    // The screen holds the current picture: it does not come back.
    exam::FrameStore::View painting = s.Current();
    decoded = Solid(64, 48, 70, 80, 90);
    ASSERT_TRUE(s.Adopt(decoded, 3));
    EXPECT_NE(decoded.data, painting.picture.data);
    EXPECT_EQ(painting.picture.at<cv::Vec3b>(0, 0), cv::Vec3b(40, 50, 60));
}

TEST(FrameStore, AFrozenStoreLeavesTheHandedOverPictureWithTheCamera) {
    exam::FrameStore s;
    cv::Mat decoded = Solid(64, 48, 10, 20, 30);
    const uchar* pixels = decoded.data;
    EXPECT_FALSE(s.Adopt(decoded, 1));
    EXPECT_EQ(decoded.data, pixels);
    EXPECT_NE(s.Current().picture.data, pixels);
}

// The live area paints a copy already scaled to it, made when the picture
// came; FrameBuffer keeps the full size.
TEST(FrameStore, EveryPictureGetsItsScreenCopyAtTheLiveAreasSize) {
    exam::FrameStore s;
    s.SetLiveFlag(1);
    EXPECT_TRUE(s.Current().screen.empty());
    s.SetScreenSize({320, 240});
    ASSERT_TRUE(s.Sink(Solid(1280, 720, 10, 20, 30)));
    exam::FrameStore::View v = s.Current();
    EXPECT_EQ(v.picture.size(), cv::Size(1280, 720));
    ASSERT_EQ(v.screen.size(), cv::Size(320, 240));
    EXPECT_EQ(v.screen.type(), CV_8UC4);
    EXPECT_EQ(v.screen.at<cv::Vec4b>(100, 100), cv::Vec4b(10, 20, 30, 255));
    EXPECT_FALSE(v.screenHasScale);

    s.SetScreenSize({320, 240});
    s.SetScaleFlag(true);
    ASSERT_TRUE(s.Sink(Solid(640, 480, 128, 128, 128)));
    v = s.Current();
    EXPECT_EQ(v.screen.size(), cv::Size(320, 240));
    EXPECT_TRUE(v.screenHasScale) << "the scale is in the picture shown";
    // The scale's red centre line, one pixel thick, is in the copy half its
    // size too.
    EXPECT_GT(v.screen.at<cv::Vec4b>(120, 5)[2], 150);
    EXPECT_EQ(v.clean.at<cv::Vec3b>(240, 5), cv::Vec3b(128, 128, 128));
}

// ---- pictures as the camera sent them ---------------------------------------

namespace {
using exam::FrameStore;

// A picture with detail everywhere, as a JPEG at camera quality.
std::vector<uint8_t> CameraJpeg(int width, int height, int seed = 1) {
    cv::Mat picture(height, width, CV_8UC3);
    cv::RNG rng(seed);
    rng.fill(picture, cv::RNG::UNIFORM, 0, 255);
    cv::GaussianBlur(picture, picture, cv::Size(9, 9), 3);
    std::vector<uint8_t> jpeg;
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    return jpeg;
}

bool Same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

// What a source that decodes by itself hands over: the full decode, turned
// a half turn where asked (the HTTP camera's path).
cv::Mat DecodedAsHandedOver(const std::vector<uint8_t>& jpeg, bool halfTurn) {
    capture::JpegDecoder decoder;
    cv::Mat decoded;
    EXPECT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), decoded),
              capture::JpegDecodeResult::Decoded);
    if (!halfTurn)
        return decoded;
    cv::Mat turned;
    cv::flip(decoded, turned, -1);
    return turned;
}
} // namespace

// The live copy is decoded for the live area from the JPEG; FrameBuffer,
// made when asked for, is the same to the byte as the full decode handed
// over, with or without the half turn, with or without the scale.
TEST(FrameStore, JpegFramesGiveTheSameFrameBufferAsTheFullDecode) {
    const std::vector<uint8_t> jpeg = CameraJpeg(1280, 720);
    for (const bool halfTurn : {false, true})
        for (const bool scale : {false, true}) {
            SCOPED_TRACE(std::string(halfTurn ? "turned" : "upright") +
                         (scale ? ", scale on" : ""));
            FrameStore fromBytes, fromPixels;
            for (FrameStore* s : {&fromBytes, &fromPixels}) {
                s->SetLiveFlag(1);
                s->SetScreenSize({924, 694});
                s->SetScaleFlag(scale);
            }
            ASSERT_EQ(fromBytes.SinkJpeg(jpeg.data(), jpeg.size(), 7, halfTurn),
                      capture::JpegDecodeResult::Decoded);
            cv::Mat decoded = DecodedAsHandedOver(jpeg, halfTurn);
            ASSERT_TRUE(fromPixels.Adopt(decoded, 7));

            // Painting takes the live copy without decoding FrameBuffer.
            const FrameStore::View screen = fromBytes.Screen();
            EXPECT_TRUE(screen.picture.empty());
            ASSERT_EQ(screen.screen.size(), cv::Size(924, 694));
            EXPECT_EQ(screen.screen.type(), CV_8UC4);
            EXPECT_FALSE(screen.screenExact);
            EXPECT_EQ(screen.screenHasScale, scale);
            EXPECT_EQ(screen.tag, 7);
            // Close to the copy made from the full picture.
            const FrameStore::View reference = fromPixels.Current();
            cv::Mat a, b;
            cv::cvtColor(screen.screen, a, cv::COLOR_BGRA2BGR);
            cv::cvtColor(reference.screen, b, cv::COLOR_BGRA2BGR);
            EXPECT_GT(cv::PSNR(a, b), 25.0);

            const FrameStore::View full = fromBytes.Current();
            EXPECT_TRUE(Same(full.picture, reference.picture));
            EXPECT_TRUE(Same(full.clean, reference.clean));
            EXPECT_TRUE(Same(FrameStore::Shown(full), FrameStore::Shown(reference)));
            EXPECT_EQ(full.tag, 7);
            // Decoded once: asked again, the same buffer.
            EXPECT_EQ(fromBytes.Current().picture.data, full.picture.data);

            // Frozen: what a snapshot saves is the same too.
            fromBytes.SetLiveFlag(0);
            fromPixels.SetLiveFlag(0);
            EXPECT_TRUE(Same(FrameStore::Shown(fromBytes.Current()),
                             FrameStore::Shown(fromPixels.Current())));
        }
}

TEST(FrameStore, JpegFramesFollowTheFlags) {
    const std::vector<uint8_t> jpeg = CameraJpeg(640, 480);
    FrameStore s;
    s.SetScreenSize({320, 240});
    // Frozen: dropped unseen, and that is no decoding failure.
    EXPECT_EQ(s.SinkJpeg(jpeg.data(), jpeg.size(), 1), capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(s.Current().tag, -1);
    s.SetLiveFlag(1);
    int kept = 0;
    s.SetKeptListener([&] { ++kept; });
    ASSERT_EQ(s.SinkJpeg(jpeg.data(), jpeg.size(), 2), capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(s.Current().tag, 2);
    // Not a picture: nothing changes, the failure is told.
    const std::vector<uint8_t> junk(500, 0x42);
    EXPECT_EQ(s.SinkJpeg(junk.data(), junk.size(), 3), capture::JpegDecodeResult::Invalid);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(s.Current().tag, 2);
    // A still picture replaces the camera's.
    s.ShowStill(Solid(32, 24, 9, 9, 9));
    EXPECT_EQ(s.Current().picture.size(), cv::Size(32, 24));
    // Without a live area's size the full picture is decoded at once.
    FrameStore plain;
    plain.SetLiveFlag(1);
    ASSERT_EQ(plain.SinkJpeg(jpeg.data(), jpeg.size(), 4), capture::JpegDecodeResult::Decoded);
    EXPECT_FALSE(plain.Screen().picture.empty());
    EXPECT_TRUE(Same(plain.Current().picture, DecodedAsHandedOver(jpeg, false)));
}

// A YUYV frame: the live copy from its 32-bit conversion; FrameBuffer the
// 24-bit conversion's bytes.
TEST(FrameStore, YuyvFramesGiveTheSameFrameBufferAsTheConversion) {
    const int width = 1024, height = 768;
    // A smooth scene with detail, as a camera sees it: blurred noise.
    cv::Mat scene(height, width, CV_8UC2);
    cv::RNG(3).fill(scene, cv::RNG::UNIFORM, 16, 240);
    cv::GaussianBlur(scene, scene, cv::Size(5, 5), 1.5);
    std::vector<uint8_t> yuyv(scene.data, scene.data + scene.total() * 2);
    for (const bool scale : {false, true}) {
        FrameStore s;
        s.SetLiveFlag(1);
        s.SetScaleFlag(scale);
        s.SetScreenSize({924, 694});
        ASSERT_TRUE(s.SinkYuyv(yuyv.data(), std::size_t(width) * 2, width, height, 5));
        const cv::Mat live = s.Screen().screen;
        ASSERT_EQ(live.size(), cv::Size(924, 694));
        cv::Mat expected;
        ASSERT_TRUE(ConvertYuyvToBgr(yuyv.data(), std::size_t(width) * 2, width, height, expected));
        // The live copy, scaled from the frame's pixel pairs, against the
        // converted picture scaled onto the area.
        cv::Mat reference, scratch, a, b;
        capture::ScaleForLiveArea(expected, live.size(), reference, scratch);
        cv::cvtColor(live, a, cv::COLOR_BGRA2BGR);
        cv::cvtColor(reference, b, cv::COLOR_BGRA2BGR);
        if (!scale) {
            EXPECT_GT(cv::PSNR(a, b), 30.0);
        }
        EXPECT_TRUE(Same(s.Current().clean, expected));
        if (scale)
            exam::ScaleOverlay(expected, s.CurrentScale());
        EXPECT_TRUE(Same(s.Current().picture, expected));
        EXPECT_FALSE(s.SinkYuyv(yuyv.data(), 10, 3, 2, 6)) << "odd width";
    }
}

// The scale on the live copy is the scale shrunk as the picture is: close to
// a copy scaled from the picture with the scale drawn at full size, and
// drawn only where the scale is.
TEST(FrameStore, TheScaleOnTheLiveCopyLooksAsDrawnAtFullSize) {
    const cv::Size frame(1280, 720), area(924, 694);
    cv::Mat grey(frame, CV_8UC3, cv::Scalar(128, 128, 128));
    cv::Mat drawn = grey.clone();
    const optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
    exam::ScaleOverlay(drawn, scale);
    cv::Mat expected, scratch, blended;
    capture::ScaleForLiveArea(drawn, area, expected, scratch);
    capture::ScaleForLiveArea(grey, area, blended, scratch);
    exam::ScaleOnScreen onScreen;
    onScreen.Blend(frame, scale, blended);
    EXPECT_GT(onScreen.CoveredPixels(), 1000u);
    EXPECT_LT(onScreen.CoveredPixels(), std::size_t(area.area() / 10));
    cv::Mat difference;
    cv::absdiff(blended, expected, difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    EXPECT_LE(largest, 2.0);
}
