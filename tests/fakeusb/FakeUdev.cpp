// libudev as the emulation sees the world: contexts, enumerations, devices
// and monitors answered from the emulated devices. With the emulation off
// every call goes to the system's libudev.

#include "tests/fakeusb/FakeHooks.h"
#include "tests/fakeusb/FakeWorld.h"

#include <libudev.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace fakeusb;

namespace {
// The library is opened once, on first use, and gives null for every name if it cannot be loaded.
// RTLD_LOCAL keeps its symbols out of the global scope, and the lookup by handle finds its
// functions rather than the ones of the same name defined here.
void* RealUdev(const char* name) {
    static void* library = dlopen("libudev.so.1", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

// Gives the looked-up address the type of the function it stands in for; PASS_THROUGH takes that
// type from the declaration in libudev.h.
template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(RealUdev(name));
}

// With the emulation off: the same call on the system's libudev.
#define PASS_THROUGH(name, ...)                                                                    \
    if (!fakeusb_enabled) {                                                                        \
        static auto real = Real<decltype(&name)>(#name);                                           \
        return real(__VA_ARGS__);                                                                  \
    }

// Owns a linked list handed out as raw pointers. Entries sit behind unique_ptr so that their
// addresses, and the next links between them, survive the vector's growth.
struct ListStore {
    std::vector<std::unique_ptr<udev_list_entry>> entries;
    void Set(const std::vector<std::pair<std::string, std::string>>& items);
    udev_list_entry* First() const { return entries.empty() ? nullptr : entries.front().get(); }
};
} // namespace

// A context holds nothing but its reference count; the emulated devices live in the shared world,
// not here.
struct udev {
    std::atomic<int> refs{1};
};

struct udev_list_entry {
    std::string name, value;
    // Tells an entry without a value from one with text, so that the getter can return null
    // instead of an empty string.
    bool hasValue = false;
    // Borrowed: the ListStore that made the entry owns its successor as well.
    udev_list_entry* next = nullptr;
};

// Replaces the whole list, so entry pointers obtained from this store before the call are dangling
// afterwards.
void ListStore::Set(const std::vector<std::pair<std::string, std::string>>& items) {
    entries.clear();
    for (const auto& [name, value] : items) {
        auto entry = std::make_unique<udev_list_entry>();
        entry->name = name;
        entry->value = value;
        entry->hasValue = !value.empty();
        // Links the previous entry to the new one before ownership moves into the vector; the last
        // entry keeps a null next, which ends a caller's walk.
        if (!entries.empty())
            entries.back()->next = entry.get();
        entries.push_back(std::move(entry));
    }
}

// One handle on a record. Several handles may refer to the same record, each with its own count,
// action and cached parent.
struct udev_device {
    std::atomic<int> refs{1};
    udev* context = nullptr;
    // Must be set: the getters check the device for null but not the record.
    RecordPtr record;
    udev_device* parent = nullptr; // owned
    // Set after the first search even when it found nothing, so a device without a parent is not
    // searched for again.
    bool parentSearched = false;
    // Filled for devices that come from a monitor, empty for those looked up or enumerated.
    std::string action;
    unsigned long long seqnum = 0;
    // Kept in the device because callers hold pointers into the list after the call that built it.
    ListStore properties;
};

// Filters gathered before a scan, and the result of the last one. Values of one kind are
// alternatives, while the different kinds must all be satisfied.
struct udev_enumerate {
    std::atomic<int> refs{1};
    udev* context = nullptr;
    std::vector<std::string> subsystems, notSubsystems, sysnames, parents;
    std::vector<std::pair<std::string, std::string>> properties;
    ListStore list;
};

// A queue of events plus a descriptor that is readable while events wait. Lock() guards filters,
// receiving and events, since AnnounceDevice reads and fills them for every monitor.
struct udev_monitor {
    std::atomic<int> refs{1};
    udev* context = nullptr;
    int fd = -1;
    bool receiving = false;
    std::vector<std::pair<std::string, std::string>> filters; // subsystem, devtype
    std::deque<std::pair<RecordPtr, std::string>> events;
};

struct udev_queue {
    std::atomic<int> refs{1};
    udev* context = nullptr;
};

namespace {
// Access needs Lock(). The pointers are not owned; a monitor removes itself on its last unref. The
// vector is deliberately left allocated, so it is still usable while static objects are destroyed
// at exit.
std::vector<udev_monitor*>& Monitors() {
    static auto* monitors = new std::vector<udev_monitor*>;
    return *monitors;
}
// Rises with each device handle made, not only with events; the first handle gets 1001.
unsigned long long g_seqnum = 1000;

// Takes over one reference to context, so callers pass udev_ref(context); udev_device_unref gives
// it back.
udev_device* NewDevice(udev* context, RecordPtr record, std::string action = {}) {
    auto* device = new udev_device;
    device->context = context;
    device->record = std::move(record);
    device->action = std::move(action);
    device->seqnum = ++g_seqnum;
    return device;
}

// No filters means every device is wanted; otherwise one matching filter is enough. An empty
// devtype in a filter stands for any devtype.
bool MonitorWants(const udev_monitor& monitor, const DeviceRecord& record) {
    if (monitor.filters.empty())
        return true;
    for (const auto& [subsystem, devtype] : monitor.filters) {
        if (subsystem == record.subsystem && (devtype.empty() || devtype == record.devtype))
            return true;
    }
    return false;
}

// "/sys/devices/usb1" becomes "/sys/devices", and "/sys" becomes an empty string, which is what
// ends the walk upwards in udev_device_get_parent.
std::string ParentPath(const std::string& syspath) {
    const std::size_t slash = syspath.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : syspath.substr(0, slash);
}
} // namespace

namespace fakeusb {

// Takes no lock itself, so the caller must hold Lock() while the cameras are walked. Cameras that
// are not live contribute nothing. The result is a separate vector of record pointers.
std::vector<RecordPtr> AllRecords() {
    std::vector<RecordPtr> records;
    for (const auto& [id, camera] : TheWorld().cameras) {
        if (camera->live)
            records.insert(records.end(), camera->live->records.begin(),
                           camera->live->records.end());
    }
    return records;
}

// A linear search over a freshly built list, also to be called under Lock(). The path must match
// exactly; null means no live camera has it.
RecordPtr FindRecord(const std::string& syspath) {
    for (const RecordPtr& record : AllRecords()) {
        if (record->syspath == syspath)
            return record;
    }
    return nullptr;
}

// Queues the event with every receiving monitor whose filters accept the record. It does not lock,
// and the queues it fills are read under Lock() elsewhere, so the caller must hold it.
void AnnounceDevice(const RecordPtr& record, const char* action) {
    for (udev_monitor* monitor : Monitors()) {
        if (!monitor->receiving || !MonitorWants(*monitor, *record))
            continue;
        // Queued before the descriptor is signalled, so that a wake-up has an event behind it.
        monitor->events.emplace_back(record, action);
        const uint64_t one = 1;
        // Each write adds one to the eventfd's counter, and any value above zero makes it readable
        // for poll.
        if (write(monitor->fd, &one, sizeof one) < 0) {
            // Readable already.
        }
    }
}

} // namespace fakeusb

extern "C" {

// The new context starts with one reference, which belongs to the caller.
udev* udev_new(void) {
    PASS_THROUGH(udev_new);
    return new udev;
}

udev* udev_ref(udev* context) {
    PASS_THROUGH(udev_ref, context);
    if (context)
        context->refs.fetch_add(1);
    return context;
}

// fetch_sub returns the count before the subtraction, so 1 marks the last reference. The null
// result lets callers clear their pointer in the same statement, as with the other unref functions
// here.
udev* udev_unref(udev* context) {
    PASS_THROUGH(udev_unref, context);
    if (context && context->refs.fetch_sub(1) == 1)
        delete context;
    return nullptr;
}

// Enumerations.

udev_enumerate* udev_enumerate_new(udev* context) {
    PASS_THROUGH(udev_enumerate_new, context);
    if (!context)
        return nullptr;
    auto* enumerate = new udev_enumerate;
    // The enumeration holds its own reference, so the caller may release the context first.
    enumerate->context = udev_ref(context);
    return enumerate;
}

udev_enumerate* udev_enumerate_ref(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_ref, enumerate);
    if (enumerate)
        enumerate->refs.fetch_add(1);
    return enumerate;
}

udev_enumerate* udev_enumerate_unref(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_unref, enumerate);
    if (enumerate && enumerate->refs.fetch_sub(1) == 1) {
        // The context must be read and released before the enumeration holding the pointer is
        // deleted.
        udev_unref(enumerate->context);
        delete enumerate;
    }
    return nullptr;
}

udev* udev_enumerate_get_udev(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_get_udev, enumerate);
    return enumerate ? enumerate->context : nullptr;
}

