// How often the session's threads wake: the receive thread reads every
// datagram waiting with one call, and the timer thread sleeps until
// something is due instead of looking every millisecond, while the link
// still comes up, stays up and is lost as before. The test plays the camera
// on 127.0.11.30 - 127.0.11.39; counts have wide margins (an idle machine
// gives the lower figures, a busy one never more).
#include "LinkTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace linktest;
using namespace streamkit;

namespace {

uint32_t Read(const uint32_t& counter) {
    return __atomic_load_n(&counter, __ATOMIC_RELAXED);
}

struct Frames {
    std::mutex lock;
    std::vector<Bytes> jpegs;
    static Frames* current;
    static int Callback(unsigned char* jpeg, uint32_t len, unsigned char*, uint16_t, frame_info*) {
        std::lock_guard<std::mutex> g(current->lock);
        current->jpegs.emplace_back(jpeg, jpeg + len);
        return 0;
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return jpegs.size();
    }
};
Frames* Frames::current = nullptr;

// Sends fragment 0 of frame 1 every `gapMs` until stopped: the frame never
// completes, so the link stays up and every fragment after the first
// continues it.
class Feeder {
public:
    Feeder(CameraSocket& cam, const stream_ctx* ctx, int gapMs)
        : thread_([this, &cam, ctx, gapMs] {
              const Bytes scan = Pattern(5000);
              while (!stop_) {
                  cam.SendToSession(ctx, Fragment(1, 0, scan));
                  std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
              }
          }) {}
    ~Feeder() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

TEST(SessionWakeups, DatagramsWaitingAreReadTogether) {
    Frames frames; // outlives the session's threads
    Frames::current = &frames;
    SessionGuard s("127.0.11.30");
    CameraSocket cam("127.0.11.30");
    ASSERT_TRUE(s.ctx && cam.Ok());
    mjpeg_ndk_frame_callback_register(s.ctx, Frames::Callback, 0);
    // A whole frame of 60 fragments waits in the socket before the session
    // runs (the receive thread does not read a stopped session's socket).
    const Bytes scan = Pattern(60 * 1024 - 1, 3);
    const std::vector<Bytes> fragments = AllFragments(1, scan);
    ASSERT_EQ(fragments.size(), 60u);
    for (const Bytes& f : fragments)
        cam.SendToSession(s.ctx, f);
    mjpeg_ndk_startup(s.ctx);
    ASSERT_TRUE(WaitUntil([&] { return frames.Count() == 1; }, 3000));
    // One read takes up to 64 datagrams; a stream reset around the first
    // fragment may split them once.
    EXPECT_EQ(Read(s.ctx->recv_datagrams), 60u);
    EXPECT_LE(Read(s.ctx->recv_reads), 2u);
    std::lock_guard<std::mutex> g(frames.lock);
    ASSERT_EQ(frames.jpegs[0].size(), 605u + scan.size() + 2u);
    EXPECT_EQ(Bytes(frames.jpegs[0].begin() + 605, frames.jpegs[0].end() - 2), scan);
}

TEST(SessionWakeups, TimerSleepsUntilSomethingIsDue) {
    SessionGuard s("127.0.11.31");
    CameraSocket cam("127.0.11.31");
    ASSERT_TRUE(s.ctx && cam.Ok());
    mjpeg_ndk_startup(s.ctx);
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));

    // Probing: about ten wake-ups a second, one per probe (a timer that
    // looked every millisecond would wake a thousand times).
    uint32_t before = Read(s.ctx->timer_wakeups);
    const auto probes = cam.Collect(1000);
    const uint32_t probing = Read(s.ctx->timer_wakeups) - before;
    EXPECT_GE(probes.size(), 8u);
    EXPECT_LE(probing, 20u);

    // Streaming: about forty, one per acknowledgement.
    Feeder feeder(cam, s.ctx, 5);
    ASSERT_TRUE(WaitUntil([&] { return LinkUp(s.ctx); }, 2000));
    cam.Drain();
    before = Read(s.ctx->timer_wakeups);
    const auto got = cam.Collect(1000);
    const uint32_t streaming = Read(s.ctx->timer_wakeups) - before;
    size_t acks = 0;
    for (const auto& g : got)
        acks += g.bytes.size() >= 2 && g.bytes[1] == kTypeAck;
    EXPECT_GE(acks, 20u);
    EXPECT_LE(streaming, 70u);
}

TEST(SessionWakeups, FragmentsContinuingAFrameKeepTheLinkUp) {
    // The receive thread dates them: more than a second of them, each too
    // short of a frame to complete it, and the link is never lost.
    SessionGuard s("127.0.11.32");
    CameraSocket cam("127.0.11.32");
    ASSERT_TRUE(s.ctx && cam.Ok());
    mjpeg_ndk_startup(s.ctx);
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
    Feeder feeder(cam, s.ctx, 10);
    ASSERT_TRUE(WaitUntil([&] { return LinkUp(s.ctx); }, 2000));
    // A lost link would forget the camera index (and come up again at the
    // next fragment, without a probe).
    ASSERT_EQ(mjpeg_ndk_set_active_camera_index(s.ctx, 2), 0);
    cam.Drain();
    const auto got = cam.Collect(1600);
    size_t acks = 0;
    for (const auto& g : got) {
        EXPECT_NE(g.bytes[1], kTypeProbe) << "the link was lost";
        if (g.bytes[1] == kTypeAck && g.bytes.size() > 28) {
            ++acks;
            EXPECT_EQ(g.bytes[28], 2) << "the link was lost";
        }
    }
    EXPECT_GE(acks, 30u);
}

TEST(SessionWakeups, EndingDoesNotWaitForTheTimersDeadline) {
    SessionGuard s("127.0.11.33");
    CameraSocket cam("127.0.11.33");
    ASSERT_TRUE(s.ctx && cam.Ok());
    mjpeg_ndk_startup(s.ctx);
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
    // The timer sleeps toward the next probe; the end wakes it.
    const auto t0 = std::chrono::steady_clock::now();
    destroy_instance(s.ctx);
    s.ctx = nullptr;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 400.0);
}
