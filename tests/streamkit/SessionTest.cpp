// Sessions with their threads, against a camera played by the test on its
// own 127.0.11.x address. Timing bounds are generous; figures are benchmarks.
#include "LinkTestSupport.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <time.h>

using namespace linktest;
using namespace streamkit;
using SteadyClock = std::chrono::steady_clock;

namespace {

double Ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double MeanGapMs(const std::vector<SteadyClock::time_point>& t) {
    if (t.size() < 2)
        return 0;
    return Ms(t.back() - t.front()) / double(t.size() - 1);
}

std::vector<SteadyClock::time_point> TimesOfType(const std::vector<CameraSocket::Timed>& got,
                                                 uint8_t type) {
    std::vector<SteadyClock::time_point> t;
    for (const auto& g : got)
        if (g.bytes.size() >= 2 && g.bytes[1] == type)
            t.push_back(g.at);
    return t;
}

double ThreadCpuMs(pthread_t th) {
    clockid_t id;
    if (pthread_getcpuclockid(th, &id) != 0)
        return -1;
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Records every frame the session hands over.
struct Deliveries {
    std::mutex lock;
    std::vector<uint64_t> ids;
    std::vector<SteadyClock::time_point> times;
    std::vector<Bytes> jpegs;
    std::vector<Bytes> sides;
    static Deliveries* current;
    static int Callback(unsigned char* jpeg, uint32_t len, unsigned char* side, uint16_t sideLen,
                        frame_info* info) {
        std::lock_guard<std::mutex> g(current->lock);
        current->ids.push_back(info->frame_id);
        current->times.push_back(SteadyClock::now());
        current->jpegs.emplace_back(jpeg, jpeg + len);
        current->sides.emplace_back(side, side + sideLen);
        return 0;
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return ids.size();
    }
};
Deliveries* Deliveries::current = nullptr;

// Starts a session and waits for its first probe (the link is then ready
// for a first fragment for about 100 ms).
void StartAndAwaitProbe(stream_ctx* ctx, CameraSocket& cam) {
    mjpeg_ndk_startup(ctx);
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
}

// Sends complete frames first..last, one every `gapMs`.
void SendFrames(CameraSocket& cam, const stream_ctx* ctx, uint64_t first, uint64_t last, int gapMs,
                const Bytes& scan) {
    for (uint64_t id = first; id <= last; ++id) {
        for (const Bytes& f : AllFragments(id, scan))
            cam.SendToSession(ctx, f);
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
}

} // namespace

TEST(StreamSession, ProbesAboutTenTimesASecondWithoutACameraAndDoesNotSpin) {
    Deliveries d; // outlives the session's threads
    SessionGuard s("127.0.11.1");
    CameraSocket cam("127.0.11.1");
    ASSERT_TRUE(s.ctx && cam.Ok());
    Deliveries::current = &d;
    mjpeg_ndk_frame_callback_register(s.ctx, Deliveries::Callback, 0);
    mjpeg_ndk_startup(s.ctx);
    const double cpu0 = ThreadCpuMs(s.ctx->th_recv);
    const auto got = cam.Collect(1200);
    const double cpu1 = ThreadCpuMs(s.ctx->th_recv);
    const auto probes = TimesOfType(got, kTypeProbe);
    ASSERT_GE(probes.size(), 8u);
    EXPECT_LE(probes.size(), 14u);
    EXPECT_EQ(probes.size(), got.size()); // nothing but probes
    for (const auto& g : got)
        EXPECT_EQ(g.bytes, (Bytes{0xEF, 0, 4, 0}));
    const double gap = MeanGapMs(probes);
    EXPECT_GT(gap, 85.0);
    EXPECT_LT(gap, 170.0);
    EXPECT_EQ(d.Count(), 0u);
    // Waiting for datagrams costs next to nothing (a busy loop would cost ~1200 ms).
    EXPECT_LT(cpu1 - cpu0, 150.0);
}

TEST(StreamSession, AcknowledgesAbout40TimesASecondWhileFragmentsFlow) {
    SessionGuard s("127.0.11.2");
    CameraSocket cam("127.0.11.2");
    ASSERT_TRUE(s.ctx && cam.Ok());
    StartAndAwaitProbe(s.ctx, cam);
    const Bytes scan = Pattern(5000);
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        // Fragment 0 of frame 1 again and again: the frame never completes
        // and the link stays up.
        while (!stop) {
            cam.SendToSession(s.ctx, Fragment(1, 0, scan));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return LinkUp(s.ctx); }, 2000)); // the feeder must be joined
    // A probe may still cross the first fragment; measure once settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    cam.Drain();
    const auto got = cam.Collect(800);
    stop = true;
    feeder.join();
    const auto acks = TimesOfType(got, kTypeAck);
    ASSERT_GE(acks.size(), 20u);
    const double gap = MeanGapMs(acks);
    EXPECT_GT(gap, 20.0);
    EXPECT_LT(gap, 45.0);
    EXPECT_TRUE(TimesOfType(got, kTypeProbe).empty());
}