// A null subsystem adds no filter and still counts as success; only a null enumeration is an
// error. The other filter functions follow the same rule.
int udev_enumerate_add_match_subsystem(udev_enumerate* enumerate, const char* subsystem) {
    PASS_THROUGH(udev_enumerate_add_match_subsystem, enumerate, subsystem);
    if (!enumerate)
        return -EINVAL;
    if (subsystem)
        enumerate->subsystems.emplace_back(subsystem);
    return 0;
}

// Exclusions are kept apart because one match here rejects a device, whatever the subsystem
// filters accept.
int udev_enumerate_add_nomatch_subsystem(udev_enumerate* enumerate, const char* subsystem) {
    PASS_THROUGH(udev_enumerate_add_nomatch_subsystem, enumerate, subsystem);
    if (!enumerate)
        return -EINVAL;
    if (subsystem)
        enumerate->notSubsystems.emplace_back(subsystem);
    return 0;
}

int udev_enumerate_add_match_sysname(udev_enumerate* enumerate, const char* sysname) {
    PASS_THROUGH(udev_enumerate_add_match_sysname, enumerate, sysname);
    if (!enumerate)
        return -EINVAL;
    if (sysname)
        enumerate->sysnames.emplace_back(sysname);
    return 0;
}

int udev_enumerate_add_match_property(udev_enumerate* enumerate, const char* property,
                                      const char* value) {
    PASS_THROUGH(udev_enumerate_add_match_property, enumerate, property, value);
    if (!enumerate)
        return -EINVAL;
    // A null value is stored as empty text, which the scan takes as "the property exists, whatever
    // its value".
    if (property)
        enumerate->properties.emplace_back(property, value ? value : "");
    return 0;
}

