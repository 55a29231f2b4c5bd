// The USB camera end to end: the emulated camera (preloaded) answers the
// system calls; enumeration, the device monitor, the capture thread, the
// picture button and the light run as the program's own code, through the
// examination window's frame sink onto the live area.
#include "capture/CameraFlags.h"
#include "capture/CameraSettings.h"
#include "capture/HttpCameraSource.h"
#include "capture/UsbCameraSettings.h"
#include "capture/UsbCameraSource.h"
#include "exam/ConectFailDlg.h"
#include "exam/LiveView.h"
#include "optics/ScaleBook.h"
#include "platform/IniProfile.h"
#include "platform/Log.h"
#include "relaykit/RelayKit.h"
#include "shell/VelarixApp.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/fakeusb/FakeUsbApi.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <fstream>
#include <sstream>

namespace {

constexpr uint32_t kYuyv = V4L2_PIX_FMT_YUYV;
constexpr uint32_t kMjpeg = V4L2_PIX_FMT_MJPEG;
// Long enough for a loaded machine; every wait ends by itself.
constexpr int kWait = 10000;

class UsbExamTest : public DataFolderTest {
protected:
    void SetUp() override {
        fake_ = FakeUsb();
        ASSERT_NE(fake_, nullptr) << "the emulated camera is not loaded: run through ctest";
        fake_->fakeusb_reset();
        UsbCameraActive = 0;
        NetCameraActive = 0;
    }
    void TearDown() override {
        window_.reset();
        if (fake_)
            fake_->fakeusb_reset();
        UsbCameraActive = 0;
        NetCameraActive = 0;
    }

    // An accepted camera (plugged in unless told otherwise).
    int AddCamera(unsigned vendor = 0x058f, unsigned product = 0x0362, bool plug = true) {
        const int camera = fake_->fakeusb_add_camera(vendor, product, "USB Microscope");
        if (plug)
            fake_->fakeusb_plug(camera);
        return camera;
    }

    exam::ExamWindowSetup WithUsb() {
        exam::ExamWindowSetup setup = NoCameras();
        setup.usbCamera = true;
        return setup;
    }

    CVelarixDlg& Open(exam::ExamWindowSetup setup) {
        window_ = OpenExamWindow(setup);
        return *window_;
    }

    // The USB camera delivers into the live area: opened, live, pictures
    // of the camera's size in FrameBuffer.
    static bool ShowsUsbCamera(CVelarixDlg& w, cv::Size size) {
        return UsbCameraActive == 1 && w.LiveView()->isVisible() && w.LiveFlag() == 1 &&
               w.Frame().picture.size() == size && w.Frame().tag == -1 &&
               cv::countNonZero(w.Frame().picture.reshape(1)) > 0;
    }

    // Waits for a picture different from the one in FrameBuffer now.
    static bool NewPictureArrives(CVelarixDlg& w) {
        const cv::Mat before = w.Frame().picture.clone();
        return WaitFor(
            [&] {
                const cv::Mat now = w.Frame().picture;
                if (now.size() != before.size())
                    return true;
                cv::Mat diff;
                cv::absdiff(now, before, diff);
                return cv::countNonZero(diff.reshape(1)) > 0;
            },
            kWait);
    }

    std::vector<fakeusb_control_write> GainWrites(int camera) const {
        std::vector<fakeusb_control_write> writes(256);
        const int count = fake_->fakeusb_control_writes(camera, writes.data(), int(writes.size()));
        writes.resize(std::min<size_t>(std::max(count, 0), writes.size()));
        std::vector<fakeusb_control_write> gains;
        for (const auto& w : writes)
            if (w.id == V4L2_CID_GAIN)
                gains.push_back(w);
        return gains;
    }

    QTimer* Timer(const char* name) const { return window_->findChild<QTimer*>(name); }
    QRadioButton* Radio(int id) const { return qobject_cast<QRadioButton*>(window_->Control(id)); }

