// Recording from the examination window, end to end: the Wi-Fi camera
// simulator on loopback, StreamKit and RelayKit, the camera set offering
// every picture to the recording, the file in the customer's folder, the
// gallery and the session. A clip of exactly the pictures sent while it ran
// (with a snapshot taken meanwhile), a time-lapse started from its box, a
// full disk (the process's file size limit) and Setup.ini's size limit,
// each stopping with its tip and a playable file; a frozen view going live
// when a recording starts; leaving or destroying the window mid-clip.
#include "capture/CameraSettings.h"
#include "capture/recording/RecordingReader.h"
#include "capture/recording/RecordingSettings.h"
#include "exam/Gallery.h"
#include "exam/LiveView.h"
#include "exam/RecordingControls.h"
#include "exam/RecordingIndicator.h"
#include "exam/TimeLapseDlg.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "relaykit/RelayKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "tests/capture/RecordingTestSupport.h"
#include "tests/capture/SentFrames.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using capture::RecordingEnd;

class RecordingExamTest : public DataFolderTest {
protected:
    // Points the Wi-Fi camera at `address` and starts the simulator there.
    void StartCamera(const std::string& address, std::vector<std::string> options) {
        EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                             address));
        options.insert(options.begin(), {"--address", address});
        sim_ = std::make_unique<linktest::SimProcess>(options);
        ASSERT_TRUE(sim_->Started());
        ASSERT_TRUE(sim_->WaitForOutput("listening on", 20000)) << sim_->Errors();
    }

    // The examination window on the Wi-Fi camera, delivering.
    std::unique_ptr<CVelarixDlg> OpenDelivering() {
        exam::ExamWindowSetup setup = NoCameras();
        setup.bridge = &bridge_;
        auto w = OpenExamWindow(setup);
        EXPECT_TRUE(WaitFor(
            [&] {
                return w->LiveView()->isVisible() &&
                       cv::countNonZero(w->Frame().picture.reshape(1)) > 0;
            },
            10000));
        return w;
    }

    static uint64_t Written(CVelarixDlg& w) {
        const auto progress = w.Cameras().Recording().Progress();
        return progress ? progress->status.written : 0;
    }

    static bool Ended(CVelarixDlg& w) {
        return !w.Recording().Active() && w.Recording().LastEnded();
    }

    ModalDriver boxes_;
    CRelayKit bridge_;
    std::unique_ptr<linktest::SimProcess> sim_;
};

} // namespace