int udev_enumerate_add_match_parent(udev_enumerate* enumerate, udev_device* parent) {
    PASS_THROUGH(udev_enumerate_add_match_parent, enumerate, parent);
    if (!enumerate)
        return -EINVAL;
    // Only the path is kept, so the parent device may be released before the scan.
    if (parent)
        enumerate->parents.push_back(parent->record->syspath);
    return 0;
}

// Nothing to record: udev_device_get_is_initialized reports every emulated device as initialized,
// so the filter would exclude none.
int udev_enumerate_add_match_is_initialized(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_add_match_is_initialized, enumerate);
    return enumerate ? 0 : -EINVAL;
}

// Runs each live record through the filters and replaces the list with the paths that pass.
// Filters stay in place, so a second scan repeats the query against the devices present then.
int udev_enumerate_scan_devices(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_scan_devices, enumerate);
    if (!enumerate)
        return -EINVAL;
    std::vector<std::pair<std::string, std::string>> found;
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (const RecordPtr& record : AllRecords()) {
            // Names are shell patterns: "video*" accepts "video0" and "video12". An empty list
            // matches nothing, so the filters that must match are tested for emptiness first,
            // while the exclusion needs no such test.
            const auto listed = [&](const std::vector<std::string>& names,
                                    const std::string& name) {
                for (const std::string& candidate : names) {
                    if (fnmatch(candidate.c_str(), name.c_str(), 0) == 0)
                        return true;
                }
                return false;
            };
            if (!enumerate->subsystems.empty() && !listed(enumerate->subsystems, record->subsystem))
                continue;
            if (listed(enumerate->notSubsystems, record->subsystem))
                continue;
            if (!enumerate->sysnames.empty() && !listed(enumerate->sysnames, record->sysname))
                continue;
            if (!enumerate->properties.empty()) {
                bool any = false;
                // One matching property suffices, even when several were asked for.
                for (const auto& [name, value] : enumerate->properties) {
                    const auto property = record->properties.find(name);
                    any = any || (property != record->properties.end() &&
                                  (value.empty() ||
                                   fnmatch(value.c_str(), property->second.c_str(), 0) == 0));
                }
                if (!any)
                    continue;
            }
            if (!enumerate->parents.empty()) {
                bool below = false;
                // The parent itself counts as well as what lies beneath it. The added slash keeps
                // siblings apart: below "/sys/a/1-1" lies "/sys/a/1-1/x" but not "/sys/a/1-10".
                for (const std::string& parent : enumerate->parents)
                    below = below || record->syspath == parent ||
                            record->syspath.rfind(parent + "/", 0) == 0;
                if (!below)
                    continue;
            }
            // The path is the entry's name; the empty value makes udev_list_entry_get_value return
            // null.
            found.emplace_back(record->syspath, "");
        }
    }
    // Sorting by path makes the order independent of how cameras are stored and puts a device
    // ahead of those below it, as a shorter prefix sorts first.
    std::sort(found.begin(), found.end());
    enumerate->list.Set(found);
    return 0;
}