    std::string LogText() const {
        std::ifstream in(platform::LogFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const FakeUsbApi* fake_ = nullptr;
    ModalDriver boxes_;
    CRelayKit bridge_; // outlives the window, whose session it carries
    std::unique_ptr<CVelarixDlg> window_;
};

} // namespace

// Timer 14: the camera present when the window opens is opened a second
// later, in the window's format, with its light on.
TEST_F(UsbExamTest, CameraPresentAtOpeningIsOpenedByTheUsbCheck) {
    const int camera = AddCamera();
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_NE(w.UsbCamera(), nullptr);
    EXPECT_TRUE(w.UsbCamera()->FollowingDevices());
    EXPECT_FALSE(w.UsbCamera()->IsOpen()) << "opened only by the check";
    EXPECT_TRUE(Timer("usbCheckTimer")->isActive());
    EXPECT_EQ(Timer("usbCheckTimer")->interval(), 1000);

    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    const UsbFormat format = w.UsbCamera()->Capture()->ActiveFormat();
    EXPECT_EQ(format.pixelFormat, kYuyv);
    EXPECT_EQ(format.width, 1024);
    EXPECT_EQ(format.height, 768);
    EXPECT_EQ(w.PlayStopState(), 1);
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_TRUE(w.UsbCamera()->ButtonListening());
    EXPECT_TRUE(NewPictureArrives(w)) << "the camera streams";

    // White light at once and again 300 ms later (timer 15).
    EXPECT_EQ(Timer("whiteLightTimer")->interval(), 300);
    ASSERT_TRUE(WaitFor([&] { return GainWrites(camera).size() == 2; }, kWait));
    for (const auto& write : GainWrites(camera))
        EXPECT_EQ(write.value, 2);
    EXPECT_FALSE(Timer("whiteLightTimer")->isActive());
}

TEST_F(UsbExamTest, NoCameraAtOpeningLeavesTheNetworkCamerasAlone) {
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return !Timer("usbCheckTimer")->isActive(); }, kWait));
    QTest::qWait(100);
    EXPECT_FALSE(w.UsbCamera()->IsOpen());
    EXPECT_EQ(UsbCameraActive, 0);
    EXPECT_TRUE(w.Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_FALSE(w.LiveView()->isVisible());
}

// Plugged in while no camera delivers: opened at once, without waiting for
// anything else. Plugged in while a network camera delivers: left alone.
TEST_F(UsbExamTest, PluggingInWhileNoCameraDeliversOpensItAtOnce) {
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return !Timer("usbCheckTimer")->isActive(); }, kWait));
    EXPECT_FALSE(w.UsbCamera()->IsOpen());

    const int camera = AddCamera();
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_FALSE(w.FailPanel()->isVisible());
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    ASSERT_TRUE(WaitFor([&] { return GainWrites(camera).size() == 2; }, kWait));
}

TEST_F(UsbExamTest, PluggingInWhileANetworkCameraDeliversChangesNothing) {
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return !Timer("usbCheckTimer")->isActive(); }, kWait));
    PretendNetworkCamera(w);
    w.FrameSink(QuarterPicture(640, 480), 7);
    const int camera = AddCamera();
    // The change is handled (the enumeration logs nothing for an accepted
    // camera, so wait for the monitor's signal to have come and gone).
    QTest::qWait(500);
    EXPECT_FALSE(w.UsbCamera()->IsOpen());
    EXPECT_EQ(UsbCameraActive, 0);
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_EQ(w.Frame().tag, 7);
    EXPECT_TRUE(w.LiveView()->isVisible());
}

