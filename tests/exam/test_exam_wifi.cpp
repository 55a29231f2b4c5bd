// The Wi-Fi camera end to end: the simulator on a loopback address,
// StreamKit and RelayKit, the window's callbacks, its frame sink and the
// live area on the screen.
#include "capture/CameraFlags.h"
#include "capture/CameraMessages.h"
#include "capture/CameraSettings.h"
#include "exam/ConectFailDlg.h"
#include "exam/LiveView.h"
#include "platform/IniProfile.h"
#include "platform/Log.h"
#include "relaykit/RelayKit.h"
#include "shell/VelarixApp.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fstream>
#include <iterator>

namespace {

class WifiExamTest : public DataFolderTest {
protected:
    // Points the Wi-Fi camera at `address` and starts the simulator there.
    void StartCamera(const std::string& address, std::vector<std::string> options) {
        EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                             address));
        options.insert(options.begin(), {"--address", address, "--duration", "60"});
        sim_ = std::make_unique<linktest::SimProcess>(options);
        ASSERT_TRUE(sim_->Started());
        ASSERT_TRUE(sim_->WaitForOutput("listening on", 20000)) << sim_->Errors();
    }

    std::string QuarterPictureFile() {
        const std::string path = data_.File("quarters.png");
        cv::imwrite(path, QuarterPicture(640, 480));
        return path;
    }

    exam::ExamWindowSetup WithBridge(bool httpCamera = false) {
        exam::ExamWindowSetup setup = NoCameras();
        setup.bridge = &bridge_;
        setup.httpCamera = httpCamera;
        return setup;
    }

    static bool Delivering(CVelarixDlg& w) {
        return w.LiveView()->isVisible() && cv::countNonZero(w.Frame().picture.reshape(1)) > 0;
    }

    ModalDriver boxes_;
    CRelayKit bridge_;
    std::unique_ptr<linktest::SimProcess> sim_;
};

} // namespace

TEST_F(WifiExamTest, LiveAreaShowsTheCamerasPicture) {
    StartCamera("127.0.5.31", {"--image", QuarterPictureFile(), "--size", "640x480"});
    auto w = OpenExamWindow(WithBridge());
    EXPECT_EQ(bridge_.isActive(), 1);
    ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
    EXPECT_EQ(NetCameraActive, 1);
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->PlayStopState(), 1);
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_EQ(w->Frame().picture.size(), cv::Size(640, 480));

    // The screen shows the camera's picture, stretched from 640 x 480 onto
    // the 924 x 694 live area: compare each quarter (JPEG and scaling
    // blur only the borders between them).
    const QImage shown = GrabLiveArea(*w);
    ASSERT_EQ(shown.size(), QSize(924, 694));
    const cv::Mat sent = QuarterPicture(640, 480);
    const double quarters[4][4] = {{0.05, 0.05, 0.45, 0.45},
                                   {0.55, 0.05, 0.95, 0.45},
                                   {0.05, 0.55, 0.45, 0.95},
                                   {0.55, 0.55, 0.95, 0.95}};
    for (const auto& q : quarters)
        EXPECT_TRUE(
            Near(MeanOf(shown, q[0], q[1], q[2], q[3]), MeanOf(sent, q[0], q[1], q[2], q[3]), 12))
            << q[0] << "," << q[1];
    // Pixel by pixel over the whole area, away from the quarters' borders.
    cv::Mat expected;
    cv::resize(sent, expected, cv::Size(924, 694), 0, 0, cv::INTER_LINEAR);
    QImage bgr = shown.convertToFormat(QImage::Format_BGR888);
    cv::Mat got(bgr.height(), bgr.width(), CV_8UC3, bgr.bits(),
                static_cast<size_t>(bgr.bytesPerLine()));
    int far = 0;
    for (int y = 0; y < 694; y += 7)
        for (int x = 0; x < 924; x += 7) {
            if (std::abs(x - 462) < 12 || std::abs(y - 347) < 12)
                continue;
            const cv::Vec3b a = got.at<cv::Vec3b>(y, x), b = expected.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                far += std::abs(a[c] - b[c]) > 30;
        }
    EXPECT_EQ(far, 0);
}

TEST_F(WifiExamTest, CameraButtonFreezesAndResumes) {
    // The default moving picture changes with every frame; the button is
    // pressed after frames 20 and 45.
    StartCamera("127.0.5.32", {"--button-at", "20", "--button-at", "45"});
    auto w = OpenExamWindow(WithBridge());
    ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return w->LiveFlag() == 0; }, 10000)) << "never frozen";
    EXPECT_EQ(w->PlayStopState(), 0);
    // Frozen: the picture on the screen and in FrameBuffer stays.
    const cv::Mat frozen = w->Frame().picture.clone();
    const QImage frozenShown = GrabLiveArea(*w);
    QTest::qWait(200);
    if (w->LiveFlag() == 0) {
        cv::Mat diff;
        cv::absdiff(frozen, w->Frame().picture, diff);
        EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0);
        EXPECT_EQ(GrabLiveArea(*w), frozenShown);
    }
    ASSERT_TRUE(WaitFor([&] { return w->LiveFlag() == 1; }, 10000)) << "never resumed";
    EXPECT_EQ(w->PlayStopState(), 1);
    // Live again: new pictures arrive.
    ASSERT_TRUE(WaitFor(
        [&] {
            cv::Mat diff;
            cv::absdiff(frozen, w->Frame().picture, diff);
            return cv::countNonZero(diff.reshape(1)) > 0;
        },
        5000));
}

