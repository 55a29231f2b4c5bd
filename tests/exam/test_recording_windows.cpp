// The windows of recordings without a camera: recordings made here with
// the recorder itself, then the gallery's entry and thumbnail (and what it
// skips), the player's stepping, playing, keys and snapshot, the
// time-lapse box, the live recording's own rules, and the words shown.
#include "capture/recording/FrameRecorder.h"
#include "capture/recording/RecordingPlayback.h"
#include "exam/Gallery.h"
#include "exam/LiveRecording.h"
#include "exam/RecordedPictures.h"
#include "exam/RecordingTexts.h"
#include "exam/Snapshot.h"
#include "exam/TimeLapseDlg.h"
#include "exam/VideoPlayerDlg.h"
#include "platform/Paths.h"
#include "platform/PictureDecode.h"
#include "shell/Language.h"
#include "skin/GdipButton.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <fstream>

using namespace std::chrono_literals;

namespace {

constexpr int kPictures = 30;
constexpr int64_t kPeriodMs = 40;

// Picture i of a recording: one colour each, told apart by its mean.
cv::Scalar ColourOf(int i) {
    return cv::Scalar(20 + 7 * i, 230 - 6 * i, (60 + 37 * i) % 256);
}

cv::Mat ColourPicture(int i) {
    return cv::Mat(240, 320, CV_8UC3, ColourOf(i));
}

std::vector<uint8_t> Jpeg(const cv::Mat& picture) {
    std::vector<uint8_t> jpeg;
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 92});
    return jpeg;
}

// Records `pictures` into `folder` as "<stem>.mkv", one every 40 ms; the
// file's path.
std::string Record(const std::string& folder, const std::string& stem,
                   const std::vector<cv::Mat>& pictures, bool halfTurn = false) {
    capture::RecordingOptions options;
    options.folder = folder;
    options.stem = stem;
    options.halfTurn = halfTurn;
    auto recorder = capture::FrameRecorder::Start(options, nullptr);
    EXPECT_TRUE(recorder);
    if (!recorder)
        return {};
    const auto t0 = capture::RecordingClock::now();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::vector<uint8_t> jpeg = Jpeg(pictures[i]);
        EXPECT_EQ(recorder->OfferJpeg(jpeg.data(), jpeg.size(),
                                      t0 + std::chrono::milliseconds(kPeriodMs * int64_t(i))),
                  capture::OfferOutcome::Queued);
    }
    EXPECT_EQ(recorder->Stop(), capture::RecordingEnd::Stopped);
    return recorder->Path();
}

std::vector<cv::Mat> ColourPictures() {
    std::vector<cv::Mat> pictures;
    for (int i = 0; i < kPictures; ++i)
        pictures.push_back(ColourPicture(i));
    return pictures;
}

class RecordingWindowsTest : public DataFolderTest {
protected:
    std::string Folder() { return data_.File("clips"); }
    void SetUp() override { ASSERT_TRUE(platform::MakeDirectories(Folder())); }
    ModalDriver boxes_;
};

cv::Scalar PixelOf(const QImage& image, double x, double y) {
    const QColor c = image.pixelColor(int(x * image.width()), int(y * image.height()));
    return cv::Scalar(c.blue(), c.green(), c.red());
}

} // namespace

// --- the gallery -------------------------------------------------------

