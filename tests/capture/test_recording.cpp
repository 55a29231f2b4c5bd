// Recording without a camera: the time-lapse schedule, the limits of
// Setup.ini, compressing raw frames, and the recorder writing real files
// from camera-like pictures (unchanged bytes, own time stamps, names that
// never replace a file, the limits, a size change, a full file system).
#include "RecordingTestSupport.h"

#include "capture/recording/FrameCompressor.h"
#include "capture/recording/FrameRecorder.h"
#include "capture/recording/RecordingReader.h"
#include "capture/recording/RecordingSettings.h"
#include "capture/recording/TimeLapse.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace capture;
using namespace recordingtest;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened reads as an empty string, because the iterator of a failed stream
// equals the end iterator at once.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path that stat() refuses counts as 0 bytes, which would pass an upper bound. The tests that
// compare this size with a limit also read the recording's pictures.
uint64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

} // namespace

// --- The time-lapse schedule ---------------------------------------------

TEST(TimeLapsePlan, IntervalsFromOneSecondToTenMinutesWithAnEnd) {
    // Both interval bounds are inclusive: 1000 ms and 600000 ms pass, 999 ms and 600001 ms do not.
    // A plan ends by a positive count or by a time; a count of 0 or -3 with no time gives no end.
    struct Case {
        std::chrono::milliseconds interval;
        int pictures;
        std::chrono::milliseconds time;
        TimeLapsePlanCheck expected;
    } cases[] = {
        {999ms, 10, 0ms, TimeLapsePlanCheck::IntervalTooShort},
        {1000ms, 10, 0ms, TimeLapsePlanCheck::Valid},
        {600000ms, 0, 3600000ms, TimeLapsePlanCheck::Valid},
        {600001ms, 10, 0ms, TimeLapsePlanCheck::IntervalTooLong},
        {5000ms, 0, 0ms, TimeLapsePlanCheck::NoEnd},
        {5000ms, -3, 0ms, TimeLapsePlanCheck::NoEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTimeLapsePlan({c.interval, c.pictures, c.time}), c.expected)
            << c.interval.count() << " ms, " << c.pictures << " pictures, " << c.time.count()
            << " ms";
}

TEST(TimeLapseSchedule, TakesTheFirstPictureOfEachIntervalWithoutDrift) {
    // A computed point on the clock rather than now(), so the times handed to the schedule are the
    // same on every run.
    const auto start = RecordingClock::time_point{} + 1h;
    // Camera periods that do not divide the interval: the pictures taken
    // stay on the grid of whole seconds (no drift by the period).
    for (const auto period : {40ms, 70ms, 333ms}) {
        TimeLapseSchedule schedule({1000ms, 10, 0ms}, start);
        std::vector<std::chrono::milliseconds> taken;
        // Twenty seconds of frames are twice what ten pictures need, so a total of exactly 10 also
        // shows that Take() refuses frames once the count is reached.
        for (auto t = 0ms; t < 20s; t += period)
            if (schedule.Take(start + t))
                taken.push_back(t);
        ASSERT_EQ(taken.size(), 10u) << period.count();
        for (size_t k = 0; k < taken.size(); ++k) {
            // With a period of 333 ms the second picture is the frame at 1332 ms and the third the
            // one at 2331 ms. If the next due time were counted from the last picture, it would be
            // 2332 ms, the frame at 2331 would be missed and 2664 taken, outside the window from
            // 2000 to 2333.
            EXPECT_GE(taken[k], std::chrono::milliseconds(1000 * k)) << period.count();
            EXPECT_LT(taken[k], std::chrono::milliseconds(1000 * k) + period) << period.count();
        }
        // A plan that ends by count is complete at the moment of its last picture; the interval
        // after it does not have to run out.
        EXPECT_TRUE(schedule.Complete(start + taken.back()));
        EXPECT_EQ(schedule.Taken(), 10);
    }
}

TEST(TimeLapseSchedule, ASilentCameraGivesOnePictureForTheIntervalsItMissed) {
    const auto start = RecordingClock::time_point{} + 1h;
    TimeLapseSchedule schedule({1000ms, 0, 60s}, start);
    EXPECT_TRUE(schedule.Take(start));
    EXPECT_TRUE(schedule.Take(start + 3500ms));  // three intervals late
    EXPECT_FALSE(schedule.Take(start + 3600ms)); // no catching up
    // This holds if the due time stayed a multiple of the interval. Counted from the late picture
    // at 3500 ms, the next one would be due at 4500 ms and this frame refused.
    EXPECT_TRUE(schedule.Take(start + 4000ms));  // back on the grid
    EXPECT_EQ(schedule.Taken(), 3);

    // A camera that delivers its first picture only a while after the
    // start: the grid starts there.
    TimeLapseSchedule late({1000ms, 0, 60s}, start);
    EXPECT_TRUE(late.Take(start + 400ms));
    // A whole interval after the start, but 600 ms after the first picture, which moved the grid
    // to 400, 1400, 2400 ms and so on.
    EXPECT_FALSE(late.Take(start + 1000ms));
    EXPECT_TRUE(late.Take(start + 1400ms));
}

TEST(TimeLapseSchedule, EndsByItsTime) {
    const auto start = RecordingClock::time_point{} + 1h;
    TimeLapseSchedule schedule({1000ms, 0, 5s}, start);
    int taken = 0;
    for (auto t = 0ms; t < 10s; t += 40ms)
        taken += schedule.Take(start + t) ? 1 : 0;
    // The end is exclusive: the frame at exactly 5 s is on the grid but is not taken, in step with
    // Complete() turning true at that same instant.
    EXPECT_EQ(taken, 5); // at 0, 1, 2, 3 and 4 s
    EXPECT_FALSE(schedule.Complete(start + 4999ms));
    EXPECT_TRUE(schedule.Complete(start + 5s));
    EXPECT_EQ(TimeLapseTimestampMs(10), 400); // played at 25 a second
}

// What the indicator counts down from: the pictures a plan takes, as the
// schedule takes them from a camera that delivers all along.
TEST(TimeLapsePlan, PicturesItTakes) {
    // With a time alone the number is time / interval rounded up: 5000 / 1000 gives 5, 5001 / 1000
    // gives 6 and 10000 / 3000 gives 4. With a count as well, the smaller of the two holds. A plan
    // without an end or an interval gives 0.
    struct Case {
        std::chrono::milliseconds interval;
        int pictures;
        std::chrono::milliseconds time;
        int64_t expected;
    } cases[] = {
        {1000ms, 10, 0ms, 10},   // the count alone
        {1000ms, 0, 5s, 5},      // at 0, 1, 2, 3 and 4 s
        {1000ms, 0, 5001ms, 6},  // and at 5 s, before the end
        {3000ms, 0, 10s, 4},     // at 0, 3, 6 and 9 s
        {1000ms, 3, 60s, 3},     // the count comes first
        {60000ms, 100, 5min, 5}, // the time comes first
        {1000ms, 0, 0ms, 0},     // no end
        {0ms, 10, 0ms, 0},       // no interval
    };
    for (const Case& c : cases) {
        const TimeLapsePlan plan{c.interval, c.pictures, c.time};
        EXPECT_EQ(TimeLapsePictures(plan), c.expected)
            << c.interval.count() << " ms, " << c.pictures << " pictures, " << c.time.count()
            << " ms";
        // The loop below stops when the schedule is complete, so a plan without an end must not
        // reach it.
        if (CheckTimeLapsePlan(plan) != TimeLapsePlanCheck::Valid)
            continue;
        // The schedule agrees, fed by a camera at 25 a second.
        const auto start = RecordingClock::time_point{} + 1h;
        TimeLapseSchedule schedule(plan, start);
        int64_t taken = 0;
        // Complete() is asked before Take() for each frame. For the 5001 ms plan the frame at 5000
        // ms is therefore still taken as the sixth, and the one at 5040 ms ends the loop.
        for (auto t = 0ms; !schedule.Complete(start + t); t += 40ms)
            taken += schedule.Take(start + t) ? 1 : 0;
        EXPECT_EQ(taken, c.expected) << c.interval.count() << " ms";
    }
}

// --- Setup.ini ---------------------------------------------------------

TEST(RecordingSettings, LimitsFromSetupIni) {
    // Each key falls back by itself, to 4000 MB or 60 minutes, when it is absent, not a number,
    // negative or fractional, or stands in another section. An explicit 0 is kept as 0 and not
    // replaced by the default. A megabyte is 2^20 bytes here.
    struct Case {
        const char* text; // nullptr: no file
        uint64_t bytes;
        int64_t ms;
    } cases[] = {
        {nullptr, 4000ull << 20, 60 * 60000},
        {"[recording]\nmax_size_mb=100\nmax_minutes=2\n", 100ull << 20, 2 * 60000},
        {"[recording]\nmax_size_mb=0\nmax_minutes=0\n", 0, 0},
        {"[recording]\nmax_size_mb= 7 \n", 7ull << 20, 60 * 60000},
        {"[recording]\nmax_size_mb=lots\nmax_minutes=-5\n", 4000ull << 20, 60 * 60000},
        {"[recording]\nmax_minutes=1.5\n", 4000ull << 20, 60 * 60000},
        {"[camera]\nmax_size_mb=1\n", 4000ull << 20, 60 * 60000},
    };
    TempFolder folder;
    const std::string ini = folder.File("Setup.ini");
    for (const Case& c : cases) {
        ::unlink(ini.c_str());
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the loader opens it. The unlink() above makes sure that the nullptr
        // case finds no file of an earlier case.
        if (c.text)
            std::ofstream(ini) << c.text;
        const RecordingLimits limits = LoadRecordingLimits(ini);
        EXPECT_EQ(limits.maxBytes, c.bytes) << (c.text ? c.text : "(none)");
        EXPECT_EQ(limits.maxDurationMs, c.ms) << (c.text ? c.text : "(none)");
    }
}

// --- Compressing raw frames ---------------------------------------------

TEST(FrameCompressor, YuyvAndBgrFramesBecomeJpegsOfTheirPicture) {
    // The width is even because YUYV keeps two neighbouring pixels in four bytes.
    const int w = 96, h = 64;
    const std::vector<uint8_t> yuyv = YuyvFrame(w, h, 5);
    cv::Mat expected;
    // cv::Mat takes a non-const pointer even for data that is only read; cvtColor() writes to
    // `expected` and leaves the frame as it is.
    cv::cvtColor(cv::Mat(h, w, CV_8UC2, const_cast<uint8_t*>(yuyv.data())), expected,
                 cv::COLOR_YUV2BGR_YUYV);

    FrameCompressor compressor(95);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(
        compressor.Compress({RawPictureFormat::Yuyv, w, h, size_t(w) * 2, yuyv.data()}, jpeg));
    cv::Mat decoded = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    ASSERT_EQ(decoded.size(), cv::Size(w, h));
    // JPEG loses detail, so the pictures are compared by their mean difference per channel value.
    // For 96 x 64 x 3 = 18432 values, the summed difference must stay below 46080.
    EXPECT_LT(cv::norm(decoded, expected, cv::NORM_L1) / decoded.total() / 3, 2.5);

    ASSERT_TRUE(
        compressor.Compress({RawPictureFormat::Bgr, w, h, expected.step, expected.data}, jpeg));
    decoded = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    ASSERT_EQ(decoded.size(), cv::Size(w, h));
    EXPECT_LT(cv::norm(decoded, expected, cv::NORM_L1) / decoded.total() / 3, 2.5);

    // Malformed frames are refused, never read past their end.
    EXPECT_FALSE(compressor.Compress({RawPictureFormat::Yuyv, 95, h, 190, yuyv.data()}, jpeg));
    // A row of 96 YUYV pixels takes 192 bytes, so a stride of 100 cannot hold it. The call above
    // is refused for another reason: its stride fits, but 95 pixels do not form pairs.
    EXPECT_FALSE(compressor.Compress({RawPictureFormat::Yuyv, w, h, 100, yuyv.data()}, jpeg));
    // The stride of 0 agrees with the width of 0, so it is the empty size that has to be refused.
    EXPECT_FALSE(compressor.Compress({RawPictureFormat::Bgr, 0, h, 0, yuyv.data()}, jpeg));
    // Size and stride are right here, which leaves the null pointer as the one reason to refuse.
    EXPECT_FALSE(compressor.Compress({RawPictureFormat::Bgr, w, h, size_t(w) * 3, nullptr}, jpeg));
}

// --- The recorder --------------------------------------------------------

TEST(FrameRecorder, MuxesThePicturesUnchangedWithTheirOwnTimeStamps) {
    TempFolder folder;
    // The folder and the watch are declared before the recorder and so destroyed after it: while
    // the recorder shuts down, its files and the receiver of its callback still exist.
    EndWatch watch;
    auto recorder = FrameRecorder::Start(OptionsFor(folder.Path()), watch.Callback());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->Path(), folder.File("clip.mkv"));

    // Uneven arrival times, as a camera over a radio link delivers them.
    const int offsets[] = {0, 38, 81, 120, 167, 199, 240, 305, 321, 360, 404, 440};
    // The bytes offered are kept so that they can be compared with what the file gives back. Equal
    // bytes rule out decoding and compressing again on the way.
    std::vector<std::vector<uint8_t>> sent;
    const auto t0 = RecordingClock::now();
    for (int i = 0; i < 12; ++i) {
        sent.push_back(CameraJpeg(320, 240, i));
        // Arrival times are passed in rather than measured, so the twelve pictures can be offered
        // without waiting between them.
        ASSERT_EQ(recorder->OfferJpeg(sent.back().data(), sent.back().size(),
                                      t0 + std::chrono::milliseconds(offsets[i])),
                  OfferOutcome::Queued);
    }
    // Everything below relies on Stop() having written out the queue and closed the file by the
    // time it returns.
    EXPECT_EQ(recorder->Stop(), RecordingEnd::Stopped);
    ASSERT_TRUE(watch.Ended());
    EXPECT_EQ(watch.future.get().second.written, 12u);
    EXPECT_EQ(recorder->OfferJpeg(sent[0].data(), sent[0].size(), t0 + 1s), OfferOutcome::Ended);

    auto reader = RecordingReader::Open(recorder->Path());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Width(), 320);
    EXPECT_EQ(reader->Height(), 240);
    EXPECT_FALSE(reader->HalfTurn());
    // The length is optional, so its presence has to be asserted before the next line dereferences
    // it.
    ASSERT_TRUE(reader->DurationMs()) << "a closed recording states its length";
    // The last picture starts at 440 ms. The tolerance accepts a length that ends there as well as
    // one that adds 40 ms for showing that picture, with 1 ms left for rounding.
    EXPECT_NEAR(double(*reader->DurationMs()), 440.0, 41.0);
    for (int i = 0; i < 12; ++i) {
        auto picture = reader->Next();
        ASSERT_TRUE(picture) << i;
        EXPECT_EQ(picture->timestampMs, offsets[i]) << i;
        EXPECT_TRUE(picture->jpeg == sent[i]) << "picture " << i << " changed";
    }
    EXPECT_FALSE(reader->Next());
}

