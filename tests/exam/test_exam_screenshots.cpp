// Pictures of the examination window for the documentation, rendered
// headless at a full-HD work area with the Wi-Fi simulator's picture, in
// English and Simplified Chinese. Saved when MIRENDO_SCREENSHOT_DIR is set.
#include "capture/CameraSettings.h"
#include "exam/ConectFailDlg.h"
#include "exam/ExamMessages.h"
#include "exam/Gallery.h"
#include "exam/ImageViewDlg.h"
#include "exam/LiveView.h"
#include "platform/IniProfile.h"
#include "relaykit/RelayKit.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <ostream>

namespace {

struct Language {
    int index;
    const char* suffix;
    const char* address;
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << "language " << language.index;
}

class ExamScreenshots : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override { data_ = std::make_unique<TestDataFolder>(GetParam().index); }

    // The Wi-Fi camera simulator on this language's own loopback address.
    void StartCamera() {
        EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                             GetParam().address));
        sim_ = std::make_unique<linktest::SimProcess>(std::vector<std::string>{
            "--address", GetParam().address, "--size", "1280x960", "--duration", "60"});
        ASSERT_TRUE(sim_->WaitForOutput("listening on", 20000));
    }

    QString Name(const char* base) const { return QString(base) + GetParam().suffix; }

    std::unique_ptr<TestDataFolder> data_;
    std::unique_ptr<linktest::SimProcess> sim_;
    ModalDriver boxes_;
};

bool Delivering(CVelarixDlg& w) {
    return w.LiveView()->isVisible() && cv::countNonZero(w.Frame().picture.reshape(1)) > 0;
}

} // namespace

TEST_P(ExamScreenshots, LiveFullScreenAndViewer) {
    ASSERT_NO_FATAL_FAILURE(StartCamera());
    CRelayKit bridge;
    exam::ExamWindowSetup setup = NoCameras();
    setup.bridge = &bridge;
    auto w = OpenExamWindow(setup);
    ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 10000));
    // A few snapshots for the gallery, some time apart so the scalp moves.
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(400);
        w->OnSnap();
    }
    w->OnScale();
    QTest::qWait(200);
    w->OnPlayStop(); // a still picture, so both magnifications show the same scalp
    EXPECT_TRUE(SaveScreenshot(w.get(), Name("exam_live_50x")));
    w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_200);
    EXPECT_TRUE(SaveScreenshot(w.get(), Name("exam_live_200x")));
    w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_50);
    w->OnPlayStop();
    w->OnFullScreen();
    QTest::qWait(200);
    EXPECT_TRUE(SaveScreenshot(w.get(), Name("exam_fullscreen")));
    w->LeaveFullScreen();

    cv::Mat picture = cv::imread(w->Gallery()->PathAt(1));
    ASSERT_FALSE(picture.empty());
    CImageViewDlg viewer(picture);
    viewer.TurnWheel(-1); // 576 x 432
    viewer.TurnWheel(-1);
    EXPECT_TRUE(SaveScreenshot(&viewer, Name("exam_viewer")));
}

TEST_P(ExamScreenshots, ConnectFailure) {
    // Nothing answers at either address: the panel names both.
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                         GetParam().address));
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kHttpAddressKey,
                                         GetParam().address));
    CRelayKit bridge;
    exam::ExamWindowSetup setup = NoCameras();
    setup.bridge = &bridge;
    setup.httpCamera = true;
    auto w = OpenExamWindow(setup);
    w->HandleCameraMessage(kMsgHttpProbeResult, kProbeNoCamera);
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(w.get(), Name("exam_connect_fail")));
}

std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
    static const char* const names[] = {"SimplifiedChinese", "TraditionalChinese", "English",
                                        "Korean"};
    return names[info.param.index];
}

INSTANTIATE_TEST_SUITE_P(Languages, ExamScreenshots,
                         ::testing::Values(Language{2, "", "127.0.5.20"},
                                           Language{0, "_zh_hans", "127.0.5.21"},
                                           Language{1, "_zh_hant", "127.0.5.22"},
                                           Language{3, "_ko", "127.0.5.23"}),
                         LanguageName);
