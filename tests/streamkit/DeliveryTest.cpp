// The delivery thread against callbacks that take their time: frames at
// camera pace are all handed over, reception goes on while a callback runs,
// and unregistering or stopping waits for a delivery in progress. The test
// plays the camera on 127.0.11.20 - 127.0.11.29.
#include "LinkTestSupport.h"
#include "streamkit/Session.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace linktest;
using namespace streamkit;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Records the frames a session hands over. A call can be made slow, or
// held inside until the test lets it go.
class Recorder {
public:
    // The library's callback has no argument for a context, so it finds its recorder here. Only
    // one recorder can be in use at a time, and Open sets it before registering the callback.
    static Recorder* current;

    static int Callback(unsigned char*, uint32_t, unsigned char*, uint16_t, frame_info* info) {
        return current->OnFrame(info->frame_id);
    }

    void SetDelayMs(int ms) { delayMs_ = ms; }
    // Holds one call: OnFrame clears holdNext_ as it begins to wait. released_ is not set back, so
    // after a Release a further hold on the same recorder would not wait.
    void HoldNextCall() {
        std::lock_guard<std::mutex> g(lock_);
        holdNext_ = true;
    }
    void Release() {
        std::lock_guard<std::mutex> g(lock_);
        released_ = true;
        changed_.notify_all();
    }
    // True as soon as a call is inside, false when the time runs out. It looks at the present
    // state, so a call that has already returned does not count.
    bool WaitInside(int timeoutMs) {
        std::unique_lock<std::mutex> g(lock_);
        return changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return inside_; });
    }
    bool Inside() {
        std::lock_guard<std::mutex> g(lock_);
        return inside_;
    }
    // Returns a copy made under the lock, as the delivery thread may append at any moment.
    std::vector<uint64_t> Ids() {
        std::lock_guard<std::mutex> g(lock_);
        return ids_;
    }
    std::vector<SteadyClock::time_point> Starts() {
        std::lock_guard<std::mutex> g(lock_);
        return starts_;
    }
    size_t Count() { return Ids().size(); }
    // Runs `fn` inside the next call, on the delivery thread.
    void DuringNextCall(std::function<void()> fn) {
        std::lock_guard<std::mutex> g(lock_);
        duringCall_ = std::move(fn);
    }

private:
    // Notes time and id on entry, so Count includes a call that is still running. inside_ stays
    // true until the very end, through the hold, the delay and the extra function, which is how a
    // test can tell whether a call is in progress.
    int OnFrame(uint64_t id) {
        std::unique_lock<std::mutex> g(lock_);
        starts_.push_back(SteadyClock::now());
        ids_.push_back(id);
        inside_ = true;
        changed_.notify_all();
        if (holdNext_) {
            holdNext_ = false;
            // Bounded, so that a broken library cannot hang the test.
            changed_.wait_for(g, std::chrono::seconds(5), [&] { return released_; });
        }
        // Taken out under the lock and cleared, so it runs in one call only.
        std::function<void()> extra = std::move(duringCall_);
        duringCall_ = nullptr;
        // Unlocked for the slow part, so that the test can ask Inside or Count meanwhile and the
        // extra function may use the recorder itself.
        g.unlock();
        if (delayMs_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
        if (extra)
            extra();
        g.lock();
        inside_ = false;
        changed_.notify_all();
        return 0;
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<uint64_t> ids_;
    std::vector<SteadyClock::time_point> starts_;
    // Atomic because the test sets it without the lock while the delivery thread reads it. The
    // flags below are guarded by lock_.
    std::atomic<int> delayMs_{0};
    bool holdNext_ = false;
    bool released_ = false;
    bool inside_ = false;
    std::function<void()> duringCall_;
};
Recorder* Recorder::current = nullptr;

// A session towards the test's camera, with the recorder as its frame
// callback, started and probing.
struct DeliveryFixture : ::testing::Test {
    Recorder recorder; // outlives the session's threads
    std::unique_ptr<SessionGuard> session;
    std::unique_ptr<CameraSocket> camera;
    stream_ctx* ctx = nullptr;

    // The camera's socket is open before the session starts, so the first probe finds it. Waiting
    // for that probe means the session is running before a test sends frames. A second call
    // replaces both session and camera.
    void Open(const char* address) {
        session = std::make_unique<SessionGuard>(address);
        camera = std::make_unique<CameraSocket>(address);
        ctx = session->ctx;
        ASSERT_TRUE(ctx && camera->Ok());
        Recorder::current = &recorder;
        ASSERT_EQ(mjpeg_ndk_frame_callback_register(ctx, Recorder::Callback, 0), 0);
        mjpeg_ndk_startup(ctx);
        ASSERT_TRUE(camera->ReceiveType(kTypeProbe, 1000));
    }
    // Ends the session while the recorder and the camera still exist.
    void TearDown() override { session.reset(); }

    // Complete frames first..last, one every `gapMs`.
    void SendFrames(uint64_t first, uint64_t last, int gapMs, const Bytes& scan) {
        for (uint64_t id = first; id <= last; ++id) {
            // Sends a frame's fragments back to back; the pause comes after each whole frame, the
            // last one included.
            for (const Bytes& f : AllFragments(id, scan))
                camera->SendToSession(ctx, f);
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        }
    }
};

std::vector<uint64_t> Range(uint64_t first, uint64_t last) {
    std::vector<uint64_t> v;
    for (uint64_t id = first; id <= last; ++id)
        v.push_back(id);
    return v;
}

// A global for the same reason as Recorder::current, and atomic as it may be raised from a thread
// of the session. The test that uses it sets it to zero first.
std::atomic<int> g_controlMessages{0};
void OnControlMessage(unsigned char*, uint16_t, uint32_t) {
    g_controlMessages++;
}

} // namespace