TEST(FrameRecorder, TimeStampsOnlyGoForward) {
    TempFolder folder;
    auto recorder = FrameRecorder::Start(OptionsFor(folder.Path()), nullptr);
    ASSERT_TRUE(recorder);
    const std::vector<uint8_t> jpeg = CameraJpeg(160, 120, 1);
    const auto t0 = RecordingClock::now();
    // Two pictures of one millisecond, and one that arrived "earlier".
    for (const auto at : {0ms, 0ms, 40ms, 30ms, 80ms})
        ASSERT_EQ(recorder->OfferJpeg(jpeg.data(), jpeg.size(), t0 + at), OfferOutcome::Queued);
    (void)recorder->Stop();
    std::vector<int64_t> stamps;
    for (const RecordedPicture& p : ReadAllPictures(recorder->Path()))
        stamps.push_back(p.timestampMs);
    // A stamp that is not later than the one before becomes that one plus 1 ms: the second 0 turns
    // into 1, and 30 after 40 turns into 41. 80 is later already and stays. No picture is dropped
    // for its time.
    EXPECT_EQ(stamps, (std::vector<int64_t>{0, 1, 40, 41, 80}));
}

TEST(FrameRecorder, NeverReplacesAFileAndRemovesAnEmptyRecording) {
    TempFolder folder;
    std::ofstream(folder.File("clip.mkv")) << "an earlier recording";
    auto recorder = FrameRecorder::Start(OptionsFor(folder.Path()), nullptr);
    ASSERT_TRUE(recorder);
    // The number goes before the extension and starts at 2.
    EXPECT_EQ(recorder->Path(), folder.File("clip-2.mkv"));
    const std::vector<uint8_t> jpeg = CameraJpeg(160, 120, 1);
    ASSERT_EQ(recorder->OfferJpeg(jpeg.data(), jpeg.size(), RecordingClock::now()),
              OfferOutcome::Queued);
    (void)recorder->Stop();
    EXPECT_EQ(ReadFile(folder.File("clip.mkv")), "an earlier recording");
    EXPECT_EQ(ReadAllPictures(folder.File("clip-2.mkv")).size(), 1u);

    // A recording that got no picture leaves no file behind.
    auto empty = FrameRecorder::Start(OptionsFor(folder.Path()), nullptr);
    ASSERT_TRUE(empty);
    // The name is settled at the start, when clip.mkv and clip-2.mkv are both taken, although this
    // file is gone again after Stop().
    EXPECT_EQ(empty->Path(), folder.File("clip-3.mkv"));
    EXPECT_EQ(empty->Stop(), RecordingEnd::Stopped);
    // In byte order '-' comes before '.', so clip-2.mkv stands ahead of clip.mkv.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"clip-2.mkv", "clip.mkv"}));
}

