#include "capture/usb/UsbDeviceMonitor.h"

#include "capture/usb/UdevHandles.h"
#include "capture/usb/V4l2Io.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
bool IsVideoNodeName(const char* name) {
    return std::strncmp(name, "video", 5) == 0;
}
} // namespace

UsbDeviceMonitor::UsbDeviceMonitor(UsbLogSink log, QObject* parent)
    : UsbDeviceMonitor(std::move(log), Options(), parent) {}

UsbDeviceMonitor::UsbDeviceMonitor(UsbLogSink log, const Options& options, QObject* parent)
    : QObject(parent), log_(std::move(log)) {
    if (options.useUdev && StartUdev())
        return;
    if (StartInotify(options.fallbackDirectory))
        return;
    UsbLog(log_, "USB camera: plugging cameras in and out cannot be followed");
}

UsbDeviceMonitor::~UsbDeviceMonitor() {
    notifier_.reset();
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
    CloseDescriptor(inotifyFd_);
}

bool UsbDeviceMonitor::StartUdev() {
    udev_ = udev_new();
    if (!udev_)
        return false;
    // Without a running udev daemon a monitor opens but never hears a thing.
    UdevQueuePtr queue(udev_queue_new(udev_));
    if (!queue || udev_queue_get_udev_is_active(queue.get()) == 0)
        return false;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_)
        return false;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "video4linux", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        return false;
    }
    const int fd = udev_monitor_get_fd(monitor_);
    if (fd < 0)
        return false;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UsbDeviceMonitor::ReadUdevEvents);
    source_ = Source::Udev;
    return true;
}

bool UsbDeviceMonitor::StartInotify(const std::string& directory) {
    inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ < 0)
        return false;
    if (inotify_add_watch(inotifyFd_, directory.c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB) < 0) {
        const int error = errno;
        UsbLog(log_, "USB camera: cannot watch " + directory + ": " + ErrnoText(error));
        CloseDescriptor(inotifyFd_);
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(inotifyFd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this,
            &UsbDeviceMonitor::ReadInotifyEvents);
    source_ = Source::Inotify;
    return true;
}

void UsbDeviceMonitor::ReadUdevEvents() {
    int received = 0;
    // Bounded: a flood of events cannot keep the user-interface thread here.
    for (int i = 0; i < 256; ++i) {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (!device)
            break;
        udev_device_unref(device);
        ++received;
    }
    if (received > 0)
        emit devicesChanged();
}

void UsbDeviceMonitor::ReadInotifyEvents() {
    bool videoChanged = false;
    alignas(inotify_event) char buffer[4096];
    for (int i = 0; i < 64; ++i) {
        const ssize_t length = ::read(inotifyFd_, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && IsVideoNodeName(event->name))
                videoChanged = true;
            offset += sizeof(inotify_event) + event->len;
        }
    }
    if (videoChanged)
        emit devicesChanged();
}
