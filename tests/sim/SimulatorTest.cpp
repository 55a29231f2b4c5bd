// The simulator program against real sessions on loopback: pictures that
// decode to exactly the simulator's own pictures, faults it injects, the
// button, queries and commands, and how it ends.
#include "LinkTestSupport.h"
#include "SimProcess.h"

#include "streamkit/JpegHeader.h"

#include <QImage>
#include <QPainter>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <map>
#include <mutex>

using namespace linktest;
namespace fs = std::filesystem;

namespace {

// A folder of its own for one test. The tests declare it before the session and the simulator, so
// it is destroyed after them and nothing is still writing into it when it is removed.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/camsim-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() {
        // With an error code a failed removal is passed over; without it remove_all could throw
        // out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened comes back empty, so callers have to check for that.
Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Pixels lie row after row with no padding, width × height × components bytes in all. Everything
// stays zero and empty when the header is not accepted.
struct Decoded {
    int width = 0, height = 0, components = 0;
    Bytes pixels;
};

// libjpeg's own decode of a JPEG file in memory.
Decoded DecodeWithLibjpeg(const Bytes& jpeg) {
    Decoded out;
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before the decompressor is created, because creating it
    // can already report an error.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&d);
        return out;
    }
    jpeg_start_decompress(&d);
    // The output size is settled by jpeg_start_decompress, so the buffer cannot be sized earlier.
    out.width = int(d.output_width);
    out.height = int(d.output_height);
    out.components = d.output_components;
    out.pixels.resize(size_t(out.width) * size_t(out.height) * size_t(out.components));
    while (d.output_scanline < d.output_height) {
        // libjpeg raises output_scanline with each row read, so it serves as loop counter and as
        // row number. At 640 pixels and 3 components, row 2 starts at byte 2 × 640 × 3 = 3840.
        JSAMPROW row = out.pixels.data() +
                       size_t(d.output_scanline) * size_t(out.width) * size_t(out.components);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// Collects complete frames from a session.
struct Receiver {
    // Guards both containers, which the session's threads fill while the test reads them.
    std::mutex lock;
    std::map<uint64_t, Bytes> frames;
    // Holds one entry per arrival. After a restart the numbers begin at 1 again and overwrite
    // entries in frames, while this list keeps growing; that is why Count uses it.
    std::vector<uint64_t> order;
    // The callback has no argument that could carry an object, so it finds its receiver here. Only
    // one session can therefore collect frames at a time.
    static Receiver* current;
    static int OnFrame(unsigned char* jpeg, uint32_t len, unsigned char*, uint16_t,
                       frame_info* info) {
        std::lock_guard<std::mutex> g(current->lock);
        current->frames[info->frame_id] = Bytes(jpeg, jpeg + len);
        current->order.push_back(info->frame_id);
        return 0;
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return order.size();
    }
};
Receiver* Receiver::current = nullptr;

struct Session {
    Receiver receiver; // outlives the session's threads
    SessionGuard guard;
    explicit Session(const char* camera) : guard(camera) {
        // The order matters: the callback uses current without checking it, so it is set before
        // registering, and registering comes before startup so that the first frame is not missed.
        Receiver::current = &receiver;
        mjpeg_ndk_frame_callback_register(guard.ctx, Receiver::OnFrame, 0);
        mjpeg_ndk_startup(guard.ctx);
    }
};

fs::path MakeTestPicture(const fs::path& folder) {
    // 700 × 420 is neither the size nor the shape of the 640 × 360 stream, so the simulator has to
    // fit the picture itself.
    QImage img(700, 420, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 700, 420);
    g.setColorAt(0, QColor(200, 150, 120));
    g.setColorAt(1, QColor(60, 30, 20));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::black, 6));
    for (int i = 0; i < 12; ++i)
        p.drawLine(20 + i * 55, 10, 60 + i * 50, 400);
    p.end();
    const fs::path path = folder / "picture.png";
    img.save(QString::fromStdString(path.string()));
    return path;
}