TEST(FrameRecorder, RefusesAFolderItCannotWriteAndAnImpossibleTimeLapse) {
    RecordingStartFailure failure{};
    EXPECT_FALSE(FrameRecorder::Start(OptionsFor("/nonexistent/customer"), nullptr, &failure));
    EXPECT_EQ(failure, RecordingStartFailure::FolderNotWritable);

    TempFolder folder;
    RecordingOptions options = OptionsFor(folder.Path());
    // 100 ms is below the shortest interval of one second, while the count of 10 does give an end,
    // so the interval is what makes the plan invalid.
    options.timeLapse = TimeLapsePlan{100ms, 10, 0ms};
    EXPECT_FALSE(FrameRecorder::Start(options, nullptr, &failure));
    EXPECT_EQ(failure, RecordingStartFailure::InvalidTimeLapse);
    // A refused start must leave nothing in the folder, not even an empty file.
    EXPECT_TRUE(folder.Files().empty());
}

// The limits of Setup.ini end a recording cleanly: the file is closed with
// its index and stays within the limit.
TEST(FrameRecorder, SizeAndDurationLimitsEndTheRecordingCleanly) {
    // Each case sets one limit and leaves the other at 0, which stands for no limit, so the
    // expected end can have one cause.
    struct Case {
        RecordingLimits limits;
        RecordingEnd expected;
    } cases[] = {
        {{1u << 20, 0}, RecordingEnd::SizeLimit},
        {{0, 2000}, RecordingEnd::DurationLimit},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        RecordingOptions options = OptionsFor(folder.Path());
        options.limits = c.limits;
        EndWatch watch;
        auto recorder = FrameRecorder::Start(options, watch.Callback());
        ASSERT_TRUE(recorder);
        const auto t0 = RecordingClock::now();
        int queued = 0;
        // 40 ms apart, about 25 KB each: the size limit comes after about
        // 30 pictures, the duration limit after 51.
        for (int i = 0; i < 400; ++i) {
            // 400 pictures are 16 seconds and roughly 10 MB, well past either limit; the loop
            // normally leaves early, once an offer is answered with Ended.
            const std::vector<uint8_t> jpeg = CameraJpeg(640, 360, i, 90);
            const OfferOutcome outcome =
                recorder->OfferJpeg(jpeg.data(), jpeg.size(), t0 + i * 40ms);
            if (outcome == OfferOutcome::Ended)
                break;
            queued += outcome == OfferOutcome::Queued ? 1 : 0;
        }
        ASSERT_TRUE(watch.Ended()) << "the limit ends the recording by itself";
        const auto [end, status] = watch.future.get();
        EXPECT_EQ(end, c.expected);
        // At least one picture was accepted into the queue but not written: the one that would
        // have gone over the limit.
        EXPECT_LT(status.written, uint64_t(queued));
        const auto summary = SummarizeRecording(recorder->Path());
        ASSERT_TRUE(summary);
        EXPECT_EQ(uint64_t(summary->pictures), status.written);
        if (c.limits.maxBytes) {
            // The size is that of the closed file, so what is written on closing, the index
            // included, has to fit within the limit too.
            EXPECT_LE(FileSize(recorder->Path()), c.limits.maxBytes);
        }
        if (c.limits.maxDurationMs) {
            EXPECT_LE(summary->lastMs, c.limits.maxDurationMs);
            // Pictures at 0, 40, ... 2000 ms make 2000 / 40 + 1 = 51. The one at exactly the limit
            // still belongs to the recording; the one at 2040 ms ends it.
            EXPECT_EQ(summary->pictures, 51);
        }
        auto reader = RecordingReader::Open(recorder->Path());
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->DurationMs()) << "closed with its index";
        EXPECT_TRUE(EveryPictureDecodes(recorder->Path()));
    }
}

