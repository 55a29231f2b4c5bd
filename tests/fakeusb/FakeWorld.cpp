#include "tests/fakeusb/FakeWorld.h"

#include "tests/fakeusb/FakeHooks.h"
#include "tests/fakeusb/FakePictures.h"

#include <linux/input.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

extern "C" int fakeusb_enabled;
int fakeusb_enabled = 0;

namespace fakeusb {

namespace {
constexpr int kMaxMarkedFd = 1 << 16;
std::atomic<unsigned char> g_marks[kMaxMarkedFd];

using Clock = std::chrono::steady_clock;

int Fail(int error, int* result) {
    errno = error;
    *result = -1;
    return 1;
}

int Done(int* result) {
    *result = 0;
    return 1;
}

void CopyText(uint8_t* to, std::size_t size, const std::string& text) {
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(size - 1, text.size()));
}

std::size_t PageRound(std::size_t n) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

void DrainEventFd(int fd) {
    uint64_t value;
    fakeusb_sys_read(fd, &value, sizeof value);
}

void SignalEventFd(int fd) {
    const uint64_t one = 1;
    if (write(fd, &one, sizeof one) < 0) {
        // Only on overflow, when it is readable anyway.
    }
}

std::vector<uint32_t> Fourccs(const Camera& camera) {
    std::vector<uint32_t> codes;
    for (const fakeusb_size& size : camera.sizes) {
        if (std::find(codes.begin(), codes.end(), size.fourcc) == codes.end())
            codes.push_back(size.fourcc);
    }
    return codes;
}

// As the UVC driver: an unknown format becomes the first; the size is the
// listed one nearest in area overlap.
v4l2_pix_format AdjustFormat(const Camera& camera, const v4l2_pix_format& asked) {
    v4l2_pix_format format{};
    if (camera.sizes.empty())
        return format;
    const std::vector<uint32_t> codes = Fourccs(camera);
    format.pixelformat = std::find(codes.begin(), codes.end(), asked.pixelformat) != codes.end()
                             ? asked.pixelformat
                             : codes.front();
    long best = LONG_MAX;
    for (const fakeusb_size& size : camera.sizes) {
        if (size.fourcc != format.pixelformat)
            continue;
        const long w = size.width, h = size.height;
        const long rw = asked.width, rh = asked.height;
        const long overlap = std::min(w, rw) * std::min(h, rh);
        const long distance = w * h + rw * rh - 2 * overlap;
        if (distance < best) {
            best = distance;
            format.width = size.width;
            format.height = size.height;
        }
    }
    format.field = V4L2_FIELD_NONE;
    format.colorspace = V4L2_COLORSPACE_SRGB;
    if (format.pixelformat == V4L2_PIX_FMT_YUYV) {
        format.bytesperline = format.width * 2;
        format.sizeimage = format.bytesperline * format.height;
    } else {
        format.bytesperline = 0;
        format.sizeimage = format.width * format.height * 2;
    }
    return format;
}

std::shared_ptr<Producer> TakeProducer(Stream& stream) {
    std::shared_ptr<Producer> producer = std::move(stream.producer);
    if (producer) {
        producer->stop = true;
        Wake().notify_all();
    }
    return producer;
}

void ResetStreamBuffers(Stream& stream) {
    stream.streaming = false;
    stream.queued.clear();
    stream.done.clear();
    for (BufferSlot& slot : stream.slots)
        slot.state = BufferSlot::Idle;
    DrainEventFd(stream.ownerFd);
}

// The camera at frame rate: fills the oldest queued buffer, marks it done
// and makes the owner's descriptor readable.
void Produce(std::shared_ptr<Instance> instance, std::shared_ptr<Stream> stream,
             std::shared_ptr<Producer> self) {
    // Named, so that a benchmark can leave the emulation's own work (which
    // a real camera's driver does in the kernel) out of the program's.
    pthread_setname_np(pthread_self(), "fakeusb-frames");
    std::unique_lock<std::mutex> lock(Lock());
    Clock::time_point next = Clock::now();
    while (!self->stop) {
        const int fps = std::max(1, instance->camera->fps);
        const auto period = std::chrono::nanoseconds(1000000000LL / fps);
        next += period;
        const Clock::time_point now = Clock::now();
        if (next < now - period)
            next = now; // fell behind: no burst to catch up
        Wake().wait_until(lock, next, [&] { return self->stop; });
        if (self->stop)
            break;
        if (stream->queued.empty())
            continue; // the camera drops the frame, as a real one does
        const int index = stream->queued.front();
        stream->queued.pop_front();
        stream->slots[index].state = BufferSlot::Filling;
        const v4l2_pix_format format = stream->format;
        const uint32_t frameNumber = stream->sequence;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        const Camera& camera = *instance->camera;
        for (const auto& key :
             {std::make_tuple(format.pixelformat, int(format.width), int(format.height)),
              std::make_tuple(format.pixelformat, 0, 0)}) {
            const auto found = camera.frames.find(key);
            if (found != camera.frames.end()) {
                bytes = found->second;
                break;
            }
        }
        lock.unlock();
        if (!bytes)
            bytes = MovingPictureFrame(format.pixelformat, format.width, format.height,
                                       static_cast<int>(frameNumber));
        const std::size_t length = bytes ? std::min(bytes->size(), stream->imageSize) : 0;
        if (length)
            std::memcpy(stream->memory + index * stream->bufferSize, bytes->data(), length);
        lock.lock();
        if (self->stop) {
            stream->slots[index].state = BufferSlot::Queued;
            stream->queued.push_front(index);
            break;
        }
        BufferSlot& slot = stream->slots[index];
        slot.state = BufferSlot::Done;
        slot.bytesUsed = static_cast<uint32_t>(length);
        slot.sequence = stream->sequence++;
        gettimeofday(&slot.timestamp, nullptr);
        stream->done.push_back(index);
        SignalEventFd(stream->ownerFd);
        ++instance->camera->served;
        Wake().notify_all();
    }
}

int QueryCap(const FdEntry& entry, v4l2_capability* caps, int* result) {
    const Camera& camera = *entry.instance->camera;
    std::memset(caps, 0, sizeof *caps);
    CopyText(caps->driver, sizeof caps->driver, camera.usb ? "uvcvideo" : "fakevideo");
    CopyText(caps->card, sizeof caps->card, camera.name);
    CopyText(caps->bus_info, sizeof caps->bus_info,
             camera.usb ? "usb-0000:00:14.0-" + std::to_string(camera.id)
                        : "platform:fakevideo-" + std::to_string(camera.id));
    caps->version = (6 << 16) | (1 << 8);
    caps->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT |
                         V4L2_CAP_DEVICE_CAPS | (camera.hasMeta ? V4L2_CAP_META_CAPTURE : 0);
    caps->device_caps = entry.kind == NodeKind::Meta
                            ? V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT
                            : V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    return Done(result);
}

int MetaIoctl(const FdEntry& entry, unsigned long request, void* argument, int* result) {
    switch (request) {
    case VIDIOC_QUERYCAP:
        return QueryCap(entry, static_cast<v4l2_capability*>(argument), result);
    case VIDIOC_ENUM_FMT: {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        if (description->type != V4L2_BUF_TYPE_META_CAPTURE || description->index != 0)
            return Fail(EINVAL, result);
        description->pixelformat = V4L2_META_FMT_UVC;
        CopyText(description->description, sizeof description->description,
                 "UVC Payload Header Metadata");
        return Done(result);
    }
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_META_CAPTURE)
            return Fail(EINVAL, result);
        format->fmt.meta.dataformat = V4L2_META_FMT_UVC;
        format->fmt.meta.buffersize = 1024;
        return Done(result);
    }
    default:
        return Fail(ENOTTY, result);
    }
}