// Reports success with no subsystems, and also discards the result of an earlier device scan.
int udev_enumerate_scan_subsystems(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_scan_subsystems, enumerate);
    if (!enumerate)
        return -EINVAL;
    enumerate->list.Set({});
    return 0;
}

// The entry stays owned by the enumeration: it is valid until the next scan or the last unref.
// Null means an empty list.
udev_list_entry* udev_enumerate_get_list_entry(udev_enumerate* enumerate) {
    PASS_THROUGH(udev_enumerate_get_list_entry, enumerate);
    return enumerate ? enumerate->list.First() : nullptr;
}

udev_list_entry* udev_list_entry_get_next(udev_list_entry* entry) {
    PASS_THROUGH(udev_list_entry_get_next, entry);
    return entry ? entry->next : nullptr;
}

// Searches from the given entry onwards, not from the head of the list, and compares names
// exactly.
udev_list_entry* udev_list_entry_get_by_name(udev_list_entry* entry, const char* name) {
    PASS_THROUGH(udev_list_entry_get_by_name, entry, name);
    for (; entry && name; entry = entry->next) {
        if (entry->name == name)
            return entry;
    }
    return nullptr;
}

const char* udev_list_entry_get_name(udev_list_entry* entry) {
    PASS_THROUGH(udev_list_entry_get_name, entry);
    return entry ? entry->name.c_str() : nullptr;
}

const char* udev_list_entry_get_value(udev_list_entry* entry) {
    PASS_THROUGH(udev_list_entry_get_value, entry);
    return entry && entry->hasValue ? entry->value.c_str() : nullptr;
}

// Devices.

udev_device* udev_device_new_from_syspath(udev* context, const char* syspath) {
    PASS_THROUGH(udev_device_new_from_syspath, context, syspath);
    if (!context || !syspath) {
        errno = EINVAL;
        return nullptr;
    }
    RecordPtr record;
    {
        // The lock covers only the search; the handle is built after it is released.
        std::lock_guard<std::mutex> guard(Lock());
        record = FindRecord(syspath);
    }
    if (!record) {
        errno = ENODEV;
        return nullptr;
    }
    // The device gets its own reference to the context, given back in udev_device_unref.
    return NewDevice(udev_ref(context), record);
}

udev_device* udev_device_new_from_subsystem_sysname(udev* context, const char* subsystem,
                                                    const char* sysname) {
    PASS_THROUGH(udev_device_new_from_subsystem_sysname, context, subsystem, sysname);
    if (!context || !subsystem || !sysname)
        return nullptr;
    std::lock_guard<std::mutex> guard(Lock());
    for (const RecordPtr& record : AllRecords()) {
        // Both names must be equal, with no patterns as in the scan. The first match wins.
        if (record->subsystem == subsystem && record->sysname == sysname)
            return NewDevice(udev_ref(context), record);
    }
    errno = ENODEV;
    return nullptr;
}

udev_device* udev_device_ref(udev_device* device) {
    PASS_THROUGH(udev_device_ref, device);
    if (device)
        device->refs.fetch_add(1);
    return device;
}

udev_device* udev_device_unref(udev_device* device) {
    PASS_THROUGH(udev_device_unref, device);
    if (device && device->refs.fetch_sub(1) == 1) {
        // Releasing the cached parent may release that one's parent in turn, so a whole chain goes
        // with its lowest device unless someone holds an extra reference further up.
        if (device->parent)
            udev_device_unref(device->parent);
        udev_unref(device->context);
        delete device;
    }
    return nullptr;
}

udev* udev_device_get_udev(udev_device* device) {
    PASS_THROUGH(udev_device_get_udev, device);
    return device ? device->context : nullptr;
}