TEST(FrameRecorder, ACameraThatChangesItsPictureSizeEndsTheRecording) {
    TempFolder folder;
    EndWatch watch;
    auto recorder = FrameRecorder::Start(OptionsFor(folder.Path()), watch.Callback());
    ASSERT_TRUE(recorder);
    const auto t0 = RecordingClock::now();
    const std::vector<uint8_t> small = CameraJpeg(320, 240, 1), large = CameraJpeg(640, 480, 2);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(recorder->OfferJpeg(small.data(), small.size(), t0 + i * 40ms),
                  OfferOutcome::Queued);
    // The offer itself is accepted; the new size is reported later through the callback, not by
    // the outcome of this call.
    ASSERT_EQ(recorder->OfferJpeg(large.data(), large.size(), t0 + 400ms), OfferOutcome::Queued);
    ASSERT_TRUE(watch.Ended());
    EXPECT_EQ(watch.future.get().first, RecordingEnd::PictureSizeChanged);
    // The ten small pictures stay in the file and the large one is left out.
    EXPECT_EQ(ReadAllPictures(recorder->Path()).size(), 10u);
    // Stop() on a recording that has already ended gives the reason it ended for, not Stopped.
    EXPECT_EQ(recorder->Stop(), RecordingEnd::PictureSizeChanged);
}