// The record button records what the camera sends from the press to the
// stop: the simulator sends 100 pictures (logging and dumping each), the
// button is pressed after the first twenty, and the file holds every one
// sent from then on to the last, in order, each the camera's own bytes. A
// snapshot taken meanwhile is a picture as ever.
TEST_F(RecordingExamTest, ARecordingHoldsEveryPictureSentWhileItRan) {
    recordingtest::TempFolder dumps;
    const std::string log = dumps.File("frames.log");
    ASSERT_NO_FATAL_FAILURE(
        StartCamera("127.0.6.41", {"--size", "640x480", "--frames", "100", "--linger", "1500",
                                   "--frame-log", log, "--dump-dir", dumps.Path()}));
    auto w = OpenDelivering();
    ASSERT_TRUE(WaitFor([&] { return w->Frame().tag >= 20; }, 10000));
    CGdipButton* record = w->Button(CVelarixDlg::IDC_RECORD);
    CGdipButton* timeLapse = w->Button(CVelarixDlg::IDC_TIME_LAPSE);
    record->click();
    ASSERT_TRUE(w->Recording().Active());
    EXPECT_TRUE(record->ToggleState());
    EXPECT_EQ(record->text(), GetLangText("IDS_RECORD_STOP"));
    EXPECT_EQ(timeLapse->MarkedState(), 2) << "the other kind is greyed";
    timeLapse->click(); // and does nothing meanwhile
    EXPECT_TRUE(w->Recording().Active());
    CRecordingIndicator* indicator = w->Recording().Indicator();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(indicator->Text().startsWith("REC 00:0")) << indicator->Text().toStdString();
    EXPECT_TRUE(w->LiveView()->geometry().contains(indicator->geometry()));

    ASSERT_TRUE(WaitFor([&] { return Written(*w) >= 30; }, 10000)) << Written(*w);
    w->OnSnap();
    ASSERT_EQ(w->Session().Pictures().size(), 1u);
    EXPECT_TRUE(w->Recording().Active()) << "a snapshot does not stop the recording";
    // The simulator ends after its last picture and the lingering time.
    ASSERT_NE(sim_->Wait(30000), -1) << sim_->Errors();
    record->click();

    ASSERT_FALSE(w->Recording().Active());
    EXPECT_FALSE(record->ToggleState());
    EXPECT_EQ(record->text(), GetLangText("IDS_RECORD"));
    EXPECT_EQ(timeLapse->MarkedState(), 0);
    EXPECT_FALSE(indicator->isVisible());
    const exam::EndedRecording& ended = *w->Recording().LastEnded();
    EXPECT_EQ(ended.end, RecordingEnd::Stopped);
    EXPECT_EQ(ended.status.dropped, 0u);
    EXPECT_EQ(platform::ParentOf(ended.path), w->Session().CustomerFolder());
    EXPECT_TRUE(boxes_.Tips().empty());

    const std::vector<std::vector<uint8_t>> sent = recordingtest::SentFrames(log, dumps.Path());
    ASSERT_EQ(sent.size(), 100u) << sim_->Errors();
    const std::vector<capture::RecordedPicture> pictures =
        recordingtest::ReadAllPictures(ended.path);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.size(), ended.status.written);
    // The first picture recorded is one sent after the first twenty ...
    const std::vector<uint8_t> first = recordingtest::ScanData(pictures[0].jpeg);
    size_t from = 0;
    while (from < sent.size() && recordingtest::ScanData(sent[from]) != first)
        ++from;
    ASSERT_LT(from, sent.size()) << "the first picture recorded is none the camera sent";
    EXPECT_GE(from, 20u);
    // ... and from there every one to the last, unchanged, in order.
    EXPECT_EQ(from + pictures.size(), sent.size())
        << pictures.size() << " pictures recorded from frame " << from + 1;
    for (size_t k = 0; k < pictures.size() && from + k < sent.size(); ++k) {
        EXPECT_TRUE(recordingtest::ScanData(pictures[k].jpeg) ==
                    recordingtest::ScanData(sent[from + k]))
            << "picture " << k << " is not frame " << from + k + 1;
        if (k > 0) {
            EXPECT_GT(pictures[k].timestampMs, pictures[k - 1].timestampMs) << k;
        }
    }
    EXPECT_NEAR(double(pictures.back().timestampMs), double(pictures.size() - 1) * 40, 400)
        << "the camera's own pace";
    std::printf("recorded %zu of the %zu pictures sent, from frame %zu to the last\n",
                pictures.size(), sent.size(), from + 1);

    // The gallery has the snapshot, then the recording; the session both.
    CExamGallery* gallery = w->Gallery();
    ASSERT_EQ(gallery->Count(), 2);
    EXPECT_FALSE(gallery->IsRecordingAt(0));
    EXPECT_TRUE(gallery->IsRecordingAt(1));
    EXPECT_EQ(gallery->PathAt(1), ended.path);
    ASSERT_EQ(w->Session().Recordings().size(), 1u);
    EXPECT_EQ(w->Session().Recordings()[0].path, ended.path);
    EXPECT_EQ(w->Session().Recordings()[0].pictures, int64_t(pictures.size()));
    EXPECT_FALSE(w->Session().Recordings()[0].timeLapse);
}

