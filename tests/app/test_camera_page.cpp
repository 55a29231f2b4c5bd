// The camera page of the settings window with the program's cameras: it
// shows what Setup.ini holds (an address off this machine too, untouched),
// saves the four settings where the cameras read them, refuses what no
// camera takes, and tries an address aside from the window, against the
// real simulators on loopback addresses, with a tip for each outcome.
#include "SimProcess.h"
#include "app/ProgramCameraLink.h"
#include "capture/CameraSettings.h"
#include "capture/UsbCameraSettings.h"
#include "platform/IniProfile.h"
#include "relaykit/RelayKit.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_CameraDlg.h"
#include "settings/Setup_DatabaseDlg.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/capture/test_http_support.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using settings::CameraKind;

namespace {

class CameraPageTest : public DataFolderTest {
protected:
    CRelayKit bridge_;
    app::ProgramCameraLink cameras_{bridge_, theApp.SetupIniPath()};
    ModalDriver boxes_;

    // Tries and waits for the tip; the tip's text.
    QString Tried(CSetup_CameraDlg& page, CameraKind kind) {
        bool ended = false;
        QString text;
        auto connection =
            QObject::connect(&page, &CSetup_CameraDlg::tried, [&](bool, QString shown) {
                ended = true;
                text = shown;
            });
        EXPECT_TRUE(page.OnTry(kind));
        // Aside from the window: it waits for nothing.
        EXPECT_TRUE(page.Busy());
        EXPECT_FALSE(page.TryButton(CameraKind::Wifi)->isEnabled());
        EXPECT_FALSE(page.TryButton(CameraKind::Http)->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 15000));
        QObject::disconnect(connection);
        EXPECT_FALSE(page.Busy());
        EXPECT_TRUE(page.TryButton(kind)->isEnabled());
        return text;
    }
};

std::string Stored(const char* section, const char* key) {
    return platform::ReadIniString(theApp.SetupIniPath(), section, key, "(none)", 64);
}

} // namespace

TEST_F(CameraPageTest, ShowsAndSavesTheSettingsTheCamerasRead) {
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                         "203.0.113.7"));
    {
        CSetup_CameraDlg page(cameras_);
        // As stored, not as a loopback-only run would use it.
        EXPECT_EQ(page.WifiField()->text(), "203.0.113.7");
        EXPECT_EQ(page.HttpField()->text(), kUnusedLoopbackCamera);
        EXPECT_EQ(page.GreetingField()->text(), "MJP");
        EXPECT_EQ(page.UsbFormat()->currentIndex(), 0);
        EXPECT_EQ(page.UsbFormat()->currentText(), GetLangText("IDS_CAM_USB_YUYV"));

        page.WifiField()->setText(" 127.0.27.5 ");
        page.HttpField()->setText("127.0.27.6");
        page.GreetingField()->setText("AB7");
        page.UsbFormat()->setCurrentIndex(1);
        page.OnSave();
        ASSERT_EQ(boxes_.Tips().size(), 1u);
        EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CAM_SAVED"));
    }
    const CameraSettings network = LoadCameraSettings(theApp.SetupIniPath());
    EXPECT_EQ(network.DefaultCameraAddress, "127.0.27.5");
    EXPECT_EQ(network.MjpegCameraAddress, "127.0.27.6");
    EXPECT_EQ(network.Greeting, "AB7");
    EXPECT_TRUE(capture::LoadUsbCameraSettings(theApp.SetupIniPath()).preferMjpeg);
    EXPECT_EQ(Stored(capture::kUsbCameraSection, capture::kUsbWindowFormatKey), "MJPEG");

    CSetup_CameraDlg again(cameras_);
    EXPECT_EQ(again.WifiField()->text(), "127.0.27.5");
    EXPECT_EQ(again.UsbFormat()->currentIndex(), 1);

    // What no camera takes is refused with a tip, and nothing is written.
    struct Case {
        const char* wifi;
        const char* http;
        const char* greeting;
        QString tip;
    } cases[] = {
        {"192.168.1", "127.0.27.6", "MJP", GetLangText("IDS_CAM_NOT_ADDRESS").arg("192.168.1")},
        {"127.0.27.5", "camera.local", "MJP",
         GetLangText("IDS_CAM_NOT_ADDRESS").arg("camera.local")},
        {"127.0.27.5", "", "MJP", GetLangText("IDS_CAM_NOT_ADDRESS").arg("")},
        {"127.0.27.5", "127.0.27.6", "MJ", GetLangText("IDS_CAM_NOT_GREETING")},
        {"127.0.27.5", "127.0.27.6", "M P", GetLangText("IDS_CAM_NOT_GREETING")},
        {"127.0.27.5", "127.0.27.6", "问候码", GetLangText("IDS_CAM_NOT_GREETING")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wifi) + " " + c.http + " " + c.greeting);
        again.WifiField()->setText(c.wifi);
        again.HttpField()->setText(c.http);
        again.GreetingField()->setText(QString::fromUtf8(c.greeting));
        again.OnSave();
        EXPECT_EQ(boxes_.Tips().back(), c.tip);
        EXPECT_EQ(Stored(kCameraSection, kHttpAddressKey), "127.0.27.6");
        EXPECT_EQ(Stored(kCameraSection, kHttpGreetingKey), "AB7");
    }
    EXPECT_EQ(Stored(kCameraSection, kWifiAddressKey), "127.0.27.5");
}

