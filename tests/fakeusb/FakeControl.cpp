// The control functions of FakeUsbControl.h, the start-up from the
// environment and the optional control pipe of the demo.

#include "tests/fakeusb/FakeHooks.h"
#include "tests/fakeusb/FakePictures.h"
#include "tests/fakeusb/FakeUsbControl.h"
#include "tests/fakeusb/FakeWorld.h"

#include <linux/input.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace fakeusb;

namespace {
std::shared_ptr<Camera> FindCamera(int id) {
    const auto found = TheWorld().cameras.find(id);
    return found == TheWorld().cameras.end() ? nullptr : found->second;
}

int AddCamera(bool usb, unsigned vendor, unsigned product, const char* name) {
    std::lock_guard<std::mutex> guard(Lock());
    World& world = TheWorld();
    auto camera = std::make_shared<Camera>();
    camera->id = world.nextId++;
    camera->usb = usb;
    camera->vendor = vendor & 0xFFFF;
    camera->product = product & 0xFFFF;
    camera->name = name && *name ? name : (usb ? "USB Microscope" : "Virtual Camera");
    if (usb)
        camera->serial = "FK" + std::to_string(1000 + camera->id);
    camera->sizes = DefaultSizes();
    camera->hasGain = camera->hasAutoGain = usb;
    camera->hasButton = camera->hasMeta = usb;
    camera->fps = world.defaultFps;
    camera->videoNumber = world.nextVideoNumber;
    world.nextVideoNumber += 2;
    world.cameras[camera->id] = camera;
    return camera->id;
}

// Runs `change` on the camera under the lock; -1 for an unknown id.
template <typename Change> int WithCamera(int id, Change&& change) {
    std::lock_guard<std::mutex> guard(Lock());
    const std::shared_ptr<Camera> camera = FindCamera(id);
    if (!camera)
        return -1;
    return change(*camera);
}

int CopyPath(const std::string& path, char* out, size_t size) {
    if (!out || size == 0)
        return -1;
    std::snprintf(out, size, "%s", path.c_str());
    return path.size() < size ? 0 : -1;
}

void WriteButtonEvents(const Camera& camera) {
    timeval now{};
    gettimeofday(&now, nullptr);
    auto event = [&](unsigned short type, unsigned short code, int value) {
        input_event e{};
        e.time = now;
        e.type = type;
        e.code = code;
        e.value = value;
        return e;
    };
    const input_event events[] = {event(EV_KEY, KEY_CAMERA, 1), event(EV_SYN, SYN_REPORT, 0),
                                  event(EV_KEY, KEY_CAMERA, 0), event(EV_SYN, SYN_REPORT, 0)};
    for (const auto& [fd, entry] : TheWorld().fds) {
        if (entry.kind == NodeKind::Input && entry.instance == camera.live &&
            entry.pipeWrite >= 0) {
            if (write(entry.pipeWrite, events, sizeof events) < 0) {
                // A reader that does not read loses presses, as with evdev.
            }
        }
    }
}

// The demo's control pipe: one command a line.
void ServeControlPipe(std::string path) {
    mkfifo(path.c_str(), 0600);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        std::fprintf(stderr, "fakeusb: %s is not a named pipe; no control commands\n",
                     path.c_str());
        return;
    }
    // Opened for writing too, so that the pipe never reports its end when a
    // writer closes.
    const int fd = fakeusb_sys_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return;
    std::string pending;
    char chunk[256];
    for (;;) {
        const ssize_t length = fakeusb_sys_read(fd, chunk, sizeof chunk);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        pending.append(chunk, static_cast<std::size_t>(length));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::istringstream line(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::string command;
            int value = 1;
            line >> command >> value;
            if (command == "plug")
                fakeusb_plug(value);
            else if (command == "unplug")
                fakeusb_unplug(value);
            else if (command == "press")
                fakeusb_press_button(value);
            else if (command == "fps")
                fakeusb_set_fps(1, value);
        }
    }
    fakeusb_sys_close(fd);
}

