#pragma once
// The emulated devices: cameras, their nodes while plugged in, the open
// descriptors and mappings, and the udev records and monitors. One lock
// guards all of it.

#include "tests/fakeusb/FakeUsbControl.h"

#include <linux/videodev2.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fakeusb {

std::mutex& Lock();
// Woken whenever a frame is done, a stream stops or a camera goes.
std::condition_variable& Wake();

// What udev knows of one device.
struct DeviceRecord {
    std::string syspath, sysname, subsystem, devtype, devnode;
    std::map<std::string, std::string> sysattrs, properties;
};
using RecordPtr = std::shared_ptr<const DeviceRecord>;

enum class NodeKind { Video, Meta, Input };

struct Camera;

// The frame producer of one stream; asked to stop through `stop`.
struct Producer {
    std::thread thread;
    bool stop = false;
};

struct BufferSlot {
    enum State { Idle, Queued, Filling, Done } state = Idle;
    uint32_t bytesUsed = 0;
    uint32_t sequence = 0;
    timeval timestamp{};
};

// The buffers one descriptor requested.
struct Stream {
    ~Stream();
    int ownerFd = -1;
    int memfd = -1;
    uint8_t* memory = nullptr;  // the emulation's own view of the buffers
    std::size_t bufferSize = 0; // page multiple: the offset step
    std::size_t imageSize = 0;
    v4l2_pix_format format{};
    std::vector<BufferSlot> slots;
    std::deque<int> queued, done;
    bool streaming = false;
    uint32_t sequence = 0;
    std::shared_ptr<Producer> producer;
};

// One plugged-in life of a camera; descriptors opened during it keep it.
struct Instance {
    std::shared_ptr<Camera> camera;
    bool unplugged = false;
    v4l2_pix_format format{};
    int gain = 0;
    int autogain = 1;
    std::shared_ptr<Stream> stream;
    std::vector<RecordPtr> records; // parents first
};

struct Camera {
    int id = 0;
    bool usb = true;
    unsigned vendor = 0, product = 0;
    std::string name;
    std::string serial; // the USB serial number; empty: the device has none
    std::vector<fakeusb_size> sizes;
    bool hasGain = true, hasAutoGain = true;
    int gainMin = 0, gainMax = 255, gainDefault = 64;
    bool hasButton = true, buttonReadable = true;
    bool hasMeta = true;
    int fps = 30;
    int videoNumber = 0; // capture node; the metadata node is the next
    std::map<std::tuple<uint32_t, int, int>, std::shared_ptr<const std::vector<uint8_t>>> frames;
    std::shared_ptr<Instance> live;
    std::vector<fakeusb_control_write> controlWrites;
    long served = 0;

    std::string VideoPath() const;
    std::string MetaPath() const;
    std::string ButtonPath() const;
};

struct FdEntry {
    NodeKind kind = NodeKind::Video;
    std::shared_ptr<Instance> instance;
    bool nonBlocking = false;
    int pipeWrite = -1; // input nodes: where events are written
};

struct World {
    std::map<int, std::shared_ptr<Camera>> cameras;
    int nextId = 1;
    int nextVideoNumber = 0;
    std::map<int, FdEntry> fds;
    struct Mapping {
        std::size_t length;
        int camera;
    };
    std::map<uintptr_t, Mapping> mappings;
    bool udevAvailable = true;
    int defaultFps = 30;
};

World& TheWorld();

// Quick checks that need no lock.
bool IsMarked(int fd);
void Mark(int fd, bool marked);
extern std::atomic<int> g_mappingCount;

// Cameras coming and going (lock held). Return the producer to join once
// the lock is released.
std::shared_ptr<Producer> PlugCamera(Camera& camera, const std::shared_ptr<Camera>& self);
std::shared_ptr<Producer> UnplugCamera(Camera& camera);
void JoinProducer(const std::shared_ptr<Producer>& producer);

std::vector<fakeusb_size> DefaultSizes();

// udev (FakeUdev.cpp), lock held.
RecordPtr FindRecord(const std::string& syspath);
std::vector<RecordPtr> AllRecords();
void AnnounceDevice(const RecordPtr& record, const char* action);
void ForgetMonitorsOnReset();

} // namespace fakeusb