TEST_F(DeliveryFixture, CallbackOf15MsAt25FramesPerSecondLosesNoFrame) {
    Open("127.0.11.20");
    recorder.SetDelayMs(15);
    // Fifty frames in about two seconds. Each call takes 15 of the 40 ms between frames, so the
    // callback can keep up.
    SendFrames(1, 50, 40, Pattern(6000));
    // Its result is not checked here: if frames are missing, the comparison of the ids fails and
    // lists them.
    WaitUntil([&] { return recorder.Count() >= 50; }, 2000);
    EXPECT_EQ(recorder.Ids(), Range(1, 50));
    // Still paced: no two hand-overs closer than about 38 ms.
    const auto starts = recorder.Starts();
    for (size_t i = 1; i < starts.size(); ++i) {
        const double gapMs =
            std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count();
        // Start is measured against start, so the callback's own 15 ms do not count towards the
        // gap. The bound leaves a few milliseconds for timer jitter.
        EXPECT_GE(gapMs, 35.0) << i;
    }
}

TEST_F(DeliveryFixture, LateFrameCompletedWithItsTwoSuccessorsIsHandedOverWithThem) {
    // Frame 2 lacks its last fragment (lost, to be sent again) while 3 and
    // 4 arrive whole; the resent fragment then completes all three at once,
    // less than the spacing after frame 1's hand-over.
    Open("127.0.11.26");
    const Bytes scan = Pattern(5000);
    SendFrames(1, 1, 0, scan);
    ASSERT_TRUE(WaitUntil(
        [&] {
            pthread_mutex_lock(&ctx->queue_lock);
            const bool between = recorder.Count() == 1 && ctx->queue_delivering < 0 &&
                                 ctx->delivery_waiting == kDeliveryWantsFrame;
            pthread_mutex_unlock(&ctx->queue_lock);
            return between;
        },
        2000));
    const std::vector<Bytes> second = AllFragments(2, scan);
    for (size_t i = 0; i + 1 < second.size(); ++i)
        camera->SendToSession(ctx, second[i]);
    SendFrames(3, 4, 0, scan);
    camera->SendToSession(ctx, second.back());
    WaitUntil([&] { return recorder.Count() >= 4; }, 2000);
    EXPECT_EQ(recorder.Ids(), Range(1, 4));
}

