#pragma once
// Owning handles for libudev objects.

#include <libudev.h>

#include <memory>

struct UdevUnref {
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
    void operator()(udev_monitor* p) const { udev_monitor_unref(p); }
    void operator()(udev_queue* p) const { udev_queue_unref(p); }
};

using UdevPtr = std::unique_ptr<udev, UdevUnref>;
using UdevEnumeratePtr = std::unique_ptr<udev_enumerate, UdevUnref>;
using UdevDevicePtr = std::unique_ptr<udev_device, UdevUnref>;
using UdevMonitorPtr = std::unique_ptr<udev_monitor, UdevUnref>;
using UdevQueuePtr = std::unique_ptr<udev_queue, UdevUnref>;

// The syspaths an enumeration found, in its order.
template <typename Visit> void ForEachEnumerated(udev_enumerate* enumerate, Visit&& visit) {
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate); entry;
         entry = udev_list_entry_get_next(entry)) {
        if (const char* syspath = udev_list_entry_get_name(entry))
            visit(syspath);
    }
}