TEST(StreamSession, LinkLostAfterOneSecondOfSilenceAndRecoveryFromFrameOne) {
    Deliveries d; // outlives the session's threads
    SessionGuard s("127.0.11.3");
    CameraSocket cam("127.0.11.3");
    ASSERT_TRUE(s.ctx && cam.Ok());
    Deliveries::current = &d;
    mjpeg_ndk_frame_callback_register(s.ctx, Deliveries::Callback, 0);
    mjpeg_ndk_set_active_camera_index(s.ctx, 2);
    StartAndAwaitProbe(s.ctx, cam);
    const Bytes scan = Pattern(3000);
    StreamUntil(
        cam, s.ctx, scan, 40, [&] { return d.Count() >= 2; }, 3000);
    const auto lastFragment = SteadyClock::now();
    ASSERT_GE(d.Count(), 2u);
    cam.Drain();

    // Silence: the next probe comes once more than a second has passed.
    auto probe = cam.ReceiveType(kTypeProbe, 2000);
    ASSERT_TRUE(probe);
    const double lostAfter = Ms(SteadyClock::now() - lastFragment);
    EXPECT_GT(lostAfter, 990.0);
    EXPECT_LT(lostAfter, 2000.0);
    const SessionSnapshot lost = Snapshot(s.ctx);
    EXPECT_FALSE(lost.linkUp);
    EXPECT_EQ(lost.nextDeliverId, 1u);
    EXPECT_EQ(lost.cameraIndex, 0); // forgotten with the link

    // Frames numbered on from before cannot open a slot: still probing.
    SendFrames(cam, s.ctx, 7, 8, 10, scan);
    EXPECT_FALSE(LinkUp(s.ctx));
    EXPECT_TRUE(cam.ReceiveType(kTypeProbe, 500));

    // The camera numbers from 1 again: frames flow again.
    const size_t before = d.Count();
    StreamUntil(
        cam, s.ctx, scan, 40, [&] { return d.Count() >= before + 2; }, 3000);
    ASSERT_GE(d.Count(), before + 2);
    EXPECT_TRUE(LinkUp(s.ctx));
    std::lock_guard<std::mutex> g(d.lock);
    EXPECT_LT(d.ids[before], 5u); // the new numbering
}

TEST(StreamSession, CameraIndexRidesInByte28UntilTheLinkIsLost) {
    SessionGuard s("127.0.11.4");
    CameraSocket cam("127.0.11.4");
    ASSERT_TRUE(s.ctx && cam.Ok());
    StartAndAwaitProbe(s.ctx, cam);
    ASSERT_TRUE(BringUpLink(cam, s.ctx));
    cam.Drain();
    cam.SendToSession(s.ctx, Fragment(1, 0, Pattern(3000)));
    auto first = cam.ReceiveType(kTypeAck, 1000);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[28], 0);
    ASSERT_EQ(mjpeg_ndk_set_active_camera_index(s.ctx, 2), 0);
    ASSERT_EQ(mjpeg_ndk_set_QPara(s.ctx, 25, 75, 10, 30), 0);
    cam.Drain();
    for (int i = 0; i < 5; ++i) {
        cam.SendToSession(s.ctx, Fragment(1, 0, Pattern(5000)));
        auto a = cam.ReceiveType(kTypeAck, 1000);
        ASSERT_TRUE(a);
        EXPECT_EQ((*a)[28], 2);
        EXPECT_EQ(Bytes(a->begin() + 24, a->begin() + 28), (Bytes{25, 75, 10, 30}));
    }
    // After the link is lost the index and the qualities are back to defaults.
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 2000));
    const SessionSnapshot lost = Snapshot(s.ctx);
    EXPECT_EQ(lost.cameraIndex, 0);
    EXPECT_EQ(lost.qMin, 0);
    EXPECT_EQ(lost.rangeLow, 20);
    EXPECT_EQ(lost.rangeHigh, 45);
}