int Controls(FdEntry& entry, unsigned long request, void* argument, int* result) {
    Instance& instance = *entry.instance;
    Camera& camera = *instance.camera;
    auto has = [&](uint32_t id) {
        return (id == V4L2_CID_GAIN && camera.hasGain) ||
               (id == V4L2_CID_AUTOGAIN && camera.hasAutoGain);
    };
    if (request == VIDIOC_QUERYCTRL) {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        const uint32_t id = query->id;
        if (!has(id))
            return Fail(EINVAL, result);
        std::memset(query, 0, sizeof *query);
        query->id = id;
        if (id == V4L2_CID_GAIN) {
            query->type = V4L2_CTRL_TYPE_INTEGER;
            CopyText(query->name, sizeof query->name, "Gain");
            query->minimum = camera.gainMin;
            query->maximum = camera.gainMax;
            query->step = 1;
            query->default_value = camera.gainDefault;
        } else {
            query->type = V4L2_CTRL_TYPE_BOOLEAN;
            CopyText(query->name, sizeof query->name, "Gain, Automatic");
            query->minimum = 0;
            query->maximum = 1;
            query->step = 1;
            query->default_value = 1;
        }
        return Done(result);
    }
    auto* control = static_cast<v4l2_control*>(argument);
    if (!has(control->id))
        return Fail(EINVAL, result);
    int& value = control->id == V4L2_CID_GAIN ? instance.gain : instance.autogain;
    if (request == VIDIOC_G_CTRL) {
        control->value = value;
        return Done(result);
    }
    // The control framework clamps an integer to its range.
    if (control->id == V4L2_CID_GAIN)
        value = std::clamp(control->value, camera.gainMin, camera.gainMax);
    else
        value = control->value ? 1 : 0;
    control->value = value;
    camera.controlWrites.push_back({control->id, value});
    return Done(result);
}