__attribute__((constructor)) void StartFromEnvironment() {
    const char* mode = std::getenv("MIRENDO_FAKEUSB");
    if (!mode || !*mode || std::strcmp(mode, "0") == 0)
        return;
    fakeusb_enabled = 1;
    if (const char* fps = std::getenv("MIRENDO_FAKEUSB_FPS")) {
        const int value = std::atoi(fps);
        if (value > 0 && value <= 120)
            TheWorld().defaultFps = value;
    }
    if (const char* picture = std::getenv("MIRENDO_FAKEUSB_PICTURE")) {
        if (!UsePictureFile(picture))
            std::fprintf(stderr, "fakeusb: %s is not a JPEG picture; using the built-in one\n",
                         picture);
    }
    if (std::strcmp(mode, "empty") != 0) {
        unsigned vendor = 0x058f, product = 0x0362;
        if (const char* ids = std::getenv("MIRENDO_FAKEUSB_ID"))
            std::sscanf(ids, "%x:%x", &vendor, &product);
        const int camera = AddCamera(true, vendor, product, "USB Microscope");
        fakeusb_plug(camera);
    }
    if (const char* pipe = std::getenv("MIRENDO_FAKEUSB_CONTROL"))
        std::thread(ServeControlPipe, std::string(pipe)).detach();
}
} // namespace