// The time-lapse button asks for its plan in the time-lapse box; the
// time-lapse then takes one picture a second, shows what it has taken and
// what is to come, and ends by itself with its three pictures.
TEST_F(RecordingExamTest, ATimeLapseFromItsBoxEndsByItselfWithItsPictures) {
    ASSERT_NO_FATAL_FAILURE(StartCamera("127.0.6.42", {"--size", "640x480", "--duration", "60"}));
    auto w = OpenDelivering();
    bool asked = false;
    WhenModal<CTimeLapseDlg>(boxes_, [&](CTimeLapseDlg* box) {
        asked = true;
        box->IntervalUnits()->setCurrentIndex(CTimeLapseDlg::kSeconds);
        box->Interval()->setValue(1);
        box->ByCount()->setChecked(true);
        box->Count()->setValue(3);
        box->ByTime()->setChecked(false);
        box->StartButton()->click();
    });
    w->Button(CVelarixDlg::IDC_TIME_LAPSE)->click();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(w->Recording().Active());
    EXPECT_TRUE(w->Button(CVelarixDlg::IDC_TIME_LAPSE)->ToggleState());
    ASSERT_TRUE(WaitFor([&] { return Written(*w) >= 1; }, 5000));
    QTest::qWait(300); // a tick of the indicator
    const QString shown = w->Recording().Indicator()->Text();
    EXPECT_TRUE(shown.contains(QStringLiteral("taken, 2 to go")) ||
                shown.contains(QStringLiteral("taken, 1 to go")))
        << shown.toStdString();

    ASSERT_TRUE(WaitFor([&] { return Ended(*w); }, 15000));
    const exam::EndedRecording& ended = *w->Recording().LastEnded();
    EXPECT_EQ(ended.end, RecordingEnd::TimeLapseComplete);
    EXPECT_TRUE(boxes_.Tips().empty()) << "a time-lapse that took its pictures needs no tip";
    const std::vector<capture::RecordedPicture> pictures =
        recordingtest::ReadAllPictures(ended.path);
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i].timestampMs, int64_t(i) * 40) << "played at 25 a second";
    EXPECT_FALSE(w->Button(CVelarixDlg::IDC_TIME_LAPSE)->ToggleState());
    ASSERT_EQ(w->Session().Recordings().size(), 1u);
    EXPECT_TRUE(w->Session().Recordings()[0].timeLapse);
    EXPECT_TRUE(w->Gallery()->IsRecordingAt(0));
    // The box offers the plan used last.
    EXPECT_EQ(w->Recording().LastPlan().stopAfterPictures, 3);
}

// A recording films the camera, so a view frozen by the pause button or by
// a picture of the gallery goes live when a clip or a time-lapse starts;
// stopping leaves the view as it is.
TEST_F(RecordingExamTest, ARecordingStartedOnAFrozenViewShowsTheLivePicture) {
    ASSERT_NO_FATAL_FAILURE(StartCamera("127.0.6.45", {"--size", "640x480", "--duration", "60"}));
    auto w = OpenDelivering();
    w->OnPlayStop();
    ASSERT_EQ(w->LiveFlag(), 0);
    w->OnRecord();
    ASSERT_TRUE(w->Recording().Active());
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->PlayStopState(), 1);
    const long shown = w->Frame().tag;
    EXPECT_TRUE(WaitFor([&] { return w->Frame().tag > shown; }, 5000)) << "the picture moves";
    w->OnPlayStop();
    w->OnRecord();
    ASSERT_FALSE(w->Recording().Active());
    EXPECT_EQ(w->LiveFlag(), 0) << "stopping keeps the frozen view";

    ASSERT_TRUE(w->OnGalleryClick(0)); // the clip's first picture, still
    ASSERT_EQ(w->LiveFlag(), 0);
    WhenModal<CTimeLapseDlg>(boxes_, [&](CTimeLapseDlg* box) { box->StartButton()->click(); });
    w->OnTimeLapse();
    ASSERT_TRUE(w->Recording().Active());
    EXPECT_EQ(w->LiveFlag(), 1);
    w->OnTimeLapse();
    EXPECT_FALSE(w->Recording().Active());
    EXPECT_TRUE(boxes_.Tips().empty());
}

