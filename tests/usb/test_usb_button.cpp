// The camera's picture button, read from its input device.

#include "capture/usb/UsbCameraButton.h"
#include "tests/usb/UsbCameraTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class UsbButton : public FakeUsbTest {};

TEST_F(UsbButton, EachPressIsSignalledOnce) {
    const int camera = AddCamera();
    auto button = UsbCameraButton::Open(Node(camera), log_.Sink());
    ASSERT_NE(button, nullptr);
    char path[128] = {};
    fake_->fakeusb_button_path(camera, path, sizeof path);
    EXPECT_EQ(button->DevicePath(), path);
    QSignalSpy presses(button.get(), &UsbCameraButton::pressed);

    ASSERT_EQ(fake_->fakeusb_press_button(camera), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return presses.count() == 1; }));
    ASSERT_EQ(fake_->fakeusb_press_button(camera), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return presses.count() == 2; }));
    QTest::qWait(100);
    EXPECT_EQ(presses.count(), 2) << "releases are not presses";
}

TEST_F(UsbButton, WithoutReadPermissionTheButtonIsMissingAndLoggedOnce) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    fake_->fakeusb_set_button(camera, 1, 0);
    fake_->fakeusb_plug(camera);
    const UsbDeviceInfo node = Node(camera);
    EXPECT_EQ(UsbCameraButton::Open(node, log_.Sink()), nullptr);
    EXPECT_EQ(UsbCameraButton::Open(node, log_.Sink()), nullptr);
    EXPECT_EQ(log_.CountContaining("picture button"), 1);

    // Everything else works.
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(receiver.WaitForFrames(1));
    EXPECT_TRUE(capture->LightMode(1));
}

TEST_F(UsbButton, ACameraWithoutAButtonHasNone) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    fake_->fakeusb_set_button(camera, 0, 1);
    fake_->fakeusb_plug(camera);
    EXPECT_EQ(UsbCameraButton::Open(Node(camera), log_.Sink()), nullptr);
    EXPECT_TRUE(log_.Lines().empty());
    const int plain = fake_->fakeusb_add_plain_node("Virtual Camera");
    fake_->fakeusb_plug(plain);
    EXPECT_EQ(UsbCameraButton::Open(Node(plain), log_.Sink()), nullptr);
}

TEST_F(UsbButton, UnpluggingEndsTheButton) {
    const int camera = AddCamera();
    auto button = UsbCameraButton::Open(Node(camera), log_.Sink());
    ASSERT_NE(button, nullptr);
    QSignalSpy lost(button.get(), &UsbCameraButton::lost);
    fake_->fakeusb_unplug(camera);
    ASSERT_TRUE(ProcessEventsUntil([&] { return lost.count() == 1; }));
    EXPECT_FALSE(button->Listening());
    EXPECT_EQ(fake_->fakeusb_open_descriptors(camera), 0);
}

} // namespace