int VideoIoctl(std::unique_lock<std::mutex>& lock, int fd, FdEntry& entry, unsigned long request,
               void* argument, int* result) {
    // Kept across the moments the lock is let go, when `entry` may vanish.
    const std::shared_ptr<Instance> hold = entry.instance;
    Instance& instance = *hold;
    Camera& camera = *instance.camera;
    Stream* stream = instance.stream.get();
    const bool owner = stream && stream->ownerFd == fd;
    switch (request) {
    case VIDIOC_QUERYCAP:
        return QueryCap(entry, static_cast<v4l2_capability*>(argument), result);
    case VIDIOC_ENUM_FMT: {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        const std::vector<uint32_t> codes = Fourccs(camera);
        if (description->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || description->index >= codes.size())
            return Fail(EINVAL, result);
        const uint32_t code = codes[description->index];
        description->pixelformat = code;
        description->flags = code == V4L2_PIX_FMT_YUYV ? 0 : V4L2_FMT_FLAG_COMPRESSED;
        CopyText(description->description, sizeof description->description,
                 code == V4L2_PIX_FMT_YUYV    ? "YUYV 4:2:2"
                 : code == V4L2_PIX_FMT_MJPEG ? "Motion-JPEG"
                                              : "Other");
        return Done(result);
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        uint32_t seen = 0;
        for (const fakeusb_size& offered : camera.sizes) {
            if (offered.fourcc != size->pixel_format)
                continue;
            if (seen++ == size->index) {
                size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                size->discrete.width = offered.width;
                size->discrete.height = offered.height;
                return Done(result);
            }
        }
        return Fail(EINVAL, result);
    }
    case VIDIOC_G_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL, result);
        format->fmt.pix = instance.format;
        return Done(result);
    }
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL, result);
        if (request == VIDIOC_S_FMT && stream)
            return Fail(EBUSY, result);
        format->fmt.pix = AdjustFormat(camera, format->fmt.pix);
        if (request == VIDIOC_S_FMT)
            instance.format = format->fmt.pix;
        return Done(result);
    }
    case VIDIOC_REQBUFS: {
        auto* request = static_cast<v4l2_requestbuffers*>(argument);
        if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request->memory != V4L2_MEMORY_MMAP)
            return Fail(EINVAL, result);
        if (stream && !owner)
            return Fail(EBUSY, result);
        if (stream) {
            if (stream->streaming && request->count > 0)
                return Fail(EBUSY, result);
            std::shared_ptr<Stream> old = std::move(instance.stream);
            std::shared_ptr<Producer> producer = TakeProducer(*old);
            lock.unlock();
            JoinProducer(producer);
            old.reset(); // mappings the program still holds stay valid
            lock.lock();
        }
        request->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
        if (request->count == 0)
            return Done(result);
        auto created = std::make_shared<Stream>();
        created->ownerFd = fd;
        created->format = instance.format;
        created->imageSize = instance.format.sizeimage;
        created->bufferSize = PageRound(std::max<std::size_t>(created->imageSize, 1));
        const uint32_t count = std::clamp<uint32_t>(request->count, 2, 32);
        created->memfd = memfd_create("fakeusb-buffers", MFD_CLOEXEC);
        if (created->memfd < 0 || ftruncate(created->memfd, created->bufferSize * count) != 0)
            return Fail(ENOMEM, result);
        void* memory = fakeusb_sys_mmap(nullptr, created->bufferSize * count,
                                        PROT_READ | PROT_WRITE, MAP_SHARED, created->memfd, 0);
        if (memory == MAP_FAILED)
            return Fail(ENOMEM, result);
        created->memory = static_cast<uint8_t*>(memory);
        created->slots.resize(count);
        request->count = count;
        instance.stream = std::move(created);
        return Done(result);
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->memory != V4L2_MEMORY_MMAP)
            return Fail(EINVAL, result);
        if (!stream)
            return Fail(EINVAL, result);
        if (!owner)
            return Fail(EBUSY, result);
        auto describe = [&](int index) {
            const BufferSlot& slot = stream->slots[index];
            buffer->index = index;
            buffer->length = static_cast<uint32_t>(stream->imageSize);
            buffer->m.offset = static_cast<uint32_t>(index * stream->bufferSize);
            buffer->bytesused = slot.bytesUsed;
            buffer->sequence = slot.sequence;
            buffer->timestamp = slot.timestamp;
            buffer->field = V4L2_FIELD_NONE;
            buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
            if (slot.state == BufferSlot::Queued || slot.state == BufferSlot::Filling)
                buffer->flags |= V4L2_BUF_FLAG_QUEUED;
            if (slot.state == BufferSlot::Done)
                buffer->flags |= V4L2_BUF_FLAG_DONE;
        };
        if (request == VIDIOC_QUERYBUF) {
            if (buffer->index >= stream->slots.size())
                return Fail(EINVAL, result);
            describe(buffer->index);
            return Done(result);
        }
        if (request == VIDIOC_QBUF) {
            if (buffer->index >= stream->slots.size() ||
                stream->slots[buffer->index].state != BufferSlot::Idle)
                return Fail(EINVAL, result);
            stream->slots[buffer->index].state = BufferSlot::Queued;
            stream->slots[buffer->index].bytesUsed = 0;
            stream->queued.push_back(buffer->index);
            describe(buffer->index);
            return Done(result);
        }
        std::shared_ptr<Stream> keep = instance.stream;
        std::shared_ptr<Instance> alive = entry.instance;
        if (!keep->streaming)
            return Fail(EINVAL, result);
        if (keep->done.empty()) {
            if (entry.nonBlocking)
                return Fail(EAGAIN, result);
            Wake().wait(
                lock, [&] { return !keep->done.empty() || !keep->streaming || alive->unplugged; });
            if (alive->unplugged)
                return Fail(ENODEV, result);
            if (keep->done.empty())
                return Fail(EINVAL, result);
        }
        const int index = keep->done.front();
        keep->done.pop_front();
        if (keep->done.empty())
            DrainEventFd(fd);
        keep->slots[index].state = BufferSlot::Idle;
        stream = keep.get();
        describe(index);
        return Done(result);
    }
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
        if (*static_cast<int*>(argument) != V4L2_BUF_TYPE_VIDEO_CAPTURE || !stream)
            return Fail(EINVAL, result);
        if (!owner)
            return Fail(EBUSY, result);
        if (request == VIDIOC_STREAMON) {
            if (!stream->streaming) {
                stream->streaming = true;
                auto producer = std::make_shared<Producer>();
                stream->producer = producer;
                producer->thread = std::thread(Produce, entry.instance, instance.stream, producer);
            }
            return Done(result);
        }
        std::shared_ptr<Stream> keep = instance.stream;
        std::shared_ptr<Producer> producer = TakeProducer(*keep);
        lock.unlock();
        JoinProducer(producer);
        lock.lock();
        ResetStreamBuffers(*keep);
        Wake().notify_all();
        return Done(result);
    }
    case VIDIOC_QUERYCTRL:
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL:
        return Controls(entry, request, argument, result);
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
        auto* parameters = static_cast<v4l2_streamparm*>(argument);
        if (parameters->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL, result);
        v4l2_fract& frame = parameters->parm.capture.timeperframe;
        if (request == VIDIOC_S_PARM && frame.numerator > 0 && frame.denominator > 0)
            camera.fps = std::clamp<int>(frame.denominator / frame.numerator, 1, 120);
        parameters->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        frame.numerator = 1;
        frame.denominator = camera.fps;
        return Done(result);
    }
    default:
        return Fail(ENOTTY, result);
    }
}