// Defines a getter for one text field of the record. Empty text is reported as null, which is how
// callers see, for example, a device without a node. The pointer refers to the record's own string
// and must not be freed.
#define RECORD_TEXT(function, field)                                                               \
    const char* function(udev_device* device) {                                                    \
        PASS_THROUGH(function, device);                                                            \
        if (!device || device->record->field.empty())                                              \
            return nullptr;                                                                        \
        return device->record->field.c_str();                                                      \
    }

RECORD_TEXT(udev_device_get_syspath, syspath)
RECORD_TEXT(udev_device_get_sysname, sysname)
RECORD_TEXT(udev_device_get_subsystem, subsystem)
RECORD_TEXT(udev_device_get_devtype, devtype)
RECORD_TEXT(udev_device_get_devnode, devnode)

const char* udev_device_get_devpath(udev_device* device) {
    PASS_THROUGH(udev_device_get_devpath, device);
    if (!device)
        return nullptr;
    const std::string& syspath = device->record->syspath;
    // Skips the four characters of "/sys": "/sys/devices/usb1" gives "/devices/usb1". A path that
    // starts otherwise is returned whole.
    return syspath.c_str() + (syspath.rfind("/sys", 0) == 0 ? 4 : 0);
}

const char* udev_device_get_sysnum(udev_device* device) {
    PASS_THROUGH(udev_device_get_sysnum, device);
    if (!device)
        return nullptr;
    const std::string& name = device->record->sysname;
    std::size_t start = name.size();
    // Steps back over the digits at the end: for "video12" start goes from 7 to 5 and the result
    // is "12". A name without trailing digits gives null. The cast matters because isdigit is
    // undefined for negative char values.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    return start == name.size() ? nullptr : name.c_str() + start;
}

const char* udev_device_get_action(udev_device* device) {
    PASS_THROUGH(udev_device_get_action, device);
    return device && !device->action.empty() ? device->action.c_str() : nullptr;
}

// The number given when this handle was made, so two handles on the same record have different
// ones.
unsigned long long udev_device_get_seqnum(udev_device* device) {
    PASS_THROUGH(udev_device_get_seqnum, device);
    return device ? device->seqnum : 0;
}

// Emulated devices have no device number; 0 is returned for each of them.
dev_t udev_device_get_devnum(udev_device* device) {
    PASS_THROUGH(udev_device_get_devnum, device);
    return 0;
}

int udev_device_get_is_initialized(udev_device* device) {
    PASS_THROUGH(udev_device_get_is_initialized, device);
    return device ? 1 : 0;
}

// Attributes come from the record's map, not from files under /sys; an unknown name gives null.
const char* udev_device_get_sysattr_value(udev_device* device, const char* name) {
    PASS_THROUGH(udev_device_get_sysattr_value, device, name);
    if (!device || !name)
        return nullptr;
    const auto found = device->record->sysattrs.find(name);
    return found == device->record->sysattrs.end() ? nullptr : found->second.c_str();
}

const char* udev_device_get_property_value(udev_device* device, const char* name) {
    PASS_THROUGH(udev_device_get_property_value, device, name);
    if (!device || !name)
        return nullptr;
    const DeviceRecord& record = *device->record;
    // These four are answered from the record's fields or the handle's action before the property
    // map is consulted. Except for SUBSYSTEM, an empty field falls through to the map, where a
    // missing name gives null.
    if (std::strcmp(name, "SUBSYSTEM") == 0)
        return record.subsystem.c_str();
    if (std::strcmp(name, "DEVNAME") == 0 && !record.devnode.empty())
        return record.devnode.c_str();
    if (std::strcmp(name, "DEVTYPE") == 0 && !record.devtype.empty())
        return record.devtype.c_str();
    if (std::strcmp(name, "ACTION") == 0 && !device->action.empty())
        return device->action.c_str();
    const auto found = record.properties.find(name);
    return found == record.properties.end() ? nullptr : found->second.c_str();
}

udev_list_entry* udev_device_get_properties_list_entry(udev_device* device) {
    PASS_THROUGH(udev_device_get_properties_list_entry, device);
    if (!device)
        return nullptr;
    std::vector<std::pair<std::string, std::string>> items(device->record->properties.begin(),
                                                           device->record->properties.end());
    // Added by hand because the subsystem is a field of the record; it comes last, after the
    // properties from the map.
    items.emplace_back("SUBSYSTEM", device->record->subsystem);
    // The list is rebuilt on each call, which invalidates entries returned by an earlier call on
    // the same device.
    device->properties.Set(items);
    return device->properties.First();
}

