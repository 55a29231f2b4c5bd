// Recording the Wi-Fi camera: the simulator process on loopback, StreamKit
// through the bridge, the recorder writing real files. Every frame sent is
// in the file unchanged; a recording killed with SIGKILL keeps all but the
// pictures of its open cluster (at most 25 are allowed); a full file system (a small tmpfs) ends it
// with a playable file; a time-lapse of ten pictures at one second has ten.
#include "RecordingTestSupport.h"
#include "SentFrames.h"
#include "SimProcess.h"

#include "relaykit/RelayKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace capture;
using namespace recordingtest;
using namespace std::chrono_literals;

namespace {

// The recorder the bridge's plain callback feeds.
std::mutex recorderMutex;
FrameRecorder* recorder = nullptr;
// What the bridge delivered, byte for byte.
std::vector<std::vector<uint8_t>> delivered;

void OnFrame(unsigned char* data, int length, long, unsigned char) {
    std::lock_guard lock(recorderMutex);
    delivered.emplace_back(data, data + length);
    if (recorder)
        (void)recorder->OfferJpeg(data, static_cast<std::size_t>(length), RecordingClock::now());
}

void OnMessage(int, int, long) {}

// Feeds `r` from the camera at `address` while alive.
class CameraFeed {
public:
    CameraFeed(const std::string& address, FrameRecorder& r) {
        {
            std::lock_guard lock(recorderMutex);
            recorder = &r;
            delivered.clear();
        }
        started_ = relay_.startConnect(address.c_str(), OnFrame, OnMessage) == 0;
    }
    ~CameraFeed() {
        relay_.stopConnect();
        std::lock_guard lock(recorderMutex);
        recorder = nullptr;
    }
    bool Started() const { return started_; }

private:
    CRelayKit relay_;
    bool started_ = false;
};

} // namespace

TEST(RecordingWifiCamera, EveryFrameSentIsInTheFileUnchanged) {
    TempFolder folder, dumps;
    const std::string log = dumps.File("frames.log");
    // Four seconds at 25 frames a second.
    linktest::SimProcess sim({"--address", "127.0.31.1", "--frames", "100", "--linger", "1500",
                              "--frame-log", log, "--dump-dir", dumps.Path()});
    ASSERT_TRUE(sim.Started());
    auto r = FrameRecorder::Start(OptionsFor(folder.Path()), nullptr);
    ASSERT_TRUE(r);
    {
        CameraFeed feed("127.0.31.1", *r);
        ASSERT_TRUE(feed.Started());
        // The simulator ends after its last frame and the lingering time.
        ASSERT_NE(sim.Wait(30000), -1) << sim.Errors();
    }
    EXPECT_EQ(r->Stop(), RecordingEnd::Stopped);

    const std::vector<std::vector<uint8_t>> sent = SentFrames(log, dumps.Path());
    ASSERT_EQ(sent.size(), 100u) << sim.Errors();
    const std::vector<RecordedPicture> pictures = ReadAllPictures(r->Path());
    ASSERT_EQ(pictures.size(), sent.size()) << delivered.size() << " delivered";
    ASSERT_EQ(delivered.size(), sent.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The bytes as delivered, and the camera's scan data in them.
        EXPECT_TRUE(pictures[i].jpeg == delivered[i]) << "frame " << i + 1 << " changed";
        const std::vector<uint8_t> scan = ScanData(sent[i]);
        EXPECT_TRUE(!scan.empty() && ScanData(pictures[i].jpeg) == scan)
            << "frame " << i + 1 << " is not the one sent";
        if (i > 0) {
            EXPECT_GT(pictures[i].timestampMs, pictures[i - 1].timestampMs) << i;
        }
    }
    // Its own time stamps: the camera's pace, 40 ms a frame.
    EXPECT_NEAR(double(pictures.back().timestampMs), 99 * 40.0, 400.0);
}