// Leaving the window while a clip records ends the clip as the stop button
// would: closed with its index, kept by the session, and no tip.
TEST_F(RecordingExamTest, LeavingTheWindowWhileRecordingKeepsTheClosedClip) {
    ASSERT_NO_FATAL_FAILURE(StartCamera("127.0.6.46", {"--size", "640x480", "--duration", "60"}));
    auto w = OpenDelivering();
    w->OnRecord();
    ASSERT_TRUE(w->Recording().Active());
    ASSERT_TRUE(WaitFor([&] { return Written(*w) >= 10; }, 10000));
    w->OnBack();
    ASSERT_TRUE(Ended(*w));
    const exam::EndedRecording& ended = *w->Recording().LastEnded();
    EXPECT_EQ(ended.end, RecordingEnd::Stopped);
    auto reader = capture::RecordingReader::Open(ended.path);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->DurationMs().has_value()) << "closed with its index";
    EXPECT_EQ(capture::SummarizeRecording(ended.path)->pictures, int64_t(ended.status.written));
    ASSERT_EQ(w->Session().Recordings().size(), 1u);
    EXPECT_EQ(w->Session().Recordings()[0].path, ended.path);
    EXPECT_TRUE(boxes_.Tips().empty());

    // A window destroyed while recording (the program ends) closes its clip
    // too.
    const std::string first = ended.path;
    w.reset();
    w = OpenDelivering();
    w->OnRecord();
    ASSERT_TRUE(WaitFor([&] { return Written(*w) >= 5; }, 10000));
    const std::string folder = w->Session().CustomerFolder();
    w.reset();
    std::vector<std::string> clips;
    for (const std::string& path : platform::ListFiles(folder, ".mkv"))
        if (path != first)
            clips.push_back(path);
    ASSERT_EQ(clips.size(), 1u);
    auto second = capture::RecordingReader::Open(clips[0]);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->DurationMs().has_value()) << "closed with its index";
}

// A full disk (here the process's file size limit, which fails a write as
// a full disk does) stops the recording with its tip; the file keeps what
// was written before, plays, and is in the gallery.
TEST_F(RecordingExamTest, AFullDiskStopsTheRecordingWithATipAndKeepsWhatWasWritten) {
    ASSERT_NO_FATAL_FAILURE(StartCamera("127.0.6.43", {"--size", "1280x960", "--duration", "60"}));
    auto w = OpenDelivering();
    constexpr rlim_t kLimit = 3 * 1024 * 1024;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{kLimit, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    w->OnRecord();
    const bool ended = WaitFor([&] { return Ended(*w); }, 60000);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(ended);

    const exam::EndedRecording& recording = *w->Recording().LastEnded();
    EXPECT_EQ(recording.end, RecordingEnd::DiskFull);
    ASSERT_FALSE(recording.path.empty());
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_REC_DISK_FULL"));
    struct stat file {};
    ASSERT_EQ(::stat(recording.path.c_str(), &file), 0);
    EXPECT_LE(uint64_t(file.st_size), kLimit);
    const auto summary = capture::SummarizeRecording(recording.path);
    ASSERT_TRUE(summary);
    EXPECT_GT(summary->pictures, 3);
    EXPECT_EQ(uint64_t(summary->pictures), recording.status.written)
        << "the file holds what the recording says it kept";
    EXPECT_TRUE(recordingtest::EveryPictureDecodes(recording.path));
    EXPECT_TRUE(w->Gallery()->IsRecordingAt(0));
    EXPECT_FALSE(w->Button(CVelarixDlg::IDC_RECORD)->ToggleState());
}

// Setup.ini's size limit ends the recording cleanly, closed with its index
// and below the limit, with a tip that names the limit.
TEST_F(RecordingExamTest, TheSizeLimitOfSetupIniStopsCleanlyWithATip) {
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), capture::kRecordingSection,
                                         capture::kRecordingMaxSizeKey, "1"));
    ASSERT_NO_FATAL_FAILURE(StartCamera("127.0.6.44", {"--size", "1280x960", "--duration", "60"}));
    auto w = OpenDelivering();
    w->OnRecord();
    ASSERT_TRUE(WaitFor([&] { return Ended(*w); }, 60000));
    const exam::EndedRecording& recording = *w->Recording().LastEnded();
    EXPECT_EQ(recording.end, RecordingEnd::SizeLimit);
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_REC_SIZE_LIMIT").arg(1));
    struct stat file {};
    ASSERT_EQ(::stat(recording.path.c_str(), &file), 0);
    EXPECT_LE(uint64_t(file.st_size), 1024u * 1024u);
    auto reader = capture::RecordingReader::Open(recording.path);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->DurationMs().has_value()) << "closed with its index";
    EXPECT_EQ(capture::SummarizeRecording(recording.path)->pictures,
              int64_t(recording.status.written));
}

// Record and time-lapse need a camera; stopping does not.
TEST_F(RecordingExamTest, RecordingNeedsACamera) {
    auto w = OpenExamWindow();
    w->Button(CVelarixDlg::IDC_RECORD)->click();
    EXPECT_FALSE(w->Recording().Active());
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_DEVICE_DISCON"));
}