// Mend: an unplugged camera's capture is closed at once (descriptors and
// buffers released), the live view goes, the network cameras are tried
// again; plugging it back in opens it again in the same window.
TEST_F(UsbExamTest, UnpluggingClosesTheCaptureAndReplugOpensItAgain) {
    EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kHttpAddressKey,
                                         "127.0.8.31"));
    exam::ExamWindowSetup setup = WithUsb();
    setup.httpCamera = true; // nothing answers there
    const int camera = AddCamera();
    CVelarixDlg& w = Open(setup);
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    // The USB camera ends the HTTP probe.
    ASSERT_TRUE(WaitFor([&] { return !w.HttpCamera()->IsProbing(); }, kWait));
    EXPECT_GT(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_GT(fake_->fakeusb_mapped_buffers(camera), 0);

    ASSERT_EQ(fake_->fakeusb_unplug(camera), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.UsbCamera()->IsOpen(); }, kWait));
    EXPECT_EQ(UsbCameraActive, 0);
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_EQ(fake_->fakeusb_mapped_buffers(camera), 0);
    EXPECT_EQ(fake_->fakeusb_streaming(camera), 0);
    EXPECT_FALSE(w.LiveView()->isVisible());
    EXPECT_EQ(w.LiveFlag(), 0);
    EXPECT_EQ(w.PlayStopState(), 0);
    // The network cameras are looked for again, with the retry button's
    // effects.
    EXPECT_TRUE(w.HttpCamera()->IsProbing());
    EXPECT_TRUE(w.Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_LED_WHITE)->isVisible());
    EXPECT_TRUE(w.isVisible());

    ASSERT_EQ(fake_->fakeusb_plug(camera), 0);
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_TRUE(NewPictureArrives(w));
    EXPECT_TRUE(w.Control(CVelarixDlg::IDC_LED_WHITE)->isVisible());
}

// After the USB camera is gone, whichever network camera delivers first
// brings the live view back; while the USB camera's picture is frozen, a
// network camera found meanwhile leaves it frozen.
TEST_F(UsbExamTest, NetworkCamerasTakeOverOnlyOnceTheUsbCameraIsGone) {
    const int camera = AddCamera();
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    w.OnPlayStop();
    ASSERT_EQ(w.LiveFlag(), 0);
    // A network camera's first picture, as its source reports it.
    w.NetworkCameraDelivers();
    QApplication::processEvents();
    EXPECT_EQ(w.LiveFlag(), 0) << "the frozen picture stays frozen";
    EXPECT_EQ(w.PlayStopState(), 0);

    fake_->fakeusb_unplug(camera);
    ASSERT_TRUE(WaitFor([&] { return !w.LiveView()->isVisible() && UsbCameraActive == 0; }, kWait));
    w.NetworkCameraDelivers();
    w.FrameSink(QuarterPicture(640, 480), 5);
    QApplication::processEvents();
    EXPECT_TRUE(w.LiveView()->isVisible());
    EXPECT_EQ(w.LiveFlag(), 1);
    EXPECT_EQ(w.Frame().tag, 5);
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
}

TEST_F(UsbExamTest, UnpluggingAndRepluggingQuicklyNeverHangs) {
    const int camera = AddCamera();
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    for (int round = 0; round < 5; ++round) {
        fake_->fakeusb_unplug(camera);
        QApplication::processEvents();
        fake_->fakeusb_plug(camera);
        QApplication::processEvents();
    }
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_TRUE(NewPictureArrives(w));
    window_->close();
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_EQ(UsbCameraActive, 0);
}