// A recording's entry shows its first picture with the film mark: the
// sprocket bands along the top and bottom and the play button in the
// middle; it is told apart from pictures and keeps its path.
TEST_F(RecordingWindowsTest, TheGalleryShowsARecordingsFirstPictureWithAFilmMark) {
    auto w = OpenExamWindow();
    CExamGallery* gallery = w->Gallery();
    const std::string path =
        Record(Folder(), "2027-01-04 11-47-43", {QuarterPicture(320, 240), ColourPicture(1)});
    ASSERT_TRUE(gallery->AddRecording(path));
    ASSERT_EQ(gallery->Count(), 1);
    EXPECT_TRUE(gallery->IsRecordingAt(0));
    EXPECT_EQ(gallery->PathAt(0), path);
    EXPECT_EQ(gallery->item(0)->text(), QStringLiteral("2027-01-04 11:47:43"));

    const QImage icon = gallery->item(0)
                            ->icon()
                            .pixmap(gallery->ThumbnailSize())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(icon.size(), gallery->ThumbnailSize());
    // The first picture's quarters, where the mark leaves them.
    const cv::Mat sent = QuarterPicture(320, 240);
    EXPECT_TRUE(Near(PixelOf(icon, 0.1, 0.3), MeanOf(sent, 0.05, 0.25, 0.15, 0.35), 30));
    EXPECT_TRUE(Near(PixelOf(icon, 0.9, 0.3), MeanOf(sent, 0.85, 0.25, 0.95, 0.35), 30));
    EXPECT_TRUE(Near(PixelOf(icon, 0.1, 0.7), MeanOf(sent, 0.05, 0.65, 0.15, 0.75), 30));
    // The mark: the play triangle white in the middle; the bands dark
    // between their holes, over a bright picture.
    EXPECT_TRUE(Near(PixelOf(icon, 0.5, 0.5), cv::Scalar(255, 255, 255), 10));
    int dark = 0;
    for (int x = 0; x < icon.width(); ++x)
        dark += qGray(icon.pixel(x, 0)) < 60 ? 1 : 0;
    EXPECT_GT(dark, icon.width() / 3) << "the top band";

    // A picture added after it is a picture.
    const std::string still = data_.File("clips/still.jpg");
    cv::imwrite(still, ColourPicture(3));
    ASSERT_TRUE(gallery->AddThumbnail(still));
    EXPECT_FALSE(gallery->IsRecordingAt(1));
    EXPECT_FALSE(gallery->IsRecordingAt(2));
    EXPECT_FALSE(gallery->IsRecordingAt(-1));
}

// What is no recording to show is left out: a missing file, an empty one
// (a recording killed before its first picture), one that is not Matroska,
// one whose first picture does not decode.
TEST_F(RecordingWindowsTest, TheGallerySkipsEmptyAndUnreadableRecordings) {
    auto w = OpenExamWindow();
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = data_.File("clips/" + name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const std::string cases[] = {
        data_.File("clips/missing.mkv"), write("empty.mkv", ""),
        write("text.mkv", "not a recording at all"),
        write("cut.mkv", std::string("\x1a\x45\xdf\xa3", 4)), // a Matroska start, no more
    };
    for (const std::string& path : cases)
        EXPECT_FALSE(w->Gallery()->AddRecording(path)) << path;
    EXPECT_EQ(w->Gallery()->Count(), 0);
    EXPECT_FALSE(exam::ReadRecordingPreview(cases[1]));
}

// The HTTP camera's pictures are recorded as they came, upside down, with
// the file's tag; what the gallery, the still and the player show is
// upright.
TEST_F(RecordingWindowsTest, AHalfTurnedRecordingIsShownUpright) {
    cv::Mat upsideDown;
    cv::flip(QuarterPicture(320, 240), upsideDown, -1);
    const std::string path = Record(Folder(), "turned", {upsideDown, upsideDown}, true);
    const auto preview = exam::ReadRecordingPreview(path);
    ASSERT_TRUE(preview);
    const cv::Mat upright = QuarterPicture(320, 240);
    EXPECT_TRUE(Near(MeanOf(preview->first, 0.05, 0.05, 0.45, 0.45),
                     MeanOf(upright, 0.05, 0.05, 0.45, 0.45), 8));
    CVideoPlayerDlg player(path, Folder());
    ASSERT_TRUE(player.Opened());
    EXPECT_TRUE(Near(MeanOf(player.Picture(), 0.05, 0.05, 0.45, 0.45),
                     MeanOf(upright, 0.05, 0.05, 0.45, 0.45), 8));
}

// A click on a recording shows its first picture, still, without making
// it the picture the tools work on; a double click opens the player.
TEST_F(RecordingWindowsTest, AClickShowsTheFirstPictureADoubleClickPlays) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    const std::string path = Record(Folder(), "clip", ColourPictures());
    ASSERT_TRUE(w->Gallery()->AddRecording(path));
    ASSERT_TRUE(w->OnGalleryClick(0));
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_TRUE(Near(cv::mean(w->Frame().picture), ColourOf(0), 4));
    EXPECT_TRUE(w->Session().SelectedPicture().empty());

    int played = 0;
    WhenModal<CVideoPlayerDlg>(boxes_, [&](CVideoPlayerDlg* player) {
        played = int(player->Count());
        player->reject();
    });
    w->OnGalleryDoubleClick(0);
    EXPECT_EQ(played, kPictures);
}

// --- the player ----------------------------------------------------------