// Every received frame decodes to exactly the simulator's own file.
void ExpectBitIdentical(Receiver& r, const fs::path& dumps, int width, int height) {
    // Held for the whole comparison, so a caller must not hold it already.
    std::lock_guard<std::mutex> g(r.lock);
    // Without this check an empty map would pass, as the loop would have nothing to compare.
    ASSERT_FALSE(r.frames.empty());
    for (const auto& [id, jpeg] : r.frames) {
        SCOPED_TRACE(id);
        char name[32];
        // The dump files are named by frame number, so frame 7 is compared with frame-000007.jpg.
        std::snprintf(name, sizeof name, "frame-%06llu.jpg", (unsigned long long)id);
        const Bytes original = ReadFile(dumps / name);
        ASSERT_FALSE(original.empty());
        // Both files go through the same decoder and only pixels are compared, so their headers
        // may differ.
        const Decoded a = DecodeWithLibjpeg(jpeg);
        const Decoded b = DecodeWithLibjpeg(original);
        EXPECT_EQ(a.width, width);
        EXPECT_EQ(a.height, height);
        EXPECT_EQ(a.components, 3);
        EXPECT_TRUE(a.pixels == b.pixels);
    }
}

} // namespace

TEST(WifiSimulator, PictureFileArrivesBitIdentical) {
    TempFolder t;
    const fs::path picture = MakeTestPicture(t.path);
    Session s("127.0.6.1");
    SimProcess sim({"--address", "127.0.6.1", "--image", picture.string(), "--size", "640x360",
                    "--quality", "75", "--frames", "12", "--dump-dir", (t.path / "dump").string()});
    ASSERT_TRUE(sim.Started());
    ASSERT_TRUE(WaitUntil([&] { return s.receiver.Count() >= 5; }, 8000)) << sim.Errors();
    // Wait for the program to end before reading its dumps, so that each file is finished.
    EXPECT_EQ(sim.Wait(8000), 0) << sim.Errors();
    ExpectBitIdentical(s.receiver, t.path / "dump", 640, 360);
}

TEST(WifiSimulator, BuiltInPictureAt1280x720ArrivesBitIdenticalDespiteFaults) {
    TempFolder t;
    Session s("127.0.6.2");
    // The fixed seed goes with the faults. Six of fifteen frames are enough, since lost datagrams
    // may cost whole frames.
    SimProcess sim({"--address", "127.0.6.2", "--size", "1280x720", "--quality", "25", "--frames",
                    "15", "--loss", "15", "--dup", "10", "--reorder", "10", "--seed", "7",
                    "--dump-dir", (t.path / "dump").string()});
    ASSERT_TRUE(sim.Started());
    ASSERT_TRUE(WaitUntil([&] { return s.receiver.Count() >= 6; }, 10000)) << sim.Errors();
    EXPECT_EQ(sim.Wait(10000), 0);
    ExpectBitIdentical(s.receiver, t.path / "dump", 1280, 720);
    EXPECT_NE(sim.Errors().find("dropped on purpose"), std::string::npos);
    // Frames came in order.
    std::lock_guard<std::mutex> g(s.receiver.lock);
    // Each number must be larger than the one before, which rules out a frame delivered twice but
    // allows gaps.
    for (size_t i = 1; i < s.receiver.order.size(); ++i)
        EXPECT_GT(s.receiver.order[i], s.receiver.order[i - 1]);
}

TEST(WifiSimulator, SilenceLosesTheLinkAndTheStreamRecovers) {
    Session s("127.0.6.3");
    // The simulator falls silent for 1400 ms after frame 8, long enough for the session to give up
    // the link.
    SimProcess sim({"--address", "127.0.6.3", "--quality", "10", "--silence", "8:1400",
                    "--duration", "15", "--verbose"});
    ASSERT_TRUE(sim.Started());
    ASSERT_TRUE(WaitUntil([&] { return s.receiver.Count() >= 3; }, 5000));
    // During the silence the session loses the link and probes again...
    ASSERT_TRUE(WaitUntil([&] { return !LinkUp(s.guard.ctx); }, 4000));
    const size_t atLoss = s.receiver.Count();
    // ...and when the simulator answers, frames numbered from 1 flow again.
    ASSERT_TRUE(WaitUntil([&] { return s.receiver.Count() >= atLoss + 3; }, 5000)) << sim.Errors();
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(3000), 0);
    // The first probe counts as one restart and the probe after the silence as the second.
    EXPECT_NE(sim.Errors().find("2 restarts"), std::string::npos) << sim.Errors();
}