TEST(FrameRecorder, RawFramesAreCompressedOnceAndTheHalfTurnIsMarked) {
    TempFolder folder;
    RecordingOptions options = OptionsFor(folder.Path());
    options.halfTurn = true;
    auto recorder = FrameRecorder::Start(options, nullptr);
    ASSERT_TRUE(recorder);
    const int w = 320, h = 240;
    const auto t0 = RecordingClock::now();
    for (int i = 0; i < 5; ++i) {
        // The frame is destroyed at the end of each pass, so OfferRaw() must not keep the pointer
        // it is given beyond the call.
        const std::vector<uint8_t> yuyv = YuyvFrame(w, h, i);
        ASSERT_EQ(recorder->OfferRaw({RawPictureFormat::Yuyv, w, h, size_t(w) * 2, yuyv.data()},
                                     t0 + i * 40ms),
                  OfferOutcome::Queued);
    }
    EXPECT_EQ(recorder->Stop(), RecordingEnd::Stopped);
    auto reader = RecordingReader::Open(recorder->Path());
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->HalfTurn());
    EXPECT_EQ(ReadAllPictures(recorder->Path()).size(), 5u);
    EXPECT_TRUE(EveryPictureDecodes(recorder->Path()));
}

TEST(FrameRecorder, ATimeLapseTakesOnePictureAnIntervalAndEndsByItself) {
    TempFolder folder;
    RecordingOptions options = OptionsFor(folder.Path(), "lapse");
    options.timeLapse = TimeLapsePlan{1000ms, 10, 0ms};
    EndWatch watch;
    auto recorder = FrameRecorder::Start(options, watch.Callback());
    ASSERT_TRUE(recorder);
    // Twelve seconds of a 25-a-second camera, offered at once with their
    // arrival times.
    std::vector<std::vector<uint8_t>> taken;
    for (int i = 0; i < 300; ++i) {
        const std::vector<uint8_t> jpeg = CameraJpeg(320, 240, i);
        // Times count from the recorder's own start, so the frames with i = 0, 25, 50 ... 225 fall
        // exactly on the one-second grid.
        const OfferOutcome outcome =
            recorder->OfferJpeg(jpeg.data(), jpeg.size(), recorder->StartedAt() + i * 40ms);
        if (outcome == OfferOutcome::Queued) {
            taken.push_back(jpeg);
        } else {
            // Frames between two due times are NotDue. After the tenth picture either answer is
            // accepted, but a full queue is not, as it would cost a picture of the plan.
            ASSERT_TRUE(outcome == OfferOutcome::NotDue || outcome == OfferOutcome::Ended) << i;
        }
    }
    ASSERT_TRUE(watch.Ended());
    EXPECT_EQ(watch.future.get().first, RecordingEnd::TimeLapseComplete);
    ASSERT_EQ(taken.size(), 10u);
    const std::vector<RecordedPicture> pictures = ReadAllPictures(recorder->Path());
    ASSERT_EQ(pictures.size(), 10u);
    for (size_t k = 0; k < pictures.size(); ++k) {
        // The stamps are those of playback, not of arrival: pictures taken a second apart are
        // stored 40 ms apart.
        EXPECT_EQ(pictures[k].timestampMs, int64_t(k) * 40) << "played at 25 a second";
        EXPECT_TRUE(pictures[k].jpeg == taken[k]) << k;
    }
}