TEST_F(WifiExamTest, ClosingStopsTheSessionAndTheNextWindowStartsAnother) {
    StartCamera("127.0.5.33", {});
    {
        auto w = OpenExamWindow(WithBridge());
        ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
        w->close();
        EXPECT_EQ(bridge_.isActive(), 0);
    }
    NetCameraActive = 0; // the back button's part, not tested here
    auto again = OpenExamWindow(WithBridge());
    EXPECT_EQ(bridge_.isActive(), 1);
    ASSERT_TRUE(WaitFor([&] { return Delivering(*again); }, 10000));
}

// No camera answers at first: the HTTP probe gives up and the panel shows;
// the Wi-Fi camera switched on later hides it without any user action.
TEST_F(WifiExamTest, CameraSwitchedOnAfterThePanelAppeared) {
    EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                         "127.0.5.34"));
    auto w = OpenExamWindow(WithBridge(true));
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    ASSERT_TRUE(WaitFor([&] { return w->FailPanel()->isVisible(); }, 15000));
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    // Retrying keeps the one datagram session and brings the animation back.
    w->OnRetry();
    EXPECT_EQ(bridge_.isActive(), 1);
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());

    StartCamera("127.0.5.34", {});
    ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
    QApplication::processEvents();
    EXPECT_FALSE(w->FailPanel()->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
}

// Only the operator (or the camera's button) resumes a frozen picture: not
// the Wi-Fi picture after the HTTP probe's end cleared NetCameraActive, nor
// an HTTP stream opening.
TEST_F(WifiExamTest, AFreezeSurvivesTheProbesEndAndLaterPictures) {
    StartCamera("127.0.5.35", {});
    auto w = OpenExamWindow(WithBridge());
    ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
    w->OnPlayStop();
    ASSERT_EQ(w->LiveFlag(), 0);
    const cv::Mat frozen = w->Frame().picture.clone();
    // As the HTTP probe does when it ends; the next Wi-Fi picture sets it again.
    NetCameraActive = 0;
    ASSERT_TRUE(WaitFor([&] { return NetCameraActive == 1; }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->PlayStopState(), 0);
    w->HandleCameraMessage(kMsgHttpStreamOpen, 1);
    QApplication::processEvents();
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->PlayStopState(), 0);
    cv::Mat diff;
    cv::absdiff(frozen, w->Frame().picture, diff);
    EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0) << "the frozen picture was replaced";
    // The operator resumes.
    w->OnPlayStop();
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->PlayStopState(), 1);
}

// The camera whose pictures are shown is named by its kind and address.
TEST_F(WifiExamTest, ActiveCameraIsNamedByItsAddress) {
    StartCamera("127.0.5.37", {"--size", "640x480"});
    auto w = OpenExamWindow(WithBridge());
    ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return w->Cameras().ActiveCameraId() == "wifi:127.0.5.37"; }, 10000));
}

// Mend: the failure panel said only "cannot connect", and the log had no
// line for the Wi-Fi camera. Both now name every camera looked for, with
// its kind and address.
TEST_F(WifiExamTest, FailurePanelAndLogNameTheCamerasTried) {
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                         "127.0.5.38"));
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kHttpAddressKey,
                                         "127.0.5.39"));
    auto w = OpenExamWindow(WithBridge(true)); // nothing answers at either
    w->HandleCameraMessage(kMsgHttpProbeResult, kProbeNoCamera);
    QApplication::processEvents();
    ASSERT_TRUE(w->FailPanel()->isVisible());
    const QLabel* tried = w->FailPanel()->Tried();
    EXPECT_EQ(tried->text().replace(QChar(0x00A0), QLatin1Char(' ')),
              "Tried: Wi-Fi camera at 127.0.5.38 · HTTP camera at 127.0.5.39");
    EXPECT_TRUE(tried->isVisible());
    // Whole, below the main text and inside the panel.
    EXPECT_GE(tried->height(), tried->heightForWidth(tried->width()));
    EXPECT_GE(tried->geometry().top(), w->FailPanel()->Text()->geometry().bottom());
    EXPECT_TRUE(w->FailPanel()->rect().contains(tried->geometry()));

    std::ifstream in(platform::LogFile());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Wi-Fi camera at 127.0.5.38"), std::string::npos) << log;
    EXPECT_NE(log.find("HTTP camera at 127.0.5.39"), std::string::npos) << log;
}