void SetBit(unsigned char* bits, std::size_t size, int bit) {
    if (static_cast<std::size_t>(bit / 8) < size)
        bits[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
}

int InputIoctl(const FdEntry& entry, unsigned long request, void* argument, int* result) {
    const Camera& camera = *entry.instance->camera;
    if (_IOC_TYPE(request) != 'E')
        return Fail(ENOTTY, result);
    const unsigned number = _IOC_NR(request);
    const std::size_t size = _IOC_SIZE(request);
    if (request == EVIOCGVERSION) {
        *static_cast<int*>(argument) = EV_VERSION;
        return Done(result);
    }
    if (request == EVIOCGID) {
        auto* id = static_cast<input_id*>(argument);
        id->bustype = BUS_USB;
        id->vendor = static_cast<uint16_t>(camera.vendor);
        id->product = static_cast<uint16_t>(camera.product);
        id->version = 0x0100;
        return Done(result);
    }
    if (request == EVIOCGRAB)
        return Done(result);
    if (_IOC_DIR(request) != _IOC_READ)
        return Fail(EINVAL, result);
    auto* bytes = static_cast<unsigned char*>(argument);
    if (number == _IOC_NR(EVIOCGNAME(0)) || number == _IOC_NR(EVIOCGPHYS(0))) {
        char text[64];
        if (number == _IOC_NR(EVIOCGNAME(0)))
            std::snprintf(text, sizeof text, "UVC Camera (%04x:%04x)", camera.vendor,
                          camera.product);
        else
            std::snprintf(text, sizeof text, "usb-0000:00:14.0-%d/button", camera.id);
        const std::size_t length = std::min(size, std::strlen(text) + 1);
        std::memcpy(bytes, text, length);
        if (length)
            bytes[length - 1] = '\0';
        *result = static_cast<int>(length);
        return 1;
    }
    if (number >= 0x20 && number < 0x20 + EV_CNT) {
        std::memset(bytes, 0, size);
        const int type = static_cast<int>(number - 0x20);
        if (type == 0) {
            SetBit(bytes, size, EV_SYN);
            SetBit(bytes, size, EV_KEY);
        } else if (type == EV_KEY) {
            SetBit(bytes, size, KEY_CAMERA);
        }
        *result = static_cast<int>(size);
        return 1;
    }
    if (number == _IOC_NR(EVIOCGKEY(0)) || number == _IOC_NR(EVIOCGLED(0)) ||
        number == _IOC_NR(EVIOCGSW(0)) || number == _IOC_NR(EVIOCGSND(0))) {
        std::memset(bytes, 0, size);
        *result = static_cast<int>(size);
        return 1;
    }
    return Fail(EINVAL, result);
}

Camera* CameraForPath(const std::string& path, NodeKind& kind) {
    for (auto& [id, camera] : TheWorld().cameras) {
        if (path == camera->VideoPath()) {
            kind = NodeKind::Video;
            return camera.get();
        }
        if (camera->usb && camera->hasMeta && path == camera->MetaPath()) {
            kind = NodeKind::Meta;
            return camera.get();
        }
        if (camera->usb && camera->hasButton && path == camera->ButtonPath()) {
            kind = NodeKind::Input;
            return camera.get();
        }
    }
    return nullptr;
}

bool IsFakePath(const char* path) {
    return std::strncmp(path, "/dev/video-fake", 15) == 0 ||
           std::strncmp(path, "/dev/input/event-fake", 21) == 0;
}

} // namespace

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::condition_variable& Wake() {
    static std::condition_variable wake;
    return wake;
}

