// Stepping through recordings as the player does: forward, back and from
// the start, in a closed recording and in one cut off by a kill.
#include "RecordingTestSupport.h"

#include "capture/recording/RecordingPlayback.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace capture;
using namespace recordingtest;
using namespace std::chrono_literals;

namespace {

constexpr int kPictures = 40;

// The arrival time of picture i: uneven, as a camera's.
std::chrono::milliseconds ArrivalOf(int i) {
    return std::chrono::milliseconds(i * 40 + (i % 3) * 7);
}

// Records kPictures distinct pictures into `folder`; with `kill`, the
// recording is cut off (the process ends without closing the file) once
// they are all written, as a kill would cut it.
std::vector<std::vector<uint8_t>> Record(const std::string& folder, bool kill) {
    std::vector<std::vector<uint8_t>> sent;
    for (int i = 0; i < kPictures; ++i)
        sent.push_back(CameraJpeg(320, 240, i));
    auto run = [&] {
        auto recorder = FrameRecorder::Start(OptionsFor(folder), nullptr);
        if (!recorder)
            return false;
        const auto t0 = RecordingClock::now();
        for (int i = 0; i < kPictures; ++i)
            (void)recorder->OfferJpeg(sent[i].data(), sent[i].size(), t0 + ArrivalOf(i));
        if (!kill)
            return recorder->Stop() == RecordingEnd::Stopped;
        // Wait until the writer has handed everything to the file, then
        // end without closing it.
        while (recorder->Status().written < kPictures)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms);
        ::_exit(0);
    };
    if (!kill) {
        EXPECT_TRUE(run());
        return sent;
    }
    const pid_t child = ::fork();
    if (child == 0)
        run();
    int status = 0;
    ::waitpid(child, &status, 0);
    return sent;
}

} // namespace

TEST(RecordingPlayback, StepsForwardBackAndFromTheStart) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed recording" : "closed recording");
        TempFolder folder;
        const std::vector<std::vector<uint8_t>> sent = Record(folder.Path(), killed);
        auto playback = RecordingPlayback::Open(folder.File("clip.mkv"));
        ASSERT_TRUE(playback);
        EXPECT_EQ(playback->DurationMs().has_value(), !killed);
        // The open cluster of the killed recording may be lost.
        const int available = killed ? kPictures - 1 : kPictures;

        EXPECT_EQ(playback->Index(), 0);
        EXPECT_TRUE(playback->Current().jpeg == sent[0]);
        EXPECT_FALSE(playback->StepBack()) << "nothing before the first";
        int shown = 1;
        while (true) {
            const std::optional<int64_t> lasts = playback->MsToNext();
            const int64_t at = playback->Current().timestampMs;
            if (!playback->StepForward()) {
                EXPECT_FALSE(lasts);
                break;
            }
            ASSERT_TRUE(lasts);
            EXPECT_EQ(playback->Current().timestampMs - at, *lasts);
            ++shown;
        }
        EXPECT_GE(shown, available);
        EXPECT_LE(shown, kPictures);
        EXPECT_EQ(playback->Index(), shown - 1);

        // Back to the first, one picture at a time, each the one recorded.
        for (int i = shown - 2; i >= 0; --i) {
            ASSERT_TRUE(playback->StepBack()) << i;
            EXPECT_EQ(playback->Index(), i);
            EXPECT_EQ(playback->Current().timestampMs, ArrivalOf(i).count()) << i;
            EXPECT_TRUE(playback->Current().jpeg == sent[size_t(i)]) << i;
        }
        // Forward again after stepping back, then from the start.
        ASSERT_TRUE(playback->StepForward());
        ASSERT_TRUE(playback->StepForward());
        EXPECT_TRUE(playback->Current().jpeg == sent[2]);
        ASSERT_TRUE(playback->Rewind());
        EXPECT_EQ(playback->Index(), 0);
        EXPECT_TRUE(playback->Current().jpeg == sent[0]);
        ASSERT_TRUE(playback->StepForward());
        EXPECT_TRUE(playback->Current().jpeg == sent[1]);
    }
}

// The player's slider: every picture's time stamp known at the start (from
// the index of a closed recording, by one reading of a killed one), and a
// time goes to the last picture at or before it.
TEST(RecordingPlayback, KnowsEveryPictureAndGoesToATime) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed recording" : "closed recording");
        TempFolder folder;
        const std::vector<std::vector<uint8_t>> sent = Record(folder.Path(), killed);
        auto playback = RecordingPlayback::Open(folder.File("clip.mkv"));
        ASSERT_TRUE(playback);
        const int64_t count = playback->Count();
        EXPECT_EQ(count, int64_t(SummarizeRecording(folder.File("clip.mkv"))->pictures));
        EXPECT_GE(count, killed ? kPictures - 1 : kPictures);
        for (int64_t i = 0; i < count; ++i)
            EXPECT_EQ(playback->Timestamps()[size_t(i)], ArrivalOf(int(i)).count()) << i;
        EXPECT_EQ(playback->LastMs(), ArrivalOf(int(count - 1)).count());
        EXPECT_EQ(playback->Index(), 0) << "the first picture is shown";
        EXPECT_TRUE(playback->Current().jpeg == sent[0]);

        struct Case {
            int64_t ms;
            int64_t index;
        };
        const Case cases[] = {
            {ArrivalOf(20).count(), 20},     // a picture's own time
            {ArrivalOf(20).count() + 1, 20}, // just after it
            {ArrivalOf(21).count() - 1, 20}, // just before the next
            {ArrivalOf(3).count(), 3},       // back again
            {-500, 0},                       // before the start
            {0, 0},
            {1'000'000, count - 1}, // past the end
        };
        for (const Case& c : cases) {
            ASSERT_TRUE(playback->SeekTo(c.ms)) << c.ms;
            EXPECT_EQ(playback->Index(), c.index) << c.ms;
            EXPECT_EQ(playback->Current().timestampMs, ArrivalOf(int(c.index)).count()) << c.ms;
            EXPECT_TRUE(playback->Current().jpeg == sent[size_t(c.index)]) << c.ms;
        }
        // Stepping goes on from where the seek went.
        ASSERT_TRUE(playback->SeekTo(ArrivalOf(10).count()));
        ASSERT_TRUE(playback->StepForward());
        EXPECT_TRUE(playback->Current().jpeg == sent[11]);
        ASSERT_TRUE(playback->StepBack());
        ASSERT_TRUE(playback->StepBack());
        EXPECT_TRUE(playback->Current().jpeg == sent[9]);
        EXPECT_EQ(playback->Index(), 9);
    }
}

TEST(RecordingPlayback, RefusesWhatIsNoRecording) {
    TempFolder folder;
    EXPECT_FALSE(RecordingPlayback::Open(folder.File("missing.mkv")));
    const std::string empty = folder.File("empty.mkv");
    FILE* f = std::fopen(empty.c_str(), "w");
    std::fputs("not a recording", f);
    std::fclose(f);
    EXPECT_FALSE(RecordingPlayback::Open(empty));
}