TEST_F(CameraPageTest, TriesTheAddressGivenAndSaysWhatAnswered) {
    HttpCameraSimProcess http("127.0.27.11");
    ASSERT_TRUE(http.Ready());
    linktest::SimProcess wifi({"--address", "127.0.27.13", "--frames", "400"});
    ASSERT_TRUE(wifi.Started());
    CSetup_CameraDlg page(cameras_);
    page.show();

    struct Case {
        CameraKind kind;
        const char* address;
        const char* greeting;
        QString tip;
        const char* logged; // nullptr: nothing
    } cases[] = {
        {CameraKind::Http, "127.0.27.11", "MJP", GetLangText("IDS_CAM_TRY_OK").arg("127.0.27.11"),
         nullptr},
        {CameraKind::Http, "127.0.27.11", "XYZ",
         GetLangText("IDS_CAM_TRY_NOT_CAMERA").arg("127.0.27.11", "XYZ"),
         "127.0.27.11: port 15006 answered without the greeting"},
        {CameraKind::Http, "127.0.27.12", "MJP",
         GetLangText("IDS_CAM_TRY_NO_ANSWER").arg("127.0.27.12"),
         "HTTP camera at 127.0.27.12: no connection"},
        {CameraKind::Wifi, "127.0.27.13", "MJP", GetLangText("IDS_CAM_TRY_OK").arg("127.0.27.13"),
         nullptr},
        // An address off this machine (a documentation address, routed nowhere)
        // is never tried by a loopback-only run.
        {CameraKind::Http, "203.0.113.7", "MJP",
         GetLangText("IDS_CAM_TRY_NOT_TRIED").arg("203.0.113.7"),
         "HTTP camera at 203.0.113.7 not tried"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + std::string(" ") + c.greeting);
        (c.kind == CameraKind::Wifi ? page.WifiField() : page.HttpField())->setText(c.address);
        page.GreetingField()->setText(c.greeting);
        const std::string before = data_.ReadFile("error.log");
        EXPECT_EQ(Tried(page, c.kind), c.tip);
        EXPECT_EQ(boxes_.Tips().back(), c.tip);
        const std::string log = data_.ReadFile("error.log");
        if (c.logged)
            EXPECT_NE(log.find(c.logged, before.size()), std::string::npos) << log;
        else
            EXPECT_EQ(log, before);
    }
    // Text that is no address is refused at once, without a try.
    page.HttpField()->setText("127.0.27");
    EXPECT_FALSE(page.OnTry(CameraKind::Http));
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CAM_NOT_ADDRESS").arg("127.0.27"));
    // A try is only tried: nothing was saved.
    EXPECT_EQ(Stored(kCameraSection, kHttpAddressKey), kUnusedLoopbackCamera);
}

// In the settings window: the fifth tab, its page walked by Tab in the
// order it reads, each control with its focus mark.
TEST_F(CameraPageTest, IsATabOfTheSettingsWindowWalkedByTheKeyboard) {
    CSetupDlg window(nullptr, &cameras_);
    ASSERT_NE(window.CameraPage(), nullptr);
    ASSERT_NE(window.Tab(CSetupDlg::IDC_TAB_CAMERA), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ChooseTab(CSetupDlg::IDC_TAB_CAMERA);
    EXPECT_TRUE(window.CameraPage()->isVisible());
    EXPECT_FALSE(window.DatabasePage()->isVisible());
    for (const std::string& problem : KeyboardProblems(&window))
        ADD_FAILURE() << problem;
    // Without the cameras (as some tests open it) the window has no such tab.
    CSetupDlg plain;
    EXPECT_EQ(plain.CameraPage(), nullptr);
    EXPECT_EQ(plain.Tab(CSetupDlg::IDC_TAB_CAMERA), nullptr);
}