namespace {
// The callbacks are plain functions, so they count in globals, atomic because the test polls them
// while the session runs. Nothing sets them back to zero.
std::atomic<int> g_buttons{0};
void OnCtl(unsigned char* payload, uint16_t len, uint32_t) {
    if (len >= 1 && payload[0] == 0xA1)
        g_buttons++;
}
std::atomic<int> g_query{0};
void OnQuery(unsigned char* d) {
    if (d[0] == 0x93 && d[1] == 8)
        g_query++;
}
std::atomic<int> g_done{0};
void OnDone(uint32_t seq, uint32_t arg) {
    // The sender's own argument, 77, must come back together with the number the command was
    // given.
    if (seq == 1 && arg == 77)
        g_done++;
}
} // namespace

TEST(WifiSimulator, ButtonOnSignalQueriesAndCommandsAreAnswered) {
    Session s("127.0.6.4");
    mjpeg_ndk_ctlmsg_cb_register(s.guard.ctx, OnCtl);
    SimProcess sim({"--address", "127.0.6.4", "--quality", "5", "--duration", "15"});
    ASSERT_TRUE(sim.Started());
    // Signal only once the program is up: SIGUSR1 ends a process that has not yet installed a
    // handler for it.
    ASSERT_TRUE(sim.WaitForOutput("listening on 127.0.6.4:8800", 3000));
    ASSERT_TRUE(WaitUntil([&] { return s.receiver.Count() >= 2; }, 5000));
    sim.Signal(SIGUSR1);
    ASSERT_TRUE(WaitUntil([] { return g_buttons.load() == 1; }, 3000));
    EXPECT_EQ(mjpeg_ndk_queryinfo_cmd_send(s.guard.ctx, 5, OnQuery), 0);
    ASSERT_TRUE(WaitUntil([] { return g_query.load() == 1; }, 3000));
    const unsigned char cmd[2] = {1, 2};
    uint32_t seq = 0;
    ASSERT_EQ(mjpeg_ndk_command_send(s.guard.ctx, cmd, 2, &seq, 0, 77, OnDone), 0);
    EXPECT_EQ(seq, 1u);
    ASSERT_TRUE(WaitUntil([] { return g_done.load() == 1; }, 3000));
    EXPECT_EQ(g_buttons.load(), 1); // delivered once although repeated until acknowledged
    mjpeg_ndk_ctlmsg_cb_unregister(s.guard.ctx);
    sim.Signal(SIGINT);
    EXPECT_EQ(sim.Wait(3000), 0);
}

TEST(WifiSimulator, CommandLineAndEnding) {
    {
        SimProcess help({"--help"});
        EXPECT_EQ(help.Wait(3000), 0);
        const std::string text = help.Output();
        for (const char* opt : {"--address", "--image", "--size", "--quality", "--frames",
                                "--duration", "--button-at", "--loss", "--silence", "SIGUSR1"})
            EXPECT_NE(text.find(opt), std::string::npos) << opt;
    }
    {
        SimProcess bad({"--address", "0.0.0.0"});
        // A refused command line ends with code 2, unlike help, a finished duration or a signal,
        // which end with 0.
        EXPECT_EQ(bad.Wait(3000), 2);
        EXPECT_NE(bad.Errors().find("loopback"), std::string::npos);
    }
    {
        SimProcess bad({"--quality", "30"});
        EXPECT_EQ(bad.Wait(3000), 2);
    }
    {
        // With nobody probing, a duration still ends it.
        SimProcess idle({"--address", "127.0.6.5", "--duration", "0.3"});
        EXPECT_EQ(idle.Wait(3000), 0);
        // No frame is sent before a probe, so the count stays at zero.
        EXPECT_NE(idle.Errors().find("0 frames"), std::string::npos);
    }
    {
        SimProcess term({"--address", "127.0.6.6"});
        ASSERT_TRUE(term.WaitForOutput("listening on 127.0.6.6:8800", 3000));
        term.Signal(SIGTERM);
        EXPECT_EQ(term.Wait(3000), 0);
    }
}