// Every picture forward and back, each the one recorded; the slider and
// the labels follow; the slider moved goes to its time.
TEST_F(RecordingWindowsTest, ThePlayerStepsThroughEveryPictureAndFollowsItsSlider) {
    const std::string path = Record(Folder(), "clip", ColourPictures());
    CVideoPlayerDlg player(path, Folder());
    ASSERT_TRUE(player.Opened());
    player.show();
    EXPECT_EQ(player.Count(), kPictures);
    EXPECT_EQ(player.Index(), 0);
    EXPECT_FALSE(player.StepBack()) << "nothing before the first";
    EXPECT_EQ(player.Position()->maximum(), (kPictures - 1) * kPeriodMs);
    for (int i = 1; i < kPictures; ++i) {
        ASSERT_TRUE(player.StepForward()) << i;
        EXPECT_EQ(player.Index(), i);
        EXPECT_EQ(player.TimestampMs(), i * kPeriodMs);
        EXPECT_EQ(player.Position()->value(), i * kPeriodMs);
        EXPECT_TRUE(Near(cv::mean(player.Picture()), ColourOf(i), 4)) << i;
    }
    EXPECT_FALSE(player.StepForward()) << "nothing after the last";
    for (int i = kPictures - 2; i >= 0; --i) {
        ASSERT_TRUE(player.StepBack()) << i;
        EXPECT_TRUE(Near(cv::mean(player.Picture()), ColourOf(i), 4)) << i;
    }
    // The slider goes to the last picture at or before its time.
    player.Position()->setValue(20 * kPeriodMs + 25);
    EXPECT_EQ(player.Index(), 20);
    EXPECT_TRUE(Near(cv::mean(player.Picture()), ColourOf(20), 4));
    EXPECT_EQ(player.CountLabel()->text(), GetLangText("IDS_PLAYER_PICTURE").arg(21).arg(30));
    EXPECT_EQ(player.TimeLabel()->text(), QStringLiteral("00:00.8 / 00:01.2"));
    player.SeekTo(3 * kPeriodMs);
    EXPECT_EQ(player.Index(), 3);
    EXPECT_EQ(player.Position()->value(), 3 * kPeriodMs);
}