// The parent is found once and cached. It belongs to the child, so a caller must take its own
// reference to keep it beyond the child's life.
udev_device* udev_device_get_parent(udev_device* device) {
    PASS_THROUGH(udev_device_get_parent, device);
    if (!device)
        return nullptr;
    if (!device->parentSearched) {
        device->parentSearched = true;
        RecordPtr parent;
        {
            std::lock_guard<std::mutex> guard(Lock());
            // Climbs one path level at a time until a record turns up. Levels without a record are
            // skipped: from "/sys/d/1-1/video4linux/video0" the search passes
            // "/sys/d/1-1/video4linux" and can still find "/sys/d/1-1".
            for (std::string path = ParentPath(device->record->syspath); !path.empty() && !parent;
                 path = ParentPath(path))
                parent = FindRecord(path);
        }
        if (parent)
            device->parent = NewDevice(udev_ref(device->context), parent);
    }
    return device->parent;
}

udev_device* udev_device_get_parent_with_subsystem_devtype(udev_device* device,
                                                           const char* subsystem,
                                                           const char* devtype) {
    PASS_THROUGH(udev_device_get_parent_with_subsystem_devtype, device, subsystem, devtype);
    if (!subsystem)
        return nullptr;
    // Starts at the parent, so the device itself is not a candidate. Each step caches its result
    // in the device below, and the one returned is borrowed from that chain. A null device ends
    // the loop at once.
    for (udev_device* parent = udev_device_get_parent(device); parent;
         parent = udev_device_get_parent(parent)) {
        if (parent->record->subsystem == subsystem &&
            (!devtype || parent->record->devtype == devtype))
            return parent;
    }
    errno = ENOENT;
    return nullptr;
}

// Monitors.

udev_monitor* udev_monitor_new_from_netlink(udev* context, const char* name) {
    PASS_THROUGH(udev_monitor_new_from_netlink, context, name);
    if (!context)
        return nullptr;
    std::lock_guard<std::mutex> guard(Lock());
    // With udev marked unavailable no monitor can be made, so callers get to see a system where
    // udev is not running.
    if (!TheWorld().udevAvailable)
        return nullptr;
    auto* monitor = new udev_monitor;
    monitor->context = udev_ref(context);
    // Non-blocking is essential: receiving reads this descriptor even when its counter may be
    // zero, and does so under the lock.
    monitor->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // From here AnnounceDevice can see the monitor, but it queues nothing until receiving is
    // enabled.
    Monitors().push_back(monitor);
    return monitor;
}

udev_monitor* udev_monitor_ref(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_ref, monitor);
    if (monitor)
        monitor->refs.fetch_add(1);
    return monitor;
}

udev_monitor* udev_monitor_unref(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_unref, monitor);
    if (monitor && monitor->refs.fetch_sub(1) == 1) {
        {
            // Removed from the list under the lock before anything is freed, so AnnounceDevice
            // cannot reach a deleted monitor. The scope ends before the cleanup, which needs no
            // lock.
            std::lock_guard<std::mutex> guard(Lock());
            auto& monitors = Monitors();
            monitors.erase(std::remove(monitors.begin(), monitors.end(), monitor), monitors.end());
        }
        // Goes directly to the C library, past the close wrapper and its hook.
        fakeusb_sys_close(monitor->fd);
        udev_unref(monitor->context);
        delete monitor;
    }
    return nullptr;
}

udev* udev_monitor_get_udev(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_get_udev, monitor);
    return monitor ? monitor->context : nullptr;
}

int udev_monitor_filter_add_match_subsystem_devtype(udev_monitor* monitor, const char* subsystem,
                                                    const char* devtype) {
    PASS_THROUGH(udev_monitor_filter_add_match_subsystem_devtype, monitor, subsystem, devtype);
    if (!monitor || !subsystem)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(Lock());
    // A null devtype is stored as empty text, which MonitorWants treats as any. The filter applies
    // from the next announcement on; events already queued stay.
    monitor->filters.emplace_back(subsystem, devtype ? devtype : "");
    return 0;
}

// Accepted without effect: tags play no part in MonitorWants.
int udev_monitor_filter_add_match_tag(udev_monitor* monitor, const char* tag) {
    PASS_THROUGH(udev_monitor_filter_add_match_tag, monitor, tag);
    return monitor ? 0 : -EINVAL;
}