// Mend: a device change that leaves no accepted camera concerns the live
// view only when the USB camera was its source. A USB stick, or a webcam
// of another make plugged in and out, while the Wi-Fi camera streams
// changes nothing.
TEST_F(UsbExamTest, OtherDevicesWhileTheWifiCameraStreamsChangeNothing) {
    const std::string address = "127.0.5.41";
    EXPECT_TRUE(
        platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey, address));
    linktest::SimProcess sim({"--address", address, "--duration", "60", "--size", "640x480"});
    ASSERT_TRUE(sim.Started());
    ASSERT_TRUE(sim.WaitForOutput("listening on", 20000)) << sim.Errors();
    exam::ExamWindowSetup setup = WithUsb();
    setup.bridge = &bridge_;
    CVelarixDlg& w = Open(setup);
    auto wifiDelivers = [&] {
        return NetCameraActive == 1 && w.LiveView()->isVisible() && w.Frame().tag > 0;
    };
    ASSERT_TRUE(WaitFor(wifiDelivers, kWait));
    ASSERT_TRUE(WaitFor([&] { return !Timer("usbCheckTimer")->isActive(); }, kWait));

    fake_->fakeusb_raise_event("block", "add");
    const int webcam = fake_->fakeusb_add_camera(0x046d, 0x0825, "Webcam");
    fake_->fakeusb_plug(webcam);
    // The change was seen: the enumeration it caused refused the webcam.
    ASSERT_TRUE(
        WaitFor([&] { return LogText().find("DeviceID is wrong") != std::string::npos; }, kWait));
    fake_->fakeusb_unplug(webcam);
    fake_->fakeusb_raise_event("block", "remove");
    QTest::qWait(300);

    EXPECT_TRUE(wifiDelivers());
    EXPECT_EQ(w.LiveFlag(), 1);
    EXPECT_EQ(w.PlayStopState(), 1);
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w.UsbCamera()->IsOpen());
    EXPECT_EQ(UsbCameraActive, 0);
    const long tag = w.Frame().tag;
    EXPECT_TRUE(WaitFor([&] { return w.Frame().tag > tag; }, kWait)) << "the stream goes on";
}

// The camera's picture button: each press toggles freeze exactly like the
// play/stop button.
TEST_F(UsbExamTest, PictureButtonPressedTwiceFreezesAndResumes) {
    const int camera = AddCamera();
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    ASSERT_TRUE(w.UsbCamera()->ButtonListening());

    ASSERT_EQ(fake_->fakeusb_press_button(camera), 0);
    ASSERT_TRUE(WaitFor([&] { return w.LiveFlag() == 0; }, kWait));
    EXPECT_EQ(w.PlayStopState(), 0);
    const cv::Mat frozen = w.Frame().picture.clone();
    QTest::qWait(200);
    cv::Mat diff;
    cv::absdiff(frozen, w.Frame().picture, diff);
    EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0) << "frozen pictures stay";

    ASSERT_EQ(fake_->fakeusb_press_button(camera), 0);
    ASSERT_TRUE(WaitFor([&] { return w.LiveFlag() == 1; }, kWait));
    EXPECT_EQ(w.PlayStopState(), 1);
    EXPECT_TRUE(NewPictureArrives(w));
}

// Full screen reopens the camera in MJPEG at its largest size of at most
// 1600 x 1200 (the first of equal widths); leaving reopens the default.
TEST_F(UsbExamTest, FullScreenReopensInMjpegAndLeavingReopensTheDefault) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    const fakeusb_size sizes[] = {{kYuyv, 640, 480},    {kYuyv, 1024, 768},  {kMjpeg, 640, 480},
                                  {kMjpeg, 1280, 720},  {kMjpeg, 1280, 960}, {kMjpeg, 2048, 1536},
                                  {kMjpeg, 1920, 1080}, {kMjpeg, 1024, 768}};
    fake_->fakeusb_set_sizes(camera, sizes, std::size(sizes));
    fake_->fakeusb_plug(camera);
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));

    w.OnFullScreen();
    ASSERT_TRUE(w.FullScreenFlag());
    ASSERT_TRUE(w.UsbCamera()->IsOpen());
    UsbFormat format = w.UsbCamera()->Capture()->ActiveFormat();
    EXPECT_EQ(format.pixelFormat, kMjpeg);
    EXPECT_EQ(format.width, 1280);
    EXPECT_EQ(format.height, 720);
    ASSERT_TRUE(WaitFor(
        [&] {
            return ShowsUsbCamera(w, {1280, 720});
        },
        kWait))
        << "FrameBuffer follows the width";
    EXPECT_TRUE(w.LiveView()->isVisible());

    w.OnCloseButton(); // in full screen: leaves it
    ASSERT_FALSE(w.FullScreenFlag());
    ASSERT_TRUE(w.UsbCamera()->IsOpen());
    format = w.UsbCamera()->Capture()->ActiveFormat();
    EXPECT_EQ(format.pixelFormat, kYuyv);
    EXPECT_EQ(format.width, 1024);
    EXPECT_EQ(format.height, 768);
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_TRUE(boxes_.Confirms().empty());
}