// The total is the recording's length, the last picture shown for its
// time: 30 pictures 40 ms apart last 1.2 s, and a time-lapse of ten
// pictures lasts what the time-lapse box promised ("played back in 0.4 s"),
// not the last picture's time stamp (0.36 s).
TEST_F(RecordingWindowsTest, ThePlayersTotalIsTheRecordingsLength) {
    capture::RecordingOptions lapse;
    lapse.folder = Folder();
    lapse.stem = "lapse";
    lapse.timeLapse = capture::TimeLapsePlan{1s, 10, 0ms};
    auto recorder = capture::FrameRecorder::Start(lapse, nullptr);
    ASSERT_TRUE(recorder);
    const auto t0 = capture::RecordingClock::now();
    for (int i = 0; i < 10; ++i) {
        const std::vector<uint8_t> jpeg = Jpeg(ColourPicture(i));
        (void)recorder->OfferJpeg(jpeg.data(), jpeg.size(), t0 + std::chrono::seconds(i));
    }
    (void)recorder->Stop();
    const struct {
        std::string path;
        int64_t pictures;
        int64_t lengthMs;
        QString total;
    } cases[] = {
        {Record(Folder(), "clip", ColourPictures()), kPictures, kPictures * kPeriodMs, "00:01.2"},
        {recorder->Path(), 10, 10 * 1000 / capture::kTimeLapseFramesPerSecond, "00:00.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CVideoPlayerDlg player(c.path, Folder());
        ASSERT_TRUE(player.Opened());
        ASSERT_EQ(player.Count(), c.pictures);
        EXPECT_EQ(player.TimeLabel()->text().toStdString(), "00:00.0 / " + c.total.toStdString());
        player.SeekTo((c.pictures - 1) * c.lengthMs / c.pictures);
        EXPECT_EQ(player.Index(), c.pictures - 1);
        EXPECT_TRUE(player.TimeLabel()->text().endsWith(QStringLiteral(" / ") + c.total));
        auto playback = capture::RecordingPlayback::Open(c.path);
        ASSERT_TRUE(playback);
        EXPECT_EQ(playback->LengthMs(), c.lengthMs);
    }
}

// Play runs to the last picture at the recording's pace and stops there;
// Space plays (from the start again) and pauses, the arrows step, Escape
// closes.
TEST_F(RecordingWindowsTest, ThePlayerPlaysToTheEndAndAnswersItsKeys) {
    const std::string path = Record(Folder(), "clip", ColourPictures());
    CVideoPlayerDlg player(path, Folder());
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    CGdipButton* play = player.Button(CVideoPlayerDlg::IDC_PLAYER_PLAY);
    EXPECT_EQ(play->text(), GetLangText("IDS_PLAYER_PLAY"));
    play->click();
    EXPECT_TRUE(player.Playing());
    EXPECT_TRUE(play->ToggleState());
    EXPECT_EQ(play->text(), GetLangText("IDS_PLAYER_PAUSE"));
    ASSERT_TRUE(WaitFor([&] { return !player.Playing(); }, 10000));
    EXPECT_EQ(player.Index(), kPictures - 1);
    EXPECT_FALSE(play->ToggleState());

    QTest::keyClick(&player, Qt::Key_Space);
    EXPECT_TRUE(player.Playing());
    EXPECT_LE(player.Index(), 1) << "from the start again";
    QTest::keyClick(&player, Qt::Key_Space);
    EXPECT_FALSE(player.Playing());
    player.SeekTo(10 * kPeriodMs);
    const int64_t at = player.Index();
    ASSERT_EQ(at, 10);
    QTest::keyClick(&player, Qt::Key_Right);
    EXPECT_EQ(player.Index(), at + 1);
    QTest::keyClick(&player, Qt::Key_Left);
    QTest::keyClick(&player, Qt::Key_Left);
    EXPECT_EQ(player.Index(), at - 1);
    player.Button(CVideoPlayerDlg::IDC_PLAYER_FORWARD)->click();
    EXPECT_EQ(player.Index(), at);
    player.Button(CVideoPlayerDlg::IDC_PLAYER_BACK)->click();
    EXPECT_EQ(player.Index(), at - 1);

    QTest::keyClick(&player, Qt::Key_Escape);
    EXPECT_FALSE(player.isVisible());
    EXPECT_EQ(player.result(), QDialog::Rejected);
}

// A snapshot from the player is a live snapshot: the picture shown,
// written into the customer's folder under a snapshot's name, then in the
// gallery and the session as the picture the tools work on.
TEST_F(RecordingWindowsTest, APlayerSnapshotIsWrittenAsALiveSnapshot) {
    auto w = OpenExamWindow();
    const std::string path = Record(w->Session().CustomerFolder(), "clip", ColourPictures());
    ASSERT_TRUE(w->Gallery()->AddRecording(path));
    QSignalSpy taken(w.get(), &CVelarixDlg::snapshotTaken);
    WhenModal<CVideoPlayerDlg>(boxes_, [&](CVideoPlayerDlg* player) {
        player->SeekTo(12 * kPeriodMs);
        player->Button(CVideoPlayerDlg::IDC_PLAYER_SNAP)->click();
        player->reject();
    });
    w->OpenPlayer(0);
    ASSERT_EQ(w->Gallery()->Count(), 2);
    EXPECT_FALSE(w->Gallery()->IsRecordingAt(1));
    const std::string snapshot = w->Gallery()->PathAt(1);
    EXPECT_EQ(platform::ParentOf(snapshot), w->Session().CustomerFolder());
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}(-\\d+)?\\.jpg$"));
    EXPECT_TRUE(name.match(QString::fromStdString(platform::FileNameOf(snapshot))).hasMatch())
        << snapshot;
    EXPECT_EQ(w->Session().SelectedPicture(), snapshot);
    ASSERT_EQ(w->Session().Pictures().size(), 1u);
    EXPECT_EQ(taken.count(), 1);
    const cv::Mat saved = platform::ReadColorPicture(snapshot);
    ASSERT_EQ(saved.size(), cv::Size(320, 240));
    EXPECT_TRUE(Near(cv::mean(saved), ColourOf(12), 4));
    EXPECT_TRUE(boxes_.Tips().empty());
}

// A recording whose file went meanwhile is not played: the tip says so.
TEST_F(RecordingWindowsTest, ARecordingThatCannotBeReadIsNotPlayed) {
    auto w = OpenExamWindow();
    const std::string path = Record(Folder(), "clip", ColourPictures());
    ASSERT_TRUE(w->Gallery()->AddRecording(path));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    w->OpenPlayer(0);
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_PLAYER_UNREADABLE"));
}

// --- the time-lapse box --------------------------------------------------

