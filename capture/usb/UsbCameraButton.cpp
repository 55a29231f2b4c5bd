#include "capture/usb/UsbCameraButton.h"

#include "capture/usb/UdevHandles.h"
#include "capture/usb/V4l2Io.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {
bool HasCameraKey(int fd) {
    unsigned char keys[KEY_MAX / 8 + 1] = {};
    if (XIoctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0)
        return false;
    return (keys[KEY_CAMERA / 8] >> (KEY_CAMERA % 8)) & 1;
}

// True the first time for a node: the missing permission is logged once.
bool FirstRefusal(const std::string& devnode) {
    static std::mutex lock;
    static std::set<std::string> refused;
    std::lock_guard<std::mutex> guard(lock);
    return refused.insert(devnode).second;
}
} // namespace

std::vector<std::string> FindCameraInputNodes(const UsbDeviceInfo& camera) {
    std::vector<std::string> nodes;
    if (!camera.HasUsbDevice())
        return nodes;
    UdevPtr context(udev_new());
    if (!context)
        return nodes;
    UdevDevicePtr usb(udev_device_new_from_syspath(context.get(), camera.usbSyspath.c_str()));
    UdevEnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!usb || !enumerate)
        return nodes;
    udev_enumerate_add_match_subsystem(enumerate.get(), "input");
    udev_enumerate_add_match_parent(enumerate.get(), usb.get());
    if (udev_enumerate_scan_devices(enumerate.get()) < 0)
        return nodes;
    ForEachEnumerated(enumerate.get(), [&](const char* syspath) {
        UdevDevicePtr device(udev_device_new_from_syspath(context.get(), syspath));
        if (!device)
            return;
        const char* sysname = udev_device_get_sysname(device.get());
        const char* devnode = udev_device_get_devnode(device.get());
        if (sysname && devnode && std::strncmp(sysname, "event", 5) == 0)
            nodes.emplace_back(devnode);
    });
    return nodes;
}

std::unique_ptr<UsbCameraButton> UsbCameraButton::Open(const UsbDeviceInfo& camera,
                                                       const UsbLogSink& log, QObject* parent) {
    for (const std::string& devnode : FindCameraInputNodes(camera)) {
        const int fd = ::open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if ((error == EACCES || error == EPERM) && FirstRefusal(devnode))
                UsbLog(log, "USB camera: the picture button (" + devnode + ") cannot be read: " +
                                ErrnoText(error) + "; the camera works without it");
            continue;
        }
        if (!HasCameraKey(fd)) {
            ::close(fd);
            continue;
        }
        return std::unique_ptr<UsbCameraButton>(new UsbCameraButton(fd, devnode, parent));
    }
    return nullptr;
}

UsbCameraButton::UsbCameraButton(int fd, std::string devnode, QObject* parent)
    : QObject(parent), fd_(fd), devnode_(std::move(devnode)) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UsbCameraButton::ReadEvents);
}

UsbCameraButton::~UsbCameraButton() {
    Stop();
}

void UsbCameraButton::Stop() {
    notifier_.reset();
    CloseDescriptor(fd_);
}

void UsbCameraButton::ReadEvents() {
    input_event events[16];
    // Bounded: the notifier calls again while more is waiting.
    for (int round = 0; round < 16 && fd_ >= 0; ++round) {
        const ssize_t length = ::read(fd_, events, sizeof events);
        if (length < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (length <= 0) {
            // ENODEV, or the end of the device: it is gone.
            Stop();
            emit lost();
            return;
        }
        const int count = static_cast<int>(length / sizeof(input_event));
        const QPointer<UsbCameraButton> alive(this);
        for (int i = 0; i < count; ++i) {
            if (events[i].type == EV_KEY && events[i].code == KEY_CAMERA && events[i].value == 1) {
                emit pressed();
                if (!alive)
                    return; // a receiver closed the button
            }
        }
    }
}