// Setup.ini: the window format MJPEG, and another model's ids accepted.
TEST_F(UsbExamTest, SettingsChooseTheWindowFormatAndAcceptAnotherModel) {
    EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), capture::kUsbCameraSection,
                                         capture::kUsbExtraIdsKey, "1b3f:2247, zz:1"));
    EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), capture::kUsbCameraSection,
                                         capture::kUsbWindowFormatKey, "mjpeg"));
    AddCamera(0x1b3f, 0x2247);
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    const UsbFormat format = w.UsbCamera()->Capture()->ActiveFormat();
    EXPECT_EQ(format.pixelFormat, kMjpeg);
    EXPECT_EQ(format.width, 1024);
    EXPECT_NE(LogText().find("\"zz:1\""), std::string::npos) << "the malformed pair is logged";
}

// The camera whose pictures are shown is named for what is kept per camera
// ("usb:<vendor>:<product>:<serial>"), and the window draws the scale the
// scale book holds for it: a calibrated one, which the caption beside the
// magnifier names. Gone with the camera.
TEST_F(UsbExamTest, ActiveCameraIsNamedAndItsCalibratedScaleDrawn) {
    struct Book : optics::ScaleBook {
        optics::Scale ScaleFor(const std::string& cameraId,
                               optics::Magnification m) const override {
            asked.push_back(cameraId);
            if (cameraId == "usb:058f:0362:FK1001" && m == optics::Magnification::X50)
                return optics::Scale::Calibrated(m, 8.0, 0.05, "2027-01-03");
            return optics::Scale::Nominal(m);
        }
        mutable std::vector<std::string> asked;
    } book;
    const int camera = AddCamera();
    exam::ExamWindowSetup setup = WithUsb();
    setup.scales = &book;
    CVelarixDlg& w = Open(setup);
    std::vector<QString> named;
    QObject::connect(&w, &CVelarixDlg::activeCameraChanged,
                     [&](const QString& id) { named.push_back(id); });
    EXPECT_EQ(w.Cameras().ActiveCameraId(), "");
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_EQ(w.Cameras().ActiveCameraId(), "usb:058f:0362:FK1001");
    // The examination knows it: the tools measure with its scale.
    EXPECT_EQ(w.Session().CameraId(), "usb:058f:0362:FK1001");
    EXPECT_TRUE(w.Session().ScaleAt(optics::Magnification::X50).IsCalibrated());
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], "usb:058f:0362:FK1001");
    EXPECT_TRUE(w.CurrentScale().IsCalibrated());
    EXPECT_DOUBLE_EQ(w.CurrentScale().FieldWidthMm(), 8.0);

    w.OnScale();
    EXPECT_TRUE(w.ScaleCaption()->isVisible());
    EXPECT_EQ(w.ScaleCaption()->text(), "Calibrated scale 50X (2027-01-03)");
    EXPECT_LT(w.ScaleCaption()->geometry().right(),
              w.Control(CVelarixDlg::IDC_MAGNIFIER)->geometry().left());
    w.ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_200);
    EXPECT_FALSE(w.CurrentScale().IsCalibrated());
    EXPECT_EQ(w.ScaleCaption()->text(), "Nominal scale 200X");
    EXPECT_EQ(book.asked.back(), "usb:058f:0362:FK1001");

    ASSERT_EQ(fake_->fakeusb_unplug(camera), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.UsbCamera()->IsOpen(); }, kWait));
    EXPECT_EQ(w.Cameras().ActiveCameraId(), "");
    EXPECT_EQ(w.Session().CameraId(), "");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[1], "");
}