World& TheWorld() {
    static World* world = new World; // never destroyed: threads may outlive exit
    return *world;
}

std::atomic<int> g_mappingCount{0};

bool IsMarked(int fd) {
    return fd >= 0 && fd < kMaxMarkedFd && g_marks[fd].load(std::memory_order_acquire) != 0;
}

void Mark(int fd, bool marked) {
    if (fd >= 0 && fd < kMaxMarkedFd)
        g_marks[fd].store(marked ? 1 : 0, std::memory_order_release);
}

Stream::~Stream() {
    if (memory)
        fakeusb_sys_munmap(memory, bufferSize * slots.size());
    if (memfd >= 0)
        fakeusb_sys_close(memfd);
}

std::string Camera::VideoPath() const {
    return "/dev/video-fake" + std::to_string(videoNumber);
}
std::string Camera::MetaPath() const {
    return "/dev/video-fake" + std::to_string(videoNumber + 1);
}
std::string Camera::ButtonPath() const {
    return "/dev/input/event-fake" + std::to_string(id);
}

void JoinProducer(const std::shared_ptr<Producer>& producer) {
    if (producer && producer->thread.joinable())
        producer->thread.join();
}

std::vector<fakeusb_size> DefaultSizes() {
    std::vector<fakeusb_size> sizes;
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1600, 1200}})
        sizes.push_back({V4L2_PIX_FMT_YUYV, w, h});
    for (auto [w, h] : {std::pair{640, 480},
                        {800, 600},
                        {1024, 768},
                        {1280, 720},
                        {1280, 960},
                        {1600, 1200},
                        {1920, 1080},
                        {2592, 1944}})
        sizes.push_back({V4L2_PIX_FMT_MJPEG, w, h});
    return sizes;
}