// The queue is bounded: a writer that falls behind costs pictures, counted,
// never a wait on the camera thread.
TEST(FrameRecorder, AFullQueueDropsAndCountsPictures) {
    TempFolder folder;
    auto recorder = FrameRecorder::Start(OptionsFor(folder.Path()), nullptr);
    ASSERT_TRUE(recorder);
    // Full-size raw frames are compressed on the writer thread, far slower
    // than they can be offered.
    const int w = 1920, h = 1080;
    const std::vector<uint8_t> yuyv = YuyvFrame(w, h, 3);
    int queued = 0, full = 0;
    const auto t0 = RecordingClock::now();
    // The loop ends at the first refusal, so `full` is at most 1; 5000 is a ceiling that keeps the
    // test from running on if the queue never fills.
    for (int i = 0; i < 5000 && full == 0; ++i) {
        switch (recorder->OfferRaw({RawPictureFormat::Yuyv, w, h, size_t(w) * 2, yuyv.data()},
                                   t0 + i * 40ms)) {
        case OfferOutcome::Queued:
            ++queued;
            break;
        case OfferOutcome::QueueFull:
            ++full;
            break;
        default:
            FAIL() << "offer " << i;
        }
    }
    ASSERT_EQ(full, 1) << "the queue never filled";
    // One frame is 1920 x 1080 x 2 = 4147200 bytes, and the quotient is the number of whole frames
    // that fit into the queue. More may have been accepted, since the writer takes frames out
    // meanwhile.
    EXPECT_GE(size_t(queued), kQueuedBytes / (size_t(w) * h * 2))
        << "nothing is dropped before the queue is full";
    EXPECT_EQ(recorder->Stop(), RecordingEnd::Stopped);
    const RecordingStatus status = recorder->Status();
    // Stop() drops nothing that was accepted: the frames still waiting are compressed and written
    // before it returns.
    EXPECT_EQ(status.written, uint64_t(queued)) << "what was queued is written";
    EXPECT_EQ(status.dropped, uint64_t(full));
    EXPECT_EQ(ReadAllPictures(recorder->Path()).size(), size_t(queued));
}