TEST(StreamSession, DeliveriesArePacedAndCarryIdQualityAndSideData) {
    Deliveries d; // outlives the session's threads
    SessionGuard s("127.0.11.5");
    CameraSocket cam("127.0.11.5");
    ASSERT_TRUE(s.ctx && cam.Ok());
    Deliveries::current = &d;
    mjpeg_ndk_frame_callback_register(s.ctx, Deliveries::Callback, 0);
    StartAndAwaitProbe(s.ctx, cam);
    ASSERT_TRUE(BringUpLink(cam, s.ctx));
    const Bytes scan = Pattern(4000);
    // Frames every 15 ms, faster than the session hands them over (frame 1
    // is already open from bringing the link up).
    for (const Bytes& f : AllFragments(1, scan, 640, 360, 50))
        if (f[32] != 0)
            cam.SendToSession(s.ctx, f);
    for (uint64_t id = 2; id <= 60; ++id) {
        auto frags = AllFragments(id, scan, 640, 360, 50);
        frags[0] = Fragment(id, 0, scan, 640, 360, 50, 0, Bytes{uint8_t(id), 0xEE});
        for (const Bytes& f : frags)
            cam.SendToSession(s.ctx, f);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> g(d.lock);
    ASSERT_GE(d.ids.size(), 10u);
    for (size_t i = 1; i < d.times.size(); ++i) {
        EXPECT_GE(Ms(d.times[i] - d.times[i - 1]), 35.0) << i;
        EXPECT_GT(d.ids[i], d.ids[i - 1]);
    }
    // Fewer than sent: the queue kept only the newest when the caller lagged.
    EXPECT_LT(d.ids.size(), 60u);
    for (size_t i = 0; i < d.ids.size(); ++i) {
        if (d.ids[i] == 1)
            continue; // opened by another fragment
        EXPECT_EQ(d.jpegs[i].size(), 605u + 4000u + 2u);
        EXPECT_EQ(d.jpegs[i][605], scan[0]);
        EXPECT_EQ(d.sides[i], (Bytes{uint8_t(d.ids[i]), 0xEE}));
    }
}

TEST(StreamSession, FrameCallbackRegistration) {
    SessionGuard s("127.0.11.6");
    ASSERT_TRUE(s.ctx);
    DebugCapture debug;
    ASSERT_EQ(mjpeg_ndk_frame_callback_register(s.ctx, Deliveries::Callback, 7), 0);
    EXPECT_EQ(debug.Count("mjpeg_ndk_frame_callback_register called.\n"), 1);
    EXPECT_EQ(mjpeg_ndk_frame_callback_register(s.ctx, nullptr, 8), -1);
    EXPECT_EQ(debug.Count("mjpeg_ndk_frame_callback_register: fn == NULL.\n"), 1);
    EXPECT_EQ(s.ctx->frame_callback, &Deliveries::Callback); // the previous one stays
    EXPECT_EQ(s.ctx->frame_user, 7u);
    EXPECT_EQ(mjpeg_ndk_frame_callback_unregister(s.ctx), 0);
    EXPECT_EQ(s.ctx->frame_callback, nullptr);
}

TEST(StreamSession, StoppedSessionSendsNothingAndEndsPromptly) {
    SessionGuard s("127.0.11.7");
    CameraSocket cam("127.0.11.7");
    ASSERT_TRUE(s.ctx && cam.Ok());
    // Created: idle until started.
    EXPECT_TRUE(cam.Collect(250).empty());
    StartAndAwaitProbe(s.ctx, cam);
    mjpeg_ndk_stop(s.ctx);
    cam.Drain();
    EXPECT_TRUE(cam.Collect(300).empty());
    const auto t0 = SteadyClock::now();
    destroy_instance(s.ctx);
    s.ctx = nullptr;
    EXPECT_LT(Ms(SteadyClock::now() - t0), 400.0);
}

// ---- The top-level interface ----

namespace {
std::mutex g_picLock;
std::vector<std::pair<long, int>> g_pictures; // frame number, quality
std::vector<int> g_pictureLengths;
std::atomic<int> g_messages{0};
std::atomic<int> g_messageCode{-1};
std::atomic<long> g_messageSeq{-1};
void OnPicture(unsigned char* data, int length, long frame, unsigned char quality) {
    std::lock_guard<std::mutex> g(g_picLock);
    g_pictures.push_back({frame, quality});
    g_pictureLengths.push_back(length);
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0xD8);
}
void OnMessage(int code, int length, long seq) {
    g_messages++;
    g_messageCode = code;
    g_messageSeq = seq;
    EXPECT_EQ(length, 1);
}
} // namespace