namespace {
std::vector<RecordPtr> MakeRecords(const Camera& camera) {
    std::vector<RecordPtr> records;
    auto add = [&](DeviceRecord record) {
        record.sysname = record.syspath.substr(record.syspath.rfind('/') + 1);
        records.push_back(std::make_shared<const DeviceRecord>(std::move(record)));
    };
    if (!camera.usb) {
        const std::string video =
            "/sys/devices/virtual/video4linux/video-fake" + std::to_string(camera.videoNumber);
        add({video, "", "video4linux", "", camera.VideoPath(), {{"name", camera.name}}, {}});
        return records;
    }
    char ids[8];
    const std::string port = "1-" + std::to_string(camera.id);
    const std::string usb = "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + port;
    DeviceRecord device{
        usb, "", "usb", "usb_device", "/dev/bus/usb/001/" + std::to_string(100 + camera.id),
        {},  {}};
    std::snprintf(ids, sizeof ids, "%04x", camera.vendor & 0xFFFF);
    device.sysattrs["idVendor"] = ids;
    device.properties["ID_VENDOR_ID"] = ids;
    std::snprintf(ids, sizeof ids, "%04x", camera.product & 0xFFFF);
    device.sysattrs["idProduct"] = ids;
    device.properties["ID_MODEL_ID"] = ids;
    device.sysattrs["product"] = camera.name;
    device.sysattrs["manufacturer"] = "Fake Optics";
    if (!camera.serial.empty())
        device.sysattrs["serial"] = camera.serial;
    add(device);
    const std::string interface = usb + "/" + port + ":1.0";
    add({interface, "", "usb", "usb_interface", "", {{"bInterfaceClass", "0e"}}, {}});
    add({interface + "/video4linux/video-fake" + std::to_string(camera.videoNumber),
         "",
         "video4linux",
         "",
         camera.VideoPath(),
         {{"name", camera.name}, {"index", "0"}},
         {{"ID_V4L_CAPABILITIES", ":capture:"}}});
    if (camera.hasMeta)
        add({interface + "/video4linux/video-fake" + std::to_string(camera.videoNumber + 1),
             "",
             "video4linux",
             "",
             camera.MetaPath(),
             {{"name", camera.name}, {"index", "1"}},
             {}});
    if (camera.hasButton) {
        const std::string input = interface + "/input/input-fake" + std::to_string(camera.id);
        char name[64];
        std::snprintf(name, sizeof name, "UVC Camera (%04x:%04x)", camera.vendor, camera.product);
        add({input,
             "",
             "input",
             "",
             "",
             {{"name", name}},
             {{"ID_INPUT", "1"}, {"ID_INPUT_KEY", "1"}}});
        add({input + "/event-fake" + std::to_string(camera.id),
             "",
             "input",
             "",
             camera.ButtonPath(),
             {},
             {{"ID_INPUT", "1"}, {"ID_INPUT_KEY", "1"}}});
    }
    return records;
}
} // namespace