TEST(RecordingWifiCamera, AKilledRecordingKeepsAllButItsLastPictures) {
    TempFolder folder;
    linktest::SimProcess sim({"--address", "127.0.31.2", "--duration", "60"});
    ASSERT_TRUE(sim.Started());
    const std::string probe = std::string(MIRENDO_BIN_DIR) + "/recording_probe";
    // A real child process, killed without warning: SimProcess runs any
    // program given as $MIRENDO_CAMSIM.
    const char* simulator = std::getenv("MIRENDO_CAMSIM");
    const std::string kept = simulator ? simulator : "";
    ::setenv("MIRENDO_CAMSIM", probe.c_str(), 1);
    linktest::SimProcess recording({"--address", "127.0.31.2", "--folder", folder.Path()});
    if (simulator)
        ::setenv("MIRENDO_CAMSIM", kept.c_str(), 1);
    else
        ::unsetenv("MIRENDO_CAMSIM");
    ASSERT_TRUE(recording.Started());
    ASSERT_TRUE(recording.WaitForOutput("queued 150\n", 30000)) << recording.Errors();
    // The count just before the kill: the child may queue a few more.
    const std::string output = recording.Output();
    const size_t last = output.rfind("queued ");
    const long queued = std::stol(output.substr(last + 7));
    recording.Signal(SIGKILL);
    recording.Wait(5000);

    const auto summary = SummarizeRecording(folder.File("probe.mkv"));
    ASSERT_TRUE(summary) << "the killed recording cannot be read";
    std::printf("killed after %ld pictures queued; the file holds %lld\n", queued,
                static_cast<long long>(summary->pictures));
    EXPECT_GE(summary->pictures, queued - 25);
    EXPECT_TRUE(summary->increasing);
    EXPECT_TRUE(EveryPictureDecodes(folder.File("probe.mkv")));
}

TEST(RecordingWifiCamera, ATimeLapseOfTenPicturesAtOneSecondHasTen) {
    TempFolder folder, dumps;
    linktest::SimProcess sim(
        {"--address", "127.0.31.3", "--duration", "25", "--dump-dir", dumps.Path()});
    ASSERT_TRUE(sim.Started());
    RecordingOptions options = OptionsFor(folder.Path(), "lapse");
    options.timeLapse = TimeLapsePlan{1000ms, 10, 0ms};
    EndWatch watch;
    auto r = FrameRecorder::Start(options, watch.Callback());
    ASSERT_TRUE(r);
    {
        CameraFeed feed("127.0.31.3", *r);
        ASSERT_TRUE(feed.Started());
        ASSERT_TRUE(watch.Ended(30)) << sim.Errors();
    }
    EXPECT_EQ(watch.future.get().first, RecordingEnd::TimeLapseComplete);
    const std::vector<RecordedPicture> pictures = ReadAllPictures(r->Path());
    ASSERT_EQ(pictures.size(), 10u);
    // Each is one of the camera's frames, unchanged, about a second apart
    // in the camera's numbering (25 a second).
    std::map<std::vector<uint8_t>, long> sentIds;
    for (long id = 1; id < 1000; ++id) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06ld.jpg", id);
        std::vector<uint8_t> bytes = ReadBytes(dumps.Path() + name);
        if (bytes.empty())
            break;
        sentIds.emplace(ScanData(bytes), id);
    }
    std::vector<long> ids;
    for (size_t k = 0; k < pictures.size(); ++k) {
        EXPECT_EQ(pictures[k].timestampMs, int64_t(k) * 40);
        const auto found = sentIds.find(ScanData(pictures[k].jpeg));
        ASSERT_NE(found, sentIds.end()) << "picture " << k << " is no frame the camera sent";
        ids.push_back(found->second);
    }
    for (size_t k = 1; k < ids.size(); ++k) {
        EXPECT_NEAR(double(ids[k] - ids[k - 1]), 25.0, 5.0) << k;
    }
}

// A small tmpfs as the customer's folder, in a mount namespace of the
// test's own (it vanishes with the test process).
TEST(RecordingWifiCamera, AFullDiskEndsTheRecordingWithAPlayableFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root; the file size limit case of "
                        "test_recording covers the full file system";
    TempFolder folder;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    if (::mount("tmpfs", folder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);

    linktest::SimProcess sim({"--address", "127.0.31.4", "--duration", "30"});
    ASSERT_TRUE(sim.Started());
    EndWatch watch;
    auto r = FrameRecorder::Start(OptionsFor(folder.Path()), watch.Callback());
    ASSERT_TRUE(r);
    {
        CameraFeed feed("127.0.31.4", *r);
        ASSERT_TRUE(feed.Started());
        ASSERT_TRUE(watch.Ended(30)) << "the full disk does not end the recording";
    }
    const auto [end, status] = watch.future.get();
    EXPECT_EQ(end, RecordingEnd::DiskFull);
    const auto summary = SummarizeRecording(r->Path());
    ASSERT_TRUE(summary);
    std::printf("disk full after %lld pictures kept\n", static_cast<long long>(summary->pictures));
    EXPECT_GT(summary->pictures, 5);
    EXPECT_EQ(uint64_t(summary->pictures), status.written);
    EXPECT_TRUE(summary->increasing);
    EXPECT_TRUE(EveryPictureDecodes(r->Path()));
    ::umount2(folder.Path().c_str(), MNT_DETACH);
}
