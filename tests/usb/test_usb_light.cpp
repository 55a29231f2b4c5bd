// The light, chosen through the camera's gain control.

#include "capture/usb/UsbLight.h"
#include "tests/usb/UsbCameraTestSupport.h"

#include <linux/videodev2.h>

namespace {

std::vector<fakeusb_control_write> Writes(const FakeUsbApi& fake, int camera) {
    std::vector<fakeusb_control_write> writes(64);
    const int count = fake.fakeusb_control_writes(camera, writes.data(), int(writes.size()));
    writes.resize(std::max(count, 0));
    return writes;
}

class UsbLight : public FakeUsbTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(UsbLight, EachModeSetsItsGainAfterSwitchingAutomaticGainOff) {
    const auto [mode, gain] = GetParam();
    const int camera = AddCamera();
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(capture->HasGainControl());
    EXPECT_TRUE(capture->LightMode(mode));
    const auto writes = Writes(*fake_, camera);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].id, uint32_t(V4L2_CID_AUTOGAIN));
    EXPECT_EQ(writes[0].value, 0);
    EXPECT_EQ(writes[1].id, uint32_t(V4L2_CID_GAIN));
    EXPECT_EQ(writes[1].value, gain);
    EXPECT_EQ(GainForLightMode(mode), gain);
}

INSTANTIATE_TEST_SUITE_P(Modes, UsbLight,
                         ::testing::Values(std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4},
                                           std::pair{0, 0}, std::pair{4, 0}, std::pair{-1, 0}));

class UsbLightControls : public FakeUsbTest {};

TEST_F(UsbLightControls, ACameraWithoutAutomaticGainGetsOnlyTheGain) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    fake_->fakeusb_set_controls(camera, 1, 0);
    fake_->fakeusb_plug(camera);
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->LightMode(3));
    EXPECT_TRUE(capture->LightMode(3)); // sent again 300 ms later by the window
    const auto writes = Writes(*fake_, camera);
    ASSERT_EQ(writes.size(), 2u);
    for (const auto& write : writes) {
        EXPECT_EQ(write.id, uint32_t(V4L2_CID_GAIN));
        EXPECT_EQ(write.value, 4);
    }
}

TEST_F(UsbLightControls, NothingIsSentWithoutAGainControl) {
    const int camera = AddCamera(0x058f, 0x0362, false);
    fake_->fakeusb_set_controls(camera, 0, 1);
    fake_->fakeusb_plug(camera);
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->HasGainControl());
    EXPECT_FALSE(capture->LightMode(1));
    EXPECT_TRUE(Writes(*fake_, camera).empty()) << "automatic gain is left alone too";
}

TEST_F(UsbLightControls, AnUnpluggedCameraGetsNoLight) {
    const int camera = AddCamera();
    RecordingReceiver receiver;
    auto capture = OpenCamera(camera, WindowFormatRequest(), receiver);
    ASSERT_NE(capture, nullptr);
    fake_->fakeusb_unplug(camera);
    ASSERT_TRUE(receiver.WaitForEnd());
    EXPECT_FALSE(capture->LightMode(1));
    EXPECT_TRUE(Writes(*fake_, camera).empty());
}

} // namespace