std::shared_ptr<Producer> PlugCamera(Camera& camera, const std::shared_ptr<Camera>& self) {
    if (camera.live)
        return nullptr;
    auto instance = std::make_shared<Instance>();
    instance->camera = self;
    v4l2_pix_format first{};
    if (!camera.sizes.empty()) {
        first.pixelformat = camera.sizes.front().fourcc;
        first.width = camera.sizes.front().width;
        first.height = camera.sizes.front().height;
    }
    instance->format = AdjustFormat(camera, first);
    instance->gain = camera.gainDefault;
    instance->autogain = 1;
    instance->records = MakeRecords(camera);
    camera.live = instance;
    for (const RecordPtr& record : instance->records)
        AnnounceDevice(record, "add");
    return nullptr;
}

std::shared_ptr<Producer> UnplugCamera(Camera& camera) {
    std::shared_ptr<Instance> instance = std::move(camera.live);
    if (!instance)
        return nullptr;
    instance->unplugged = true;
    std::shared_ptr<Producer> producer;
    if (instance->stream)
        producer = TakeProducer(*instance->stream);
    for (auto& [fd, entry] : TheWorld().fds) {
        if (entry.instance != instance)
            continue;
        if (entry.kind == NodeKind::Input) {
            if (entry.pipeWrite >= 0)
                fakeusb_sys_close(entry.pipeWrite); // readers see the end
            entry.pipeWrite = -1;
        } else {
            SignalEventFd(fd); // wakes a waiting poll
        }
    }
    for (auto it = instance->records.rbegin(); it != instance->records.rend(); ++it)
        AnnounceDevice(*it, "remove");
    Wake().notify_all();
    return producer;
}

} // namespace fakeusb

using namespace fakeusb;

extern "C" int fakeusb_hook_open(const char* path, int flags, int* result) {
    if (!path || !IsFakePath(path))
        return 0;
    std::lock_guard<std::mutex> guard(Lock());
    NodeKind kind = NodeKind::Video;
    Camera* camera = CameraForPath(path, kind);
    if (!camera || !camera->live)
        return Fail(ENOENT, result);
    if (kind == NodeKind::Input && !camera->buttonReadable)
        return Fail(EACCES, result);
    FdEntry entry;
    entry.kind = kind;
    entry.instance = camera->live;
    entry.nonBlocking = (flags & O_NONBLOCK) != 0;
    int fd = -1;
    if (kind == NodeKind::Input) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return Fail(EMFILE, result);
        if (!entry.nonBlocking)
            fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
        fd = ends[0];
        entry.pipeWrite = ends[1];
    } else {
        fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd < 0)
            return Fail(EMFILE, result);
    }
    TheWorld().fds[fd] = entry;
    Mark(fd, true);
    *result = fd;
    return 1;
}

extern "C" void fakeusb_hook_close(int fd) {
    if (!IsMarked(fd))
        return;
    std::unique_lock<std::mutex> lock(Lock());
    World& world = TheWorld();
    const auto found = world.fds.find(fd);
    if (found == world.fds.end())
        return;
    FdEntry entry = found->second;
    world.fds.erase(found);
    Mark(fd, false);
    if (entry.pipeWrite >= 0)
        fakeusb_sys_close(entry.pipeWrite);
    Instance& instance = *entry.instance;
    if (instance.stream && instance.stream->ownerFd == fd) {
        std::shared_ptr<Stream> stream = std::move(instance.stream);
        std::shared_ptr<Producer> producer = TakeProducer(*stream);
        lock.unlock();
        JoinProducer(producer);
        stream.reset();
        lock.lock();
    }
}

extern "C" int fakeusb_hook_ioctl(int fd, unsigned long request, void* argument, int* result) {
    if (!IsMarked(fd))
        return 0;
    std::unique_lock<std::mutex> lock(Lock());
    const auto found = TheWorld().fds.find(fd);
    if (found == TheWorld().fds.end())
        return 0;
    FdEntry& entry = found->second;
    if (entry.instance->unplugged)
        return Fail(ENODEV, result);
    if (!argument)
        return Fail(EFAULT, result);
    switch (entry.kind) {
    case NodeKind::Video:
        return VideoIoctl(lock, fd, entry, request, argument, result);
    case NodeKind::Meta:
        return MetaIoctl(entry, request, argument, result);
    case NodeKind::Input:
        return InputIoctl(entry, request, argument, result);
    }
    return 0;
}