// A camera without a serial number keeps an identity of its own kind.
TEST_F(UsbExamTest, CameraWithoutASerialIsNamedByItsIds) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    fake_->fakeusb_set_serial(camera, "");
    fake_->fakeusb_plug(camera);
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_EQ(w.Cameras().ActiveCameraId(), "usb:058f:0362:");
}

// The light choice: shown above the live picture only while a USB camera
// with the gain control is open; each choice sends its mode at once and
// once more 300 ms later.
TEST_F(UsbExamTest, LightChoiceSendsEachModeTwice) {
    const int camera = AddCamera();
    CVelarixDlg& w = Open(WithUsb());
    QRadioButton* white = Radio(CVelarixDlg::IDC_LED_WHITE);
    QRadioButton* uv = Radio(CVelarixDlg::IDC_LED_UV);
    ASSERT_NE(white, nullptr);
    ASSERT_NE(uv, nullptr);
    EXPECT_FALSE(white->isVisible());
    EXPECT_FALSE(uv->isVisible());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    EXPECT_TRUE(white->isVisible());
    EXPECT_TRUE(uv->isVisible());
    EXPECT_TRUE(white->isChecked());
    EXPECT_EQ(white->text(), "White light");
    EXPECT_EQ(uv->text(), "UV light");
    // Above the live picture, at its right end, side by side.
    const QRect live = w.LiveView()->geometry();
    EXPECT_LE(uv->geometry().bottom(), live.top());
    EXPECT_EQ(uv->geometry().right(), live.right());
    EXPECT_LT(white->geometry().right(), uv->geometry().left());
    EXPECT_GE(white->geometry().top(), exam::kTitleBarHeight);
    ASSERT_TRUE(WaitFor([&] { return GainWrites(camera).size() == 2; }, kWait));

    fake_->fakeusb_clear_control_writes(camera);
    uv->click();
    EXPECT_EQ(w.LightChoice(), 3);
    ASSERT_EQ(GainWrites(camera).size(), 1u) << "sent at once";
    EXPECT_EQ(GainWrites(camera)[0].value, 4);
    EXPECT_TRUE(Timer("uvLightTimer")->isActive());
    EXPECT_EQ(Timer("uvLightTimer")->interval(), 300);
    ASSERT_TRUE(WaitFor([&] { return !Timer("uvLightTimer")->isActive(); }, kWait));
    ASSERT_EQ(GainWrites(camera).size(), 2u);
    EXPECT_EQ(GainWrites(camera)[1].value, 4);

    fake_->fakeusb_clear_control_writes(camera);
    white->click();
    EXPECT_EQ(w.LightChoice(), 1);
    EXPECT_FALSE(Timer("uvLightTimer")->isActive());
    EXPECT_TRUE(Timer("whiteLightTimer")->isActive());
    ASSERT_TRUE(WaitFor([&] { return !Timer("whiteLightTimer")->isActive(); }, kWait));
    const auto writes = GainWrites(camera);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].value, 2);
    EXPECT_EQ(writes[1].value, 2);
}

TEST_F(UsbExamTest, WithoutTheGainControlNoLightIsOfferedOrSent) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    fake_->fakeusb_set_controls(camera, 0, 1);
    fake_->fakeusb_plug(camera);
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    QTest::qWait(400); // timer 15 would have sent by now
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_LED_WHITE)->isVisible());
    EXPECT_FALSE(w.Control(CVelarixDlg::IDC_LED_UV)->isVisible());
    std::vector<fakeusb_control_write> writes(16);
    EXPECT_EQ(fake_->fakeusb_control_writes(camera, writes.data(), 16), 0)
        << "automatic gain is left alone too";
}