TEST(StreamTopLevel, ActiveFromStartToStopAndOneSessionAtMost) {
    CameraSocket cam("127.0.11.8");
    ASSERT_TRUE(cam.Ok());
    EXPECT_EQ(stopStream(), 0); // nothing to stop
    EXPECT_EQ(isActive(), 0);
    DebugCapture debug;
    ASSERT_EQ(startStream("127.0.11.8", OnPicture, OnMessage), 0);
    EXPECT_EQ(isActive(), 1);
    EXPECT_GE(debug.Count("NULL != _instance\n"), 1);
    EXPECT_GE(debug.Count("_instance->enabled == 1\n"), 1);
    stream_ctx* first = _instance;
    EXPECT_EQ(m_pPicCallback, &OnPicture);
    EXPECT_EQ(m_pMsgCallback, &OnMessage);
    // A second start is refused and the running session stays as it was.
    EXPECT_EQ(startStream("127.0.11.9", nullptr, nullptr), -1);
    EXPECT_EQ(_instance, first);
    EXPECT_EQ(m_pPicCallback, &OnPicture);
    EXPECT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
    EXPECT_EQ(stopStream(), 0);
    EXPECT_EQ(_instance, nullptr);
    EXPECT_EQ(isActive(), 0);
    EXPECT_EQ(stopStream(), 0);
}

TEST(StreamTopLevel, PicturesAndButtonReachTheCallers) {
    CameraSocket cam("127.0.11.10");
    ASSERT_TRUE(cam.Ok());
    g_pictures.clear();
    g_messages = 0;
    ASSERT_EQ(startStream("127.0.11.10", OnPicture, OnMessage), 0);
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
    StreamUntil(
        cam, _instance, Pattern(2000), 45,
        [] {
            std::lock_guard<std::mutex> g(g_picLock);
            return g_pictures.size() >= 3;
        },
        5000);
    Bytes button(13);
    const uint8_t code = 0xA1;
    BuildCameraCtlMsg(button.data(), button.size(), 9, &code, 1);
    cam.SendToSession(_instance, button);
    ASSERT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000));
    ASSERT_TRUE(WaitUntil(
        [] {
            std::lock_guard<std::mutex> g(g_picLock);
            return g_pictures.size() >= 3;
        },
        1000));
    EXPECT_EQ(stopStream(), 0);
    EXPECT_EQ(g_messages.load(), 1);
    EXPECT_EQ(g_messageCode.load(), 0xA1);
    EXPECT_EQ(g_messageSeq.load(), 9);
    std::lock_guard<std::mutex> g(g_picLock);
    for (size_t i = 0; i < g_pictures.size(); ++i) {
        EXPECT_EQ(g_pictures[i].second, 75);
        EXPECT_EQ(g_pictureLengths[i], 605 + 2000 + 2);
    }
}

TEST(StreamTopLevel, UnresolvableCameraStillMakesASessionThatSendsNothing) {
    // No host at all: the session exists and runs, its datagrams go nowhere.
    ASSERT_EQ(startStream(nullptr, OnPicture, OnMessage), 0);
    EXPECT_EQ(isActive(), 1);
    EXPECT_EQ(_instance->mcu_addr.sin_family, 0);
    EXPECT_EQ(stopStream(), 0);
}
