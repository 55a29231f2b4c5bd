// The Wi-Fi camera's callbacks, as StreamKit calls them, against a
// recording target.
#include "capture/CameraFlags.h"
#include "capture/FrameTarget.h"
#include "capture/WifiCameraSource.h"
#include "relaykit/RelayKit.h"
#include "shell/VelarixApp.h"
#include "tests/support/TestDataFolder.h"
#include "tests/usb/UsbJpegSamples.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <thread>
#include <vector>

namespace {

class RecordingTarget : public FrameTarget {
public:
    void FrameSink(const cv::Mat& picture, long tag) override {
        std::lock_guard lock(mutex);
        pictures.push_back(picture.clone());
        tags.push_back(tag);
        deliveredBeforeFirstPicture.push_back(delivers);
    }
    void NetworkCameraDelivers() override { ++delivers; }
    void CameraButtonPressed() override { ++presses; }

    std::mutex mutex;
    std::vector<cv::Mat> pictures;
    std::vector<long> tags;
    std::vector<int> deliveredBeforeFirstPicture;
    std::atomic<int> delivers{0};
    std::atomic<int> presses{0};
};

std::vector<uchar> Jpeg(const cv::Mat& picture) {
    std::vector<uchar> bytes;
    cv::imencode(".jpg", picture, bytes);
    return bytes;
}

class WifiSource : public DataFolderTest {
protected:
    void SetUp() override { SetWifiFrameTarget(&target_); }
    void TearDown() override { SetWifiFrameTarget(nullptr); }
    RecordingTarget target_;
};

} // namespace

TEST_F(WifiSource, DecodedPictureReachesTheTarget) {
    cv::Mat picture(360, 640, CV_8UC3, cv::Scalar(30, 160, 220));
    auto jpeg = Jpeg(picture);
    FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), 17, 75);
    ASSERT_EQ(target_.pictures.size(), 1u);
    const cv::Mat& got = target_.pictures[0];
    EXPECT_EQ(got.size(), picture.size());
    EXPECT_EQ(got.type(), CV_8UC3);
    const cv::Scalar mean = cv::mean(got);
    EXPECT_NEAR(mean[0], 30, 4);
    EXPECT_NEAR(mean[2], 220, 4);
    EXPECT_EQ(target_.tags[0], 17);
}

TEST_F(WifiSource, FirstPictureSwitchesToLiveViewOnce) {
    auto jpeg = Jpeg(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(90)));
    ASSERT_EQ(NetCameraActive, 0);
    for (int i = 0; i < 3; ++i)
        FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), i, 75);
    EXPECT_EQ(NetCameraActive, 1);
    EXPECT_EQ(target_.delivers, 1);
    // The window was told before the first picture, so it is drawn.
    EXPECT_EQ(target_.deliveredBeforeFirstPicture[0], 1);
    // Once the flag is cleared (back button, end of the HTTP probe) the next
    // picture switches again.
    NetCameraActive = 0;
    FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), 9, 75);
    EXPECT_EQ(target_.delivers, 2);
}

TEST_F(WifiSource, UndecodablePicturesAreDropped) {
    std::vector<uchar> garbage(5000, 0x5A);
    auto jpeg = Jpeg(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(90)));
    std::vector<uchar> truncated(jpeg.begin(), jpeg.begin() + 20);
    FrameCallback(garbage.data(), static_cast<int>(garbage.size()), 1, 75);
    FrameCallback(truncated.data(), static_cast<int>(truncated.size()), 2, 75);
    FrameCallback(nullptr, 0, 3, 75);
    FrameCallback(jpeg.data(), 0, 4, 75);
    EXPECT_TRUE(target_.pictures.empty());
    EXPECT_EQ(target_.delivers, 0);
    EXPECT_EQ(NetCameraActive, 0) << "a broken picture is no camera";
}

// A frame whose header names a picture larger than any camera's is refused
// before anything is allocated for it, and counted with the undecodable.
TEST_F(WifiSource, AHugeClaimedPictureIsRefusedBeforeDecoding) {
    const std::vector<uint8_t> jpeg =
        WithClaimedSize(EncodeJpeg(QuarteredPicture(64, 48)), 32767, 32767);
    capture::TakeUndecodablePictureCount();
    FrameCallback(const_cast<uint8_t*>(jpeg.data()), static_cast<int>(jpeg.size()), 1, 50);
    EXPECT_TRUE(target_.pictures.empty());
    EXPECT_EQ(NetCameraActive, 0);
    EXPECT_EQ(capture::TakeUndecodablePictureCount(), 1);
}