// The box shows a plan in its own units and gives it back; Start only for
// a plan with an end; the interval stays within 1 s to 10 min.
TEST_F(RecordingWindowsTest, TheTimeLapseBoxShowsAndGivesItsPlan) {
    struct Case {
        capture::TimeLapsePlan plan;
        int interval, intervalUnit;
        bool byCount;
        bool byTime;
        int time, timeUnit;
    } cases[] = {
        {{10s, 30, 0ms}, 10, CTimeLapseDlg::kSeconds, true, false, 1, CTimeLapseDlg::kTimeMinutes},
        {{120s, 0, 2h}, 2, CTimeLapseDlg::kMinutes, false, true, 2, CTimeLapseDlg::kTimeHours},
        {{90s, 40, 45min},
         90,
         CTimeLapseDlg::kSeconds,
         true,
         true,
         45,
         CTimeLapseDlg::kTimeMinutes},
    };
    for (const Case& c : cases) {
        CTimeLapseDlg box(c.plan);
        EXPECT_EQ(box.Interval()->value(), c.interval);
        EXPECT_EQ(box.IntervalUnits()->currentIndex(), c.intervalUnit);
        EXPECT_EQ(box.ByCount()->isChecked(), c.byCount);
        EXPECT_EQ(box.ByTime()->isChecked(), c.byTime);
        if (c.byTime) {
            EXPECT_EQ(box.Time()->value(), c.time);
            EXPECT_EQ(box.TimeUnits()->currentIndex(), c.timeUnit);
        }
        const capture::TimeLapsePlan plan = box.Plan();
        EXPECT_EQ(plan.interval, c.plan.interval);
        EXPECT_EQ(plan.stopAfterPictures, c.plan.stopAfterPictures);
        EXPECT_EQ(plan.stopAfter, c.plan.stopAfter);
        EXPECT_TRUE(box.StartButton()->isEnabled());
    }

    CTimeLapseDlg box({1s, 3, 0ms});
    EXPECT_EQ(box.Summary(), GetLangText("IDS_TIMELAPSE_SUMMARY").arg(3).arg("00:02").arg("0.1"));
    box.ByCount()->setChecked(false);
    EXPECT_FALSE(box.StartButton()->isEnabled()) << "no end";
    EXPECT_EQ(box.Summary(), GetLangText("IDS_TIMELAPSE_NO_END"));
    box.StartButton()->click();
    EXPECT_NE(box.result(), QDialog::Accepted);
    box.ByTime()->setChecked(true);
    box.Time()->setValue(5);
    EXPECT_TRUE(box.StartButton()->isEnabled());
    EXPECT_EQ(box.Summary(),
              GetLangText("IDS_TIMELAPSE_SUMMARY").arg(300).arg("05:00").arg("12.0"));
    box.IntervalUnits()->setCurrentIndex(CTimeLapseDlg::kMinutes);
    EXPECT_EQ(box.Interval()->maximum(), 10);
    box.Interval()->setValue(99);
    EXPECT_EQ(box.Plan().interval, 600s) << "at most ten minutes";
    box.IntervalUnits()->setCurrentIndex(CTimeLapseDlg::kSeconds);
    box.Interval()->setValue(0);
    EXPECT_EQ(box.Plan().interval, 1s) << "at least a second";
}

// --- the live recording ------------------------------------------------------

// Pictures of another camera (turned otherwise) are not recorded; Stop
// tells the end once, and a second Stop finds nothing running.
TEST_F(RecordingWindowsTest, TheLiveRecordingKeepsToItsCameraAndEndsOnce) {
    exam::LiveRecording recording;
    QSignalSpy ended(&recording, &exam::LiveRecording::ended);
    exam::RecordingRequest request;
    request.folder = Folder();
    request.stem = "live";
    ASSERT_EQ(recording.Start(request), exam::RecordingStart::Started);
    EXPECT_EQ(recording.Start(request), exam::RecordingStart::AlreadyRunning);
    for (int i = 0; i < 5; ++i) {
        const std::vector<uint8_t> jpeg = Jpeg(ColourPicture(i));
        recording.OfferJpeg(jpeg.data(), jpeg.size(), false);
        recording.OfferJpeg(jpeg.data(), jpeg.size(), true); // another camera's
        std::this_thread::sleep_for(5ms);
    }
    const std::vector<uint8_t> yuyv(64 * 48 * 2, 128);
    recording.OfferYuyv(yuyv.data(), 64 * 2, 64, 48); // another size: ends it
    const std::optional<exam::EndedRecording> stopped = recording.Stop();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->status.written, 5u);
    EXPECT_EQ(stopped->end, capture::RecordingEnd::PictureSizeChanged);
    EXPECT_FALSE(recording.Stop());
    QApplication::processEvents(); // the writer's own news of the end comes too late
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(capture::SummarizeRecording(stopped->path)->pictures, 5);

    // A folder that cannot be written refuses the start.
    request.folder = data_.File("clips/missing/deeper");
    EXPECT_EQ(recording.Start(request), exam::RecordingStart::FolderNotWritable);
    EXPECT_FALSE(recording.Active());
}