TEST_F(UsbExamTest, ClosingTheWindowClosesTheCamera) {
    const int camera = AddCamera();
    CVelarixDlg& w = Open(WithUsb());
    ASSERT_TRUE(WaitFor([&] { return ShowsUsbCamera(w, {1024, 768}); }, kWait));
    w.close();
    EXPECT_FALSE(w.UsbCamera()->IsOpen());
    EXPECT_FALSE(w.UsbCamera()->FollowingDevices());
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
    EXPECT_EQ(UsbCameraActive, 0) << "the next window starts without a camera";
}

// The light choice in every language: both texts whole, side by side above
// the live picture, clear of the title bar; in full screen in the top band,
// clear of the close button. Saved as pictures when MIRENDO_SCREENSHOT_DIR
// is set.
class UsbExamLanguages : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        fake_ = FakeUsb();
        ASSERT_NE(fake_, nullptr) << "the emulated camera is not loaded: run through ctest";
        fake_->fakeusb_reset();
        data_ = std::make_unique<TestDataFolder>(GetParam());
    }
    void TearDown() override {
        if (fake_)
            fake_->fakeusb_reset();
        UsbCameraActive = 0;
    }

    static void ExpectWholeAndApart(CVelarixDlg& w, const QRect& forbidden) {
        auto* white = qobject_cast<QRadioButton*>(w.Control(CVelarixDlg::IDC_LED_WHITE));
        auto* uv = qobject_cast<QRadioButton*>(w.Control(CVelarixDlg::IDC_LED_UV));
        ASSERT_TRUE(white && uv);
        EXPECT_TRUE(white->isVisible());
        EXPECT_TRUE(uv->isVisible());
        for (QRadioButton* radio : {white, uv}) {
            EXPECT_GE(radio->width(), radio->sizeHint().width()) << radio->text().toStdString();
            EXPECT_GE(radio->height(), radio->fontMetrics().height());
            EXPECT_FALSE(radio->geometry().intersects(forbidden));
            EXPECT_TRUE(w.rect().contains(radio->geometry()));
        }
        EXPECT_FALSE(white->geometry().intersects(uv->geometry()));
    }

    const FakeUsbApi* fake_ = nullptr;
    std::unique_ptr<TestDataFolder> data_;
    ModalDriver boxes_;
};

TEST_P(UsbExamLanguages, LightChoiceFitsAboveThePicture) {
    const int camera = fake_->fakeusb_add_camera(0x058f, 0x0362, "USB Microscope");
    fake_->fakeusb_plug(camera);
    exam::ExamWindowSetup setup = NoCameras();
    setup.usbCamera = true;
    auto w = OpenExamWindow(setup);
    ASSERT_TRUE(
        WaitFor([&] { return UsbCameraActive == 1 && w->Frame().picture.cols == 1024; }, kWait));
    QTest::qWait(200);
    QRect titleBar(0, 0, w->width(), exam::kTitleBarHeight);
    ExpectWholeAndApart(*w, titleBar);
    const char* names[] = {"zh-Hans", "zh-Hant", "en", "ko"};
    SaveScreenshot(w.get(), QString("exam-usb-light-%1").arg(names[GetParam()]));

    w->OnFullScreen();
    ASSERT_TRUE(WaitFor([&] { return w->Frame().picture.cols == 1600; }, kWait));
    QTest::qWait(200);
    ExpectWholeAndApart(*w, w->Control(CVelarixDlg::IDC_CLOSE)->geometry());
    EXPECT_FALSE(
        w->Control(CVelarixDlg::IDC_LED_UV)->geometry().intersects(w->LiveView()->geometry()));
    SaveScreenshot(w.get(), QString("exam-usb-light-full-%1").arg(names[GetParam()]));
}

INSTANTIATE_TEST_SUITE_P(Languages, UsbExamLanguages, ::testing::Values(0, 1, 2, 3));