// A file system that refuses more bytes (here the file size limit of the
// process, which makes write() fail with EFBIG as a full disk fails with
// ENOSPC): the recording ends as "disk full" and the file keeps every
// complete cluster, playable. In a child process, whose limit ends with it.
TEST(FrameRecorder, AFullFileSystemEndsTheRecordingWithAPlayableFile) {
    TempFolder folder;
    constexpr rlim_t kLimit = 2 * 1024 * 1024;
    // Made before the fork: the child uses nothing but the recorder.
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 60; ++i)
        pictures.push_back(CameraJpeg(640, 360, i, 90));
    int pipeFds[2];
    // The child's memory is separate after the fork, so the number of pictures it wrote comes back
    // through this pipe and the way it ended through its exit code.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ has to be ignored before the limit is met: its default action would kill the
        // child instead of letting write() fail with EFBIG.
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EndWatch watch;
        auto recorder = FrameRecorder::Start(OptionsFor(folder.Path()), watch.Callback());
        // The exit codes tell the failures apart: 20 for no recorder, 21 for no reported end, 30
        // and up for another end than DiskFull. _exit() runs no destructors, so the child's copy
        // of `folder` does not act on files the parent still has to read.
        if (!recorder)
            ::_exit(20);
        const auto t0 = RecordingClock::now();
        for (int i = 0; i < 2000; ++i) {
            // The 60 prepared pictures are used in turn while the time stamps go on rising, so the
            // recording can outgrow the limit without new pictures being made in the child.
            const std::vector<uint8_t>& jpeg = pictures[size_t(i) % pictures.size()];
            if (recorder->OfferJpeg(jpeg.data(), jpeg.size(), t0 + i * 40ms) == OfferOutcome::Ended)
                break;
            std::this_thread::sleep_for(2ms); // leave the writer its pace
        }
        if (!watch.Ended())
            ::_exit(21);
        const auto [end, status] = watch.future.get();
        const std::string report = std::to_string(status.written) + "\n";
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(end == RecordingEnd::DiskFull ? 0 : 30 + int(end));
    }
    ::close(pipeFds[1]);
    char buffer[32] = {};
    // The parent has closed its own writing end, so a child that exits without a report makes
    // read() return 0 instead of blocking. One byte of the zeroed buffer is left over, which
    // terminates the text.
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the recording did not end as disk full";
    // Checked before std::stoull(), which throws on an empty text.
    ASSERT_GT(got, 0);
    const uint64_t written = std::stoull(buffer);

    const std::string path = folder.File("clip.mkv");
    EXPECT_LE(FileSize(path), kLimit);
    EXPECT_GT(written, 5u);
    const auto summary = SummarizeRecording(path);
    ASSERT_TRUE(summary);
    // The count comes from the child's status and the pictures from the file, so a picture lost in
    // an incomplete cluster must not have been counted as written.
    EXPECT_EQ(uint64_t(summary->pictures), written) << "the file holds what it said it kept";
    EXPECT_TRUE(summary->increasing);
    EXPECT_TRUE(EveryPictureDecodes(path));
}
