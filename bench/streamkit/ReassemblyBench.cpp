// Reassembly throughput: fragments and frames per second through the
// fragment handler, against one plain memcpy per frame of the same bytes
// (the whole JPEG file the reassembly puts together), timed the same way.
#include "sim/wifi/FrameSource.h"
#include "streamkit/JpegHeader.h"
#include "streamkit/Wire.h"
#include "streamkit/streamkit.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace streamkit;
using Clock = std::chrono::steady_clock;

namespace {

struct Frame {
    std::vector<std::vector<uint8_t>> fragments; // whole datagrams
    std::vector<uint8_t> jpeg;                   // the file the reassembly yields
    size_t scanBytes = 0;
};

// Keeps the compiler from dropping a copy whose result nobody reads.
void KeepWritten(void* p) {
    asm volatile("" : : "r"(p) : "memory");
}

Frame MakeFrame(int width, int height, int quality) {
    std::string error;
    camsim::FrameSource source({}, width, height, error);
    const std::vector<uint8_t> jpeg = camsim::EncodeFrame(source.Frame(0), quality);
    ScanSpan span;
    FindScanData(jpeg.data(), jpeg.size(), span);
    Frame f;
    f.scanBytes = span.length;
    // Header, scan data and end marker: the bytes a finished frame holds.
    uint8_t header[kJpegHeaderLen];
    BuildJpegHeader(quality, uint16_t(width), uint16_t(height), header);
    f.jpeg.assign(header, header + kJpegHeaderLen);
    f.jpeg.insert(f.jpeg.end(), jpeg.begin() + long(span.offset),
                  jpeg.begin() + long(span.offset + span.length));
    f.jpeg.push_back(0xFF);
    f.jpeg.push_back(0xD9);
    const uint32_t count = FragmentCountFor(uint32_t(span.length));
    for (uint32_t i = 0; i < count; ++i) {
        FragHeader h;
        h.index = i;
        h.count = count;
        h.dataSize = uint32_t(span.length);
        h.width = uint16_t(width);
        h.height = uint16_t(height);
        h.quality = uint8_t(quality);
        const uint32_t n = FragmentBytes(h.dataSize, count, i);
        std::vector<uint8_t> d(kFragHeaderLen + n);
        BuildFrag(d.data(), d.size(), h, jpeg.data() + span.offset + size_t(i) * kFragPayload, n,
                  nullptr, 0);
        f.fragments.push_back(std::move(d));
    }
    return f;
}

void SetFrameId(std::vector<uint8_t>& d, uint64_t id) {
    PutU64(d.data() + 8, id);
}

struct Result {
    double fragmentsPerSecond;
    double framesPerSecond;
    double memcpyFramesPerSecond;
};

Result Measure(Frame& frame, int frames) {
    stream_ctx* ctx = create_instance(0, nullptr, "8800"); // threads idle, sends go nowhere
    const auto t0 = Clock::now();
    for (int n = 1; n <= frames; ++n) {
        for (auto& d : frame.fragments) {
            SetFrameId(d, uint64_t(n));
            handle_mcu_msg_frag(ctx, d.data());
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const bool allThrough = ctx->next_deliver_id == uint64_t(frames) + 1;
    destroy_instance(ctx);
    if (!allThrough)
        std::fprintf(stderr, "bench: not every frame was reassembled\n");

    // The bound: the same bytes copied once per frame, in one memcpy, into
    // a frame buffer of the library's size.
    std::vector<uint8_t> buffer(kFrameBytes);
    const auto m0 = Clock::now();
    for (int n = 1; n <= frames; ++n) {
        std::memcpy(buffer.data(), frame.jpeg.data(), frame.jpeg.size());
        KeepWritten(buffer.data());
    }
    const double memSeconds = std::chrono::duration<double>(Clock::now() - m0).count();
    return {double(frames) * double(frame.fragments.size()) / seconds, frames / seconds,
            frames / memSeconds};
}

} // namespace

int main() {
    struct Case {
        const char* name;
        int w, h, q, frames;
    } cases[] = {{"640x360 q75", 640, 360, 75, 20000}, {"1920x1080 q75", 1920, 1080, 75, 2000}};
    std::printf("## Reassembly throughput (handle_mcu_msg_frag, one thread)\n\n");
    std::printf("| Frame | Scan bytes | Fragments/frame | Fragments/s | Frames/s | memcpy frames/s "
                "| Reassembly / memcpy |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        Frame f = MakeFrame(c.w, c.h, c.q);
        Measure(f, c.frames / 10); // warm up
        const Result r = Measure(f, c.frames);
        std::printf("| %s | %zu | %zu | %.0f | %.0f | %.0f | %.2f |\n", c.name, f.scanBytes,
                    f.fragments.size(), r.fragmentsPerSecond, r.framesPerSecond,
                    r.memcpyFramesPerSecond, r.framesPerSecond / r.memcpyFramesPerSecond);
    }
    std::printf("\n");
    return 0;
}