// The decoded picture is handed over, not copied: the target may keep its
// pixels, and the next picture is decoded into what it gives back.
TEST_F(WifiSource, PicturesAreHandedOverWithoutACopy) {
    struct KeepingTarget : RecordingTarget {
        void HandOverFrame(cv::Mat& picture, long tag) override {
            kept.push_back(picture.data);
            std::swap(picture, spare);
            FrameSink(kept.size() > 1 ? spare : picture, tag);
        }
        std::vector<const uchar*> kept;
        cv::Mat spare;
    } keeping;
    SetWifiFrameTarget(&keeping);
    auto jpeg = Jpeg(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(90)));
    for (int i = 0; i < 3; ++i)
        FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), i, 75);
    ASSERT_EQ(keeping.kept.size(), 3u);
    // Two buffers take turns: what was handed back is decoded into next.
    EXPECT_NE(keeping.kept[0], keeping.kept[1]);
    EXPECT_EQ(keeping.kept[0], keeping.kept[2]);
    SetWifiFrameTarget(&target_);
}

TEST_F(WifiSource, OnlyThePictureButtonTogglesFreeze) {
    for (int code : {0x00, 0x01, 0xA0, 0xA2, 0xFF, 161, -95})
        MessageCallback(code, 1, 5);
    EXPECT_EQ(target_.presses, 1);
    MessageCallback(kCameraButtonCode, 1, 6);
    EXPECT_EQ(target_.presses, 2);
}

TEST_F(WifiSource, WithoutATargetNothingHappens) {
    SetWifiFrameTarget(nullptr);
    auto jpeg = Jpeg(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(90)));
    FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), 1, 75);
    MessageCallback(kCameraButtonCode, 1, 1);
    EXPECT_TRUE(target_.pictures.empty());
    EXPECT_EQ(target_.presses, 0);
    EXPECT_EQ(NetCameraActive, 0);
}

// A window unregistering itself waits for a delivery in progress, and no
// callback reaches it afterwards: it can then be destroyed safely.
TEST_F(WifiSource, UnregisteringWaitsForADeliveryInProgress) {
    struct SlowTarget : RecordingTarget {
        void FrameSink(const cv::Mat& picture, long tag) override {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            RecordingTarget::FrameSink(picture, tag);
            inside = false;
        }
        std::atomic<bool> inside{false};
    } slow;
    SetWifiFrameTarget(&slow);
    auto jpeg = Jpeg(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(90)));
    std::thread camera([&] { FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), 1, 75); });
    while (!slow.inside)
        std::this_thread::yield();
    SetWifiFrameTarget(nullptr);
    EXPECT_FALSE(slow.inside) << "returned while the target was still in use";
    camera.join();
    FrameCallback(jpeg.data(), static_cast<int>(jpeg.size()), 2, 75);
    EXPECT_EQ(slow.pictures.size(), 1u);
}

// A camera sending nothing but broken pictures must not fill the log: the
// first drop gets a line at once, the count a line when the source stops.
TEST_F(WifiSource, UndecodablePicturesAreCountedNotLoggedOneByOne) {
    CRelayKit bridge; // never started: no session, nothing sent
    capture::WifiCameraSource source(bridge, kUnusedLoopbackCamera, target_);
    std::vector<uchar> garbage(5000, 0x5A);
    for (int i = 1; i <= 7; ++i)
        FrameCallback(garbage.data(), static_cast<int>(garbage.size()), i, 75);
    EXPECT_TRUE(target_.pictures.empty());
    source.Stop();
    const std::string log = data_.ReadFile("error.log");
    size_t lines = 0;
    for (char c : log)
        lines += c == '\n';
    EXPECT_EQ(lines, 2u) << log;
    EXPECT_NE(log.find("] warning camera: Wi-Fi camera: picture 1 cannot be decoded"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("] warning camera: Wi-Fi camera: 7 pictures could not be decoded"),
              std::string::npos)
        << log;
    EXPECT_EQ(capture::TakeUndecodablePictureCount(), 0)
        << "the count starts again with the next run";
}
