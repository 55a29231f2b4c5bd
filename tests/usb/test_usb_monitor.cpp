// Following cameras coming and going: udev's monitor, or inotify where udev
// does not run.

#include "capture/usb/UsbDeviceMonitor.h"
#include "tests/usb/UsbCameraTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

class UsbMonitor : public FakeUsbTest {};

TEST_F(UsbMonitor, PluggingAndUnpluggingACameraRaiseADeviceChange) {
    UsbDeviceMonitor monitor(log_.Sink());
    ASSERT_EQ(monitor.Watching(), UsbDeviceMonitor::Source::Udev);
    QSignalSpy changes(&monitor, &UsbDeviceMonitor::devicesChanged);

    const int camera = AddCamera();
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes.count() >= 1; }));
    // The nodes of one camera come together: one change for them.
    QTest::qWait(100);
    const int afterPlug = changes.count();
    EXPECT_EQ(afterPlug, 1);

    fake_->fakeusb_unplug(camera);
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes.count() > afterPlug; }));
    fake_->fakeusb_raise_event("video4linux", "change");
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes.count() > afterPlug + 1; }));
}

TEST_F(UsbMonitor, AUsbStickRaisesNoDeviceChange) {
    UsbDeviceMonitor monitor(log_.Sink());
    QSignalSpy changes(&monitor, &UsbDeviceMonitor::devicesChanged);
    fake_->fakeusb_raise_event("block", "add");
    fake_->fakeusb_raise_event("usb", "add");
    QTest::qWait(300);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(UsbMonitor, WithoutUdevTheDeviceFolderIsWatchedForVideoNodes) {
    fake_->fakeusb_set_udev_available(0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UsbDeviceMonitor::Options options;
    options.fallbackDirectory = folder.path().toStdString();
    UsbDeviceMonitor monitor(log_.Sink(), options);
    ASSERT_EQ(monitor.Watching(), UsbDeviceMonitor::Source::Inotify);
    QSignalSpy changes(&monitor, &UsbDeviceMonitor::devicesChanged);

    std::ofstream(folder.filePath("sdb1").toStdString()) << "";
    QTest::qWait(200);
    EXPECT_EQ(changes.count(), 0) << "not a video node";

    const std::string node = folder.filePath("video4").toStdString();
    std::ofstream(node) << "";
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes.count() == 1; }));
    std::remove(node.c_str());
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes.count() == 2; }));
}

TEST_F(UsbMonitor, TheFallbackCanBeChosenAndItsFailureIsLogged) {
    UsbDeviceMonitor::Options options;
    options.useUdev = false;
    options.fallbackDirectory = "/nonexistent-folder-for-this-test";
    UsbDeviceMonitor monitor(log_.Sink(), options);
    EXPECT_EQ(monitor.Watching(), UsbDeviceMonitor::Source::None);
    EXPECT_EQ(log_.CountContaining("cannot watch"), 1);
    EXPECT_EQ(log_.CountContaining("cannot be followed"), 1);
}

} // namespace