extern "C" {

int fakeusb_active(void) {
    return fakeusb_enabled;
}

void fakeusb_reset(void) {
    std::vector<std::shared_ptr<Producer>> producers;
    {
        std::lock_guard<std::mutex> guard(Lock());
        World& world = TheWorld();
        for (auto& [id, camera] : world.cameras)
            producers.push_back(UnplugCamera(*camera));
        world.cameras.clear();
        world.udevAvailable = true;
        ForgetMonitorsOnReset();
    }
    for (const auto& producer : producers)
        JoinProducer(producer);
}

int fakeusb_add_camera(unsigned vendor, unsigned product, const char* name) {
    return AddCamera(true, vendor, product, name);
}

int fakeusb_add_plain_node(const char* name) {
    return AddCamera(false, 0, 0, name);
}

int fakeusb_set_sizes(int camera, const fakeusb_size* sizes, int count) {
    if (!sizes || count < 0 || count > 64)
        return -1;
    return WithCamera(camera, [&](Camera& c) {
        c.sizes.assign(sizes, sizes + count);
        return 0;
    });
}

int fakeusb_set_controls(int camera, int has_gain, int has_autogain) {
    return WithCamera(camera, [&](Camera& c) {
        c.hasGain = has_gain != 0;
        c.hasAutoGain = has_autogain != 0;
        return 0;
    });
}

int fakeusb_set_button(int camera, int present, int readable) {
    return WithCamera(camera, [&](Camera& c) {
        if (c.live && (c.hasButton != (present != 0)))
            return -1; // a plugged-in camera keeps its devices
        c.hasButton = present != 0;
        c.buttonReadable = readable != 0;
        return 0;
    });
}

int fakeusb_set_serial(int camera, const char* serial) {
    return WithCamera(camera, [&](Camera& c) {
        c.serial = serial ? serial : "";
        return 0;
    });
}

int fakeusb_set_fps(int camera, int fps) {
    if (fps <= 0 || fps > 120)
        return -1;
    return WithCamera(camera, [&](Camera& c) {
        c.fps = fps;
        return 0;
    });
}

int fakeusb_set_frame(int camera, uint32_t fourcc, int width, int height, const void* data,
                      size_t length) {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    if (length > 0 && data) {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes = std::make_shared<const std::vector<uint8_t>>(begin, begin + length);
    }
    return WithCamera(camera, [&](Camera& c) {
        const auto key = std::make_tuple(fourcc, width, height);
        if (bytes)
            c.frames[key] = bytes;
        else
            c.frames.erase(key);
        return 0;
    });
}

int fakeusb_plug(int camera) {
    std::lock_guard<std::mutex> guard(Lock());
    const std::shared_ptr<Camera> found = FindCamera(camera);
    if (!found)
        return -1;
    PlugCamera(*found, found);
    return 0;
}

int fakeusb_unplug(int camera) {
    std::shared_ptr<Producer> producer;
    {
        std::lock_guard<std::mutex> guard(Lock());
        const std::shared_ptr<Camera> found = FindCamera(camera);
        if (!found)
            return -1;
        producer = UnplugCamera(*found);
    }
    JoinProducer(producer);
    return 0;
}

int fakeusb_press_button(int camera) {
    return WithCamera(camera, [&](Camera& c) {
        if (!c.live || !c.hasButton)
            return -1;
        WriteButtonEvents(c);
        return 0;
    });
}

int fakeusb_raise_event(const char* subsystem, const char* action) {
    if (!subsystem || !action)
        return -1;
    std::lock_guard<std::mutex> guard(Lock());
    static int counter = 0;
    auto record = std::make_shared<DeviceRecord>();
    record->subsystem = subsystem;
    record->sysname = std::string(subsystem) + "-fake" + std::to_string(++counter);
    record->syspath = "/sys/devices/virtual/" + std::string(subsystem) + "/" + record->sysname;
    AnnounceDevice(record, action);
    return 0;
}

void fakeusb_set_udev_available(int available) {
    std::lock_guard<std::mutex> guard(Lock());
    TheWorld().udevAvailable = available != 0;
}

int fakeusb_video_path(int camera, char* out, size_t size) {
    std::string path;
    if (WithCamera(camera, [&](Camera& c) {
            path = c.VideoPath();
            return 0;
        }) != 0)
        return -1;
    return CopyPath(path, out, size);
}

int fakeusb_button_path(int camera, char* out, size_t size) {
    std::string path;
    if (WithCamera(camera, [&](Camera& c) {
            path = c.ButtonPath();
            return 0;
        }) != 0)
        return -1;
    return CopyPath(path, out, size);
}

int fakeusb_control_writes(int camera, fakeusb_control_write* out, int max) {
    return WithCamera(camera, [&](Camera& c) {
        const int count = static_cast<int>(c.controlWrites.size());
        for (int i = 0; i < count && i < max && out; ++i)
            out[i] = c.controlWrites[i];
        return count;
    });
}

int fakeusb_clear_control_writes(int camera) {
    return WithCamera(camera, [&](Camera& c) {
        c.controlWrites.clear();
        return 0;
    });
}

int fakeusb_open_descriptors(int camera) {
    std::lock_guard<std::mutex> guard(Lock());
    if (!FindCamera(camera))
        return -1;
    int count = 0;
    for (const auto& [fd, entry] : TheWorld().fds)
        count += entry.instance->camera->id == camera;
    return count;
}

int fakeusb_mapped_buffers(int camera) {
    std::lock_guard<std::mutex> guard(Lock());
    if (!FindCamera(camera))
        return -1;
    int count = 0;
    for (const auto& [address, mapping] : TheWorld().mappings)
        count += mapping.camera == camera;
    return count;
}

int fakeusb_streaming(int camera) {
    return WithCamera(camera, [&](Camera& c) {
        return c.live && c.live->stream && c.live->stream->streaming ? 1 : 0;
    });
}

long fakeusb_frames_served(int camera) {
    std::lock_guard<std::mutex> guard(Lock());
    const std::shared_ptr<Camera> found = FindCamera(camera);
    return found ? found->served : -1;
}

long fakeusb_render_frame(uint32_t fourcc, int width, int height, int index, void* out,
                          size_t capacity) {
    const FrameBytes frame = MovingPictureFrame(fourcc, width, height, index);
    if (!frame || frame->size() > capacity || !out)
        return -1;
    std::memcpy(out, frame->data(), frame->size());
    return static_cast<long>(frame->size());
}

} // extern "C"