// Nothing to do, since filters are consulted directly at each announcement.
int udev_monitor_filter_update(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_filter_update, monitor);
    return monitor ? 0 : -EINVAL;
}

int udev_monitor_filter_remove(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_filter_remove, monitor);
    if (!monitor)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(Lock());
    // With no filters left, the monitor wants every device again.
    monitor->filters.clear();
    return 0;
}

int udev_monitor_enable_receiving(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_enable_receiving, monitor);
    if (!monitor)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(Lock());
    // Devices announced before this point are not delivered later; a caller finds those by
    // enumerating.
    monitor->receiving = true;
    return 0;
}

// The size has no effect, as events wait in a deque rather than in a socket buffer.
int udev_monitor_set_receive_buffer_size(udev_monitor* monitor, int size) {
    PASS_THROUGH(udev_monitor_set_receive_buffer_size, monitor, size);
    return monitor ? 0 : -EINVAL;
}

// For polling only: the descriptor carries a counter, and the events themselves come from
// udev_monitor_receive_device.
int udev_monitor_get_fd(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_get_fd, monitor);
    return monitor ? monitor->fd : -EINVAL;
}

// Takes the oldest event and wraps it in a new device that the caller owns. It does not wait: with
// nothing queued it returns null and sets errno to EAGAIN.
udev_device* udev_monitor_receive_device(udev_monitor* monitor) {
    PASS_THROUGH(udev_monitor_receive_device, monitor);
    if (!monitor)
        return nullptr;
    std::pair<RecordPtr, std::string> event;
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (monitor->events.empty()) {
            uint64_t value;
            // Resets the counter so that poll stops reporting the descriptor. errno is set after
            // this read, because the read may change it.
            fakeusb_sys_read(monitor->fd, &value, sizeof value);
            errno = EAGAIN;
            return nullptr;
        }
        event = std::move(monitor->events.front());
        monitor->events.pop_front();
        // One read clears the eventfd's whole count, so it must wait until the last event is
        // taken. After three announcements the counter is 3; the first two calls leave it readable
        // and the third resets it.
        if (monitor->events.empty()) {
            uint64_t value;
            fakeusb_sys_read(monitor->fd, &value, sizeof value);
        }
    }
    // The event was moved out of the queue, so the device can be made without the lock.
    return NewDevice(udev_ref(monitor->context), std::move(event.first), std::move(event.second));
}

// The event queue: only whether udev runs.

udev_queue* udev_queue_new(udev* context) {
    PASS_THROUGH(udev_queue_new, context);
    if (!context)
        return nullptr;
    auto* queue = new udev_queue;
    // Holds its own reference to the context, released on the last unref.
    queue->context = udev_ref(context);
    return queue;
}

udev_queue* udev_queue_ref(udev_queue* queue) {
    PASS_THROUGH(udev_queue_ref, queue);
    if (queue)
        queue->refs.fetch_add(1);
    return queue;
}

udev_queue* udev_queue_unref(udev_queue* queue) {
    PASS_THROUGH(udev_queue_unref, queue);
    if (queue && queue->refs.fetch_sub(1) == 1) {
        udev_unref(queue->context);
        delete queue;
    }
    return nullptr;
}

int udev_queue_get_udev_is_active(udev_queue* queue) {
    PASS_THROUGH(udev_queue_get_udev_is_active, queue);
    // udevAvailable belongs to the shared world, so it is read under the lock.
    std::lock_guard<std::mutex> guard(Lock());
    return queue && TheWorld().udevAvailable ? 1 : 0;
}

// Always reports an empty queue, so a caller waiting for udev to settle can go on at once.
int udev_queue_get_queue_is_empty(udev_queue* queue) {
    PASS_THROUGH(udev_queue_get_queue_is_empty, queue);
    return 1;
}

} // extern "C"

namespace fakeusb {
// Drops waiting events and clears each descriptor's counter, while the monitors keep their filters
// and stay registered. Both have to happen together, or poll would report events that are gone. It
// takes no lock, so the caller must hold Lock().
void ForgetMonitorsOnReset() {
    for (udev_monitor* monitor : Monitors()) {
        monitor->events.clear();
        uint64_t value;
        fakeusb_sys_read(monitor->fd, &value, sizeof value);
    }
}
} // namespace fakeusb