// A recording that ends by itself (here its size limit) is finished on
// the user-interface thread: `ended` once, nothing running after.
TEST_F(RecordingWindowsTest, ARecordingThatEndsByItselfIsFinishedOnce) {
    exam::LiveRecording recording;
    QSignalSpy ended(&recording, &exam::LiveRecording::ended);
    exam::RecordingRequest request;
    request.folder = Folder();
    request.stem = "limited";
    request.limits.maxBytes = 600 * 1024; // the closing reserve and a few pictures
    ASSERT_EQ(recording.Start(request), exam::RecordingStart::Started);
    cv::Mat noisy(240, 320, CV_8UC3);
    for (int i = 0; i < 200 && recording.Active() && ended.count() == 0; ++i) {
        cv::randu(noisy, cv::Scalar::all(0), cv::Scalar::all(255));
        const std::vector<uint8_t> jpeg = Jpeg(noisy);
        recording.OfferJpeg(jpeg.data(), jpeg.size(), false);
        QApplication::processEvents();
    }
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }, 10000));
    EXPECT_FALSE(recording.Active());
    const auto result = ended.at(0).at(0).value<exam::EndedRecording>();
    EXPECT_EQ(result.end, capture::RecordingEnd::SizeLimit);
    EXPECT_GT(result.status.written, 0u);
    QApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
}

// --- the words ---------------------------------------------------------------

TEST_F(RecordingWindowsTest, TheIndicatorAndTheTipsSayWhatHappened) {
    EXPECT_EQ(exam::ClockText(0ms), "00:00");
    EXPECT_EQ(exam::ClockText(65s), "01:05");
    EXPECT_EQ(exam::ClockText(3723s), "1:02:03");
    EXPECT_EQ(exam::PlayTimeText(65'340), "01:05.3");
    EXPECT_EQ(exam::PlayTimeText(-5), "00:00.0");

    exam::RecordingProgress clip;
    clip.elapsed = 12'400ms;
    EXPECT_EQ(exam::RecordingIndicatorText(clip), "REC 00:12");
    exam::RecordingProgress lapse;
    lapse.timeLapse = capture::TimeLapsePlan{1s, 10, 0ms};
    lapse.status.written = 3;
    EXPECT_EQ(exam::RecordingIndicatorText(lapse), "Time-lapse 3 taken, 7 to go");
    lapse.timeLapse = capture::TimeLapsePlan{60s, 0, 5min};
    lapse.status.written = 6; // one more than the plan: none to go, not -1
    EXPECT_EQ(exam::RecordingIndicatorText(lapse), "Time-lapse 6 taken, 0 to go");

    using capture::RecordingEnd;
    struct Case {
        RecordingEnd end;
        bool kept;
        std::optional<QString> tip;
    } cases[] = {
        {RecordingEnd::Stopped, true, std::nullopt},
        {RecordingEnd::TimeLapseComplete, true, std::nullopt},
        {RecordingEnd::SizeLimit, true, GetLangText("IDS_REC_SIZE_LIMIT").arg(4000)},
        {RecordingEnd::DurationLimit, true, GetLangText("IDS_REC_TIME_LIMIT").arg(60)},
        {RecordingEnd::DiskFull, true, GetLangText("IDS_REC_DISK_FULL")},
        {RecordingEnd::DiskFull, false, GetLangText("IDS_REC_DISK_FULL_EMPTY")},
        {RecordingEnd::WriteFailed, true, GetLangText("IDS_REC_WRITE_FAILED")},
        {RecordingEnd::PictureSizeChanged, true, GetLangText("IDS_REC_SIZE_CHANGED")},
    };
    for (const Case& c : cases) {
        exam::EndedRecording ended;
        ended.end = c.end;
        ended.path = c.kept ? "/clip.mkv" : "";
        ended.limits = {4000ull * 1024 * 1024, 60 * 60000};
        EXPECT_EQ(exam::RecordingEndTip(ended), c.tip) << capture::RecordingEndName(c.end);
    }
    EXPECT_TRUE(GetLangText("IDS_REC_SIZE_LIMIT").arg(4000).contains("4000 MB"));
}