TEST_F(DeliveryFixture, ReceptionAndAcknowledgementsGoOnWhileACallbackRuns) {
    Open("127.0.11.21");
    g_controlMessages = 0;
    mjpeg_ndk_ctlmsg_cb_register(ctx, OnControlMessage);
    const Bytes scan = Pattern(5000);
    recorder.HoldNextCall();
    SendFrames(1, 1, 0, scan);
    ASSERT_TRUE(recorder.WaitInside(2000));

    // While the callback holds frame 1: two more frames and a button press.
    camera->Drain();
    SendFrames(2, 3, 5, scan);
    Bytes button(13);
    const uint8_t code = 0xA1;
    BuildCameraCtlMsg(button.data(), button.size(), 1, &code, 1);
    camera->SendToSession(ctx, button);
    // 300 ms is far below the 5 seconds after which a held call lets go by itself, so the callback
    // is still inside at the check that follows.
    const auto got = camera->Collect(300);
    EXPECT_TRUE(recorder.Inside()) << "the callback must still be running";

    std::optional<Ack> last;
    int acks = 0, controlAcks = 0;
    for (const auto& g : got) {
        if (g.bytes.size() >= 2 && g.bytes[1] == kTypeAck) {
            ++acks;
            last = ParseAck(g.bytes);
        }
        controlAcks += g.bytes.size() >= 2 && g.bytes[1] == kTypeCtlMsgAck;
    }
    // At one every 25 ms about twelve would fit into the 300 ms; five leaves room for a slow
    // machine.
    EXPECT_GE(acks, 5); // one every 25 ms
    EXPECT_EQ(controlAcks, 1);
    EXPECT_EQ(g_controlMessages.load(), 1);
    ASSERT_TRUE(last);
    std::vector<uint64_t> complete;
    for (const AckRecord& r : last->records)
        if (r.kind == kRecComplete)
            complete.push_back(r.frameId);
    // The last acknowledgement lists all three frames as complete, although only the first has
    // reached the callback.
    EXPECT_EQ(complete, (std::vector<uint64_t>{1, 2, 3}));

    recorder.Release();
    // Frames 2 and 3 were kept while the callback was busy and now follow in order.
    ASSERT_TRUE(WaitUntil([&] { return recorder.Count() >= 3; }, 1000));
    EXPECT_EQ(recorder.Ids(), Range(1, 3));
}

TEST_F(DeliveryFixture, UnregisterAndStopWaitForADeliveryInProgress) {
    struct Case {
        const char* what;
        const char* address;
        int (*end)(stream_ctx*);
    } cases[] = {
        {"unregister", "127.0.11.22", mjpeg_ndk_frame_callback_unregister},
        {"stop", "127.0.11.23", mjpeg_ndk_stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.address);
        // Long enough that the call is still running when unregister or stop is reached. Either
        // one must then wait for its end.
        recorder.SetDelayMs(200);
        const Bytes scan = Pattern(3000);
        SendFrames(1, 1, 0, scan);
        ASSERT_TRUE(recorder.WaitInside(2000));
        EXPECT_EQ(c.end(ctx), 0);
        EXPECT_FALSE(recorder.Inside()) << "returned while the callback still ran";
        // Nothing is handed over afterwards.
        const size_t calls = recorder.Count();
        // Sent after the end, over some 120 ms and a further 100, so that a late hand-over would
        // show up in the count.
        SendFrames(2, 4, 40, scan);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(recorder.Count(), calls);
        session.reset();
        // The recorder serves both cases, so its delay is taken back before the next one.
        recorder.SetDelayMs(0);
    }
}

TEST_F(DeliveryFixture, CallbackMayUnregisterItself) {
    Open("127.0.11.24");
    // Runs on the delivery thread inside the call for frame 1. Waiting for the delivery in
    // progress would here mean waiting for itself, so the call has to return without it. Frames 2
    // and 3 then go unrecorded.
    recorder.DuringNextCall([this] { EXPECT_EQ(mjpeg_ndk_frame_callback_unregister(ctx), 0); });
    const Bytes scan = Pattern(3000);
    SendFrames(1, 3, 40, scan);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.Ids(), (std::vector<uint64_t>{1}));
}

// A fragment naming a 32767 x 32767 picture: acknowledged as complete, never
// handed over, and the frames after it flow on.
TEST_F(DeliveryFixture, FrameNamingAHugePictureIsAcknowledgedButNeverHandedOver) {
    Open("127.0.11.25");
    const Bytes scan = Pattern(600);
    for (const Bytes& f : AllFragments(1, scan, 32767, 32767, 50))
        camera->SendToSession(ctx, f);
    // The 600 bytes of scan data fit into one datagram, with 56 bytes besides, so this frame is
    // complete as soon as it arrives.
    ASSERT_EQ(AllFragments(1, scan, 32767, 32767, 50)[0].size(), 656u);
    bool reported = false;
    // Looks through up to 20 acknowledgements, since the first ones may have been sent before the
    // frame was in.
    for (int i = 0; i < 20 && !reported; ++i) {
        auto d = camera->ReceiveType(kTypeAck, 1000);
        ASSERT_TRUE(d);
        auto a = ParseAck(*d);
        ASSERT_TRUE(a);
        for (const AckRecord& r : a->records)
            reported |= r.frameId == 1 && r.kind == kRecComplete;
    }
    EXPECT_TRUE(reported);
    SendFrames(2, 3, 40, Pattern(3000));
    ASSERT_TRUE(WaitUntil([&] { return recorder.Count() >= 2; }, 1000));
    // Frame 1 is missing from the ids, and the two ordinary frames after it arrive as usual.
    EXPECT_EQ(recorder.Ids(), (std::vector<uint64_t>{2, 3}));
}
