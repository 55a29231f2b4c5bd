// Finding the USB cameras through udev, against the emulated devices.

#include "tests/usb/UsbCameraTestSupport.h"

namespace {

class UsbEnumeration : public FakeUsbTest {};

TEST_F(UsbEnumeration, FindsTheAcceptedCameraWithItsIdsAndSkipsItsMetadataNode) {
    const int camera = AddCamera(0x058f, 0x0362);
    const UsbDeviceList nodes = EnumVideoCaptureNodes(log_.Sink());
    ASSERT_EQ(nodes.size(), 1u) << "the metadata node does not capture video";
    const UsbDeviceInfo& node = nodes[0];
    EXPECT_EQ(node.devnode, VideoPath(camera));
    EXPECT_EQ(node.vendorId, 0x058fu);
    EXPECT_EQ(node.productId, 0x0362u);
    EXPECT_EQ(node.name, "USB Microscope");
    EXPECT_TRUE(node.HasUsbDevice());
    EXPECT_EQ(node.idText, "usb#vid_058f&pid_0362#" + node.devnode);

    const UsbDeviceList cameras = EnumUsbCameras(UsbIdTable(), log_.Sink());
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0].devnode, node.devnode);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(UsbEnumeration, OtherDevicesAreLeftOutAndLoggedOncePerEnumeration) {
    AddCamera(0x046d, 0x0825); // another maker's webcam
    AddCamera(0x058f, 0xab01); // product of one model, vendor of another
    const int plain = fake_->fakeusb_add_plain_node("Virtual Camera");
    fake_->fakeusb_plug(plain);
    const int accepted = AddCamera(0xab02, 0xab01);

    const UsbDeviceList cameras = EnumUsbCameras(UsbIdTable(), log_.Sink());
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0].devnode, VideoPath(accepted));
    EXPECT_EQ(log_.CountContaining("DeviceID is wrong"), 3);

    EnumUsbCameras(UsbIdTable(), log_.Sink());
    EXPECT_EQ(log_.CountContaining("DeviceID is wrong"), 6);
    EXPECT_EQ(log_.Lines().size(), 6u);
}

TEST_F(UsbEnumeration, ExtraPairsFromTheSettingsAcceptAnotherModel) {
    AddCamera(0x1b3f, 0x2247);
    EXPECT_TRUE(EnumUsbCameras(UsbIdTable(), {}).empty());
    const UsbIdTable table = MakeUsbIdTable(ParseUsbIdPairs("1B3F:2247"), {});
    EXPECT_EQ(EnumUsbCameras(table, {}).size(), 1u);
}

TEST_F(UsbEnumeration, FollowsUnpluggingAndPluggingIn) {
    const int camera = AddCamera();
    ASSERT_EQ(EnumUsbCameras(UsbIdTable(), {}).size(), 1u);
    fake_->fakeusb_unplug(camera);
    EXPECT_TRUE(EnumUsbCameras(UsbIdTable(), {}).empty());
    EXPECT_TRUE(EnumVideoCaptureNodes({}).empty());
    fake_->fakeusb_plug(camera);
    EXPECT_EQ(EnumUsbCameras(UsbIdTable(), {}).size(), 1u);
}

TEST_F(UsbEnumeration, CamerasAreListedInDeviceNodeOrder) {
    std::vector<int> cameras;
    for (int i = 0; i < 6; ++i)
        cameras.push_back(AddCamera(0x1871, 0x7670));
    const UsbDeviceList found = EnumUsbCameras(UsbIdTable(), {});
    ASSERT_EQ(found.size(), cameras.size());
    // video-fake0, 2, ..., 10: "10" after "8", as a person reads them.
    for (std::size_t i = 0; i < cameras.size(); ++i)
        EXPECT_EQ(found[i].devnode, VideoPath(cameras[i]));
    EXPECT_TRUE(DevnodeLess("/dev/video2", "/dev/video10"));
    EXPECT_FALSE(DevnodeLess("/dev/video10", "/dev/video2"));
    EXPECT_TRUE(DevnodeLess("/dev/video", "/dev/video0"));
}

TEST_F(UsbEnumeration, ACameraGoneBeforeItOpensIsLoggedAndNotOpened) {
    // A node that vanishes between the list and opening it.
    const int camera = AddCamera();
    UsbDeviceInfo node = Node(camera);
    fake_->fakeusb_unplug(camera);
    RecordingReceiver receiver;
    EXPECT_EQ(UsbCapture::Open(node, WindowFormatRequest(), receiver, log_.Sink()), nullptr);
    EXPECT_EQ(log_.CountContaining("cannot open " + node.devnode), 1);
}

} // namespace