extern "C" int fakeusb_hook_mmap(void* address, size_t length, int protection, int flags, int fd,
                                 off_t offset, void** result) {
    if (!IsMarked(fd))
        return 0;
    std::lock_guard<std::mutex> guard(Lock());
    const auto found = TheWorld().fds.find(fd);
    if (found == TheWorld().fds.end())
        return 0;
    const FdEntry& entry = found->second;
    auto refuse = [&](int error) {
        errno = error;
        *result = MAP_FAILED;
        return 1;
    };
    if (entry.instance->unplugged || entry.kind == NodeKind::Input)
        return refuse(ENODEV);
    const Stream* stream = entry.instance->stream.get();
    if (entry.kind != NodeKind::Video || !stream || stream->ownerFd != fd || offset < 0 ||
        static_cast<std::size_t>(offset) % stream->bufferSize != 0 ||
        static_cast<std::size_t>(offset) / stream->bufferSize >= stream->slots.size() ||
        length > stream->bufferSize)
        return refuse(EINVAL);
    void* mapped = fakeusb_sys_mmap(address, length, protection, flags, stream->memfd, offset);
    if (mapped != MAP_FAILED) {
        TheWorld().mappings[reinterpret_cast<uintptr_t>(mapped)] = {length,
                                                                    entry.instance->camera->id};
        g_mappingCount.fetch_add(1);
    }
    *result = mapped;
    return 1;
}

extern "C" void fakeusb_hook_munmap(void* address, size_t length) {
    if (g_mappingCount.load() == 0)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    if (TheWorld().mappings.erase(reinterpret_cast<uintptr_t>(address)) > 0)
        g_mappingCount.fetch_sub(1);
}

extern "C" int fakeusb_hook_read(int fd, void* buffer, size_t length, ssize_t* result) {
    if (!IsMarked(fd))
        return 0;
    std::lock_guard<std::mutex> guard(Lock());
    const auto found = TheWorld().fds.find(fd);
    if (found == TheWorld().fds.end())
        return 0;
    const FdEntry& entry = found->second;
    if (entry.instance->unplugged) {
        errno = ENODEV;
        *result = -1;
        return 1;
    }
    if (entry.kind == NodeKind::Input)
        return 0;   // the events wait in the pipe
    errno = EINVAL; // no read() streaming on these nodes
    *result = -1;
    return 1;
}

extern "C" int fakeusb_polls_fake(const struct pollfd* fds, nfds_t count) {
    for (nfds_t i = 0; i < count; ++i) {
        if (IsMarked(fds[i].fd))
            return 1;
    }
    return 0;
}

extern "C" int fakeusb_hook_poll(struct pollfd* fds, nfds_t count, int timeout, int* result) {
    if (!fakeusb_polls_fake(fds, count))
        return 0;
    // What the device says at once: an unplugged node reports an error and
    // a hang-up, a video node that is not streaming an error.
    auto immediate = [&](const pollfd& wait) -> short {
        const auto found = TheWorld().fds.find(wait.fd);
        if (found == TheWorld().fds.end())
            return 0;
        const FdEntry& entry = found->second;
        if (entry.instance->unplugged)
            return POLLERR | POLLHUP | (wait.events & (POLLIN | POLLRDNORM));
        if (entry.kind == NodeKind::Input)
            return 0;
        const Stream* stream = entry.instance->stream.get();
        if (entry.kind == NodeKind::Meta || !stream || stream->ownerFd != wait.fd ||
            !stream->streaming)
            return POLLERR;
        return 0;
    };
    std::vector<short> now(count, 0);
    bool any = false;
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (nfds_t i = 0; i < count; ++i) {
            if (IsMarked(fds[i].fd)) {
                now[i] = immediate(fds[i]);
                any = any || now[i] != 0;
            }
        }
    }
    const int ready = fakeusb_sys_poll(fds, count, any ? 0 : timeout);
    if (ready < 0) {
        *result = ready;
        return 1;
    }
    int counted = 0;
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (nfds_t i = 0; i < count; ++i) {
            if (IsMarked(fds[i].fd)) {
                const auto found = TheWorld().fds.find(fds[i].fd);
                if (found != TheWorld().fds.end() && found->second.kind != NodeKind::Input) {
                    // An eventfd is always writable; a capture node is not.
                    fds[i].revents &= ~(POLLOUT | POLLWRNORM);
                }
                fds[i].revents |= now[i] | immediate(fds[i]);
            }
            if (fds[i].revents != 0)
                ++counted;
        }
    }
    *result = counted;
    return 1;
}
