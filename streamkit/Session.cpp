// One stream session: its record, its three threads and the stream reset.
#include "streamkit/Session.h"
#include "streamkit/Clock.h"
#include "streamkit/Debug.h"
#include "streamkit/SessionSocket.h"
#include "streamkit/TimerSchedule.h"
#include "streamkit/Wire.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace streamkit;

namespace streamkit {
namespace {

// How long the receive thread waits for a datagram before it looks at its
// flags again: short enough that quit and enabled are noticed promptly.
constexpr int kReceivePollMs = 100;

uint8_t LoadQuit(const stream_ctx* ctx) {
    return LoadByte(ctx->quit);
}

void CountUp(uint32_t& counter, uint32_t n = 1) {
    __atomic_add_fetch(&counter, n, __ATOMIC_RELAXED);
}

// Sleeps until `deadline` or a nudge, whichever comes first.
void TimerSleepUntil(stream_ctx* ctx, const timeval& deadline) {
    const timespec until = DeadlineAfter(deadline, 0);
    pthread_mutex_lock(&ctx->timer_lock);
    while (ctx->timer_nudged == 0 && !LoadQuit(ctx)) {
        if (pthread_cond_timedwait(&ctx->timer_wake, &ctx->timer_lock, &until) == ETIMEDOUT)
            break;
    }
    ctx->timer_nudged = 0;
    pthread_mutex_unlock(&ctx->timer_lock);
}

void* TimerThread(void* arg) {
    auto* ctx = static_cast<stream_ctx*>(arg);
    while (!LoadQuit(ctx)) {
        CountUp(ctx->timer_wakeups);
        if (LoadFlag(ctx->enabled) == 0) {
            TimerSleepUntil(ctx, AddMicros(MonotonicNow(), kDisabledLookUs));
            continue;
        }
        const timeval now = MonotonicNow();

        // probe_time and ack_time are written on this thread only.
        TimerTimes times;
        times.probe = ctx->probe_time;
        times.ack = ctx->ack_time;
        pthread_mutex_lock(&ctx->slot_lock);
        times.linkUp = LoadFlag(ctx->link_up) == 1;
        times.lastFrag = ctx->last_frag_time;
        const int lastSlot = ctx->last_frag_slot;
        pthread_mutex_unlock(&ctx->slot_lock);

        switch (TimerActionAt(times, now)) {
        case TimerAction::Probe:
            RefreshSessionSocket(ctx);
            StreamReset(ctx, false); // and probes
            break;
        case TimerAction::LinkLost:
            StreamReset(ctx, true);
            break;
        case TimerAction::Ack:
            build_send_ack(ctx, AckIsIdle(times, now) ? -2 : lastSlot);
            ctx->ack_time = now;
            break;
        case TimerAction::None:
            break;
        }

        times.probe = ctx->probe_time;
        times.ack = ctx->ack_time;
        pthread_mutex_lock(&ctx->slot_lock);
        times.linkUp = LoadFlag(ctx->link_up) == 1;
        times.lastFrag = ctx->last_frag_time;
        pthread_mutex_unlock(&ctx->slot_lock);
        TimerSleepUntil(ctx, NextTimerDeadline(times));
    }
    return nullptr;
}

// The delivery thread never starts two hand-overs closer than this.
constexpr long long kDeliverySpacingUs = 38000;
// How long it waits for a frame before it says it is hungry and looks again.
constexpr long long kDeliveryIdleUs = 100000;

bool DeliveryAllowed(const stream_ctx* ctx) {
    return LoadFlag(ctx->enabled) != 0 && LoadFlag(ctx->link_up) != 0;
}

// Under queue_lock.
bool FrameWaiting(const stream_ctx* ctx) {
    return DeliveryAllowed(ctx) && ctx->queue_count > 0;
}

// Under queue_lock: returns once no frame callback runs. A callback that
// unregisters or stops its own session does not wait for itself.
void AwaitDeliveryInProgress(stream_ctx* ctx) {
    if (pthread_equal(pthread_self(), ctx->th_ctrl))
        return;
    while (ctx->queue_delivering >= 0)
        pthread_cond_wait(&ctx->delivery_done, &ctx->queue_lock);
}

// The datagrams one read takes at most: a wake-up reads everything that
// waits (a 1080p frame is some 330 datagrams, which come in bursts) with
// one call instead of a poll and a read for each.
constexpr unsigned kReadBatch = 64;

// After a read that took less than a batch, the receive thread lets the
// datagrams of the burst gather for so long before it looks again: the
// camera sends a frame's fragments in bursts, one datagram at a time, and
// looking at once found 2.6 a read at 1920 x 1080; after this wait it finds
// some 40, and the thread's CPU per frame falls from 0.8 to 0.3 ms. A
// fragment waits at most this long more.
constexpr unsigned kGatherUs = 200;

// What one read took from the socket, processed one by one.
struct ReadBatch {
    uint8_t bytes[kReadBatch][kDatagramMax];
    sockaddr_in from[kReadBatch];
    iovec io[kReadBatch];
    mmsghdr headers[kReadBatch];
    unsigned count = 0;
    unsigned next = 0;
    timeval readAt{};
};

// Reads every datagram waiting (up to the batch's size) without blocking;
// false when none was there.
bool ReadWaiting(stream_ctx* ctx, ReadBatch& b) {
    for (unsigned i = 0; i < kReadBatch; ++i) {
        b.io[i] = iovec{b.bytes[i], sizeof b.bytes[i]};
        msghdr& h = b.headers[i].msg_hdr;
        h = msghdr{};
        h.msg_name = &b.from[i];
        h.msg_namelen = sizeof b.from[i];
        h.msg_iov = &b.io[i];
        h.msg_iovlen = 1;
        b.headers[i].msg_len = 0;
    }
    // MSG_TRUNC: each length is the datagram's own, also when it was cut.
    const int got = ::recvmmsg(ctx->sock, b.headers, kReadBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (got <= 0)
        return false;
    b.readAt = MonotonicNow();
    b.count = unsigned(got);
    b.next = 0;
    CountUp(ctx->recv_reads);
    CountUp(ctx->recv_datagrams, unsigned(got));
    return true;
}

// Checks one datagram of the batch and hands it to its handler.
void HandleDatagram(stream_ctx* ctx, ReadBatch& b, unsigned i) {
    const uint8_t* buf = b.bytes[i];
    const long n = long(b.headers[i].msg_len);
    sockaddr_in from{};
    if (b.headers[i].msg_hdr.msg_namelen >= sizeof from)
        from = b.from[i];
    // Only the camera may feed the session, and once it has spoken only
    // from the port it spoke from.
    if (!AcceptDatagram(ctx, from, buf, n)) {
        DebugLine("thread_recv magic_num != MCU_MSG_MAGIC_NUM\n");
        return;
    }
    // A datagram longer than the buffer was cut by the read: drop it.
    if (n > long(kDatagramMax) || (b.headers[i].msg_hdr.msg_flags & MSG_TRUNC) != 0) {
        DebugLine("thread_recv magic_num != MCU_MSG_MAGIC_NUM\n");
        return;
    }
    DispatchDatagram(ctx, buf, n);
}

void* ReceiveThread(void* arg) {
    auto* ctx = static_cast<stream_ctx*>(arg);
    DebugLine("thread_recv called\n");
    // On the thread's stack (about 100 kB), like the single buffer before it.
    ReadBatch reads;
    ReadBatch* batch = &reads;
    while (!LoadQuit(ctx)) {
        if (LoadFlag(ctx->enabled) == 0) {
            // A stream reset switches the session off for a moment only:
            // look again soon, or the camera's first fragments after a
            // probe would wait 100 ms and then arrive as one burst.
            if (LoadFlag(ctx->resetting) != 0 || LoadFlag(ctx->enabled) != 0) {
                SleepUs(100);
                continue;
            }
            SleepMs(100);
            DebugLine("thread_recv ctx->enabled == 0\n");
            continue;
        }
        if (batch->next == batch->count) {
            // Wait for a datagram instead of reading the empty socket in a
            // tight loop, which would burn a whole core for nothing.
            pollfd pfd{ctx->sock, POLLIN, 0};
            if (::poll(&pfd, 1, kReceivePollMs) <= 0)
                continue;
            if (!ReadWaiting(ctx, *batch))
                continue;
        }
        // One by one, looking at the flags before each as a read of one
        // would: what a stream reset interrupts is handled after it.
        while (batch->next < batch->count && LoadFlag(ctx->enabled) != 0 && !LoadQuit(ctx))
            HandleDatagram(ctx, *batch, batch->next++);
        // Fragments continuing a frame are dated once per read, by when
        // they were read, for the timer's idle and link-lost decisions.
        pthread_mutex_lock(&ctx->slot_lock);
        if (ctx->frag_seq != ctx->frag_seq_seen) {
            ctx->frag_seq_seen = ctx->frag_seq;
            ctx->last_frag_time = batch->readAt;
        }
        pthread_mutex_unlock(&ctx->slot_lock);
        if (batch->next == batch->count && batch->count < kReadBatch)
            SleepUs(kGatherUs);
    }
    return nullptr;
}

void* DeliveryThread(void* arg) {
    return thread_ctl(arg);
}

void ResetStreamState(stream_ctx* ctx, const timeval& now) {
    StoreFlag(ctx->link_up, 0);
    ctx->cmd_seq = 0;
    ctx->cmd_len = 0;
    std::memset(ctx->cmd_data, 0, sizeof ctx->cmd_data);
    ctx->cmd_user = 0;
    ctx->cmd_acked = 0;
    ctx->cmd_cb_arg = 0;
    ctx->cmd_callback = nullptr;
    ctx->ctlmsg_last_seq = 0;
    // Zeroed slots keep their frame buffers.
    for (frame_slot& s : ctx->frame_slots) {
        unsigned char* buffer = s.jpeg;
        std::memset(&s, 0, sizeof s);
        s.jpeg = buffer;
    }
    // Empty, and the next frame goes behind the entry being delivered.
    const int next =
        ctx->queue_delivering >= 0 ? (ctx->queue_delivering + 1) % STREAMKIT_QUEUE_ENTRIES : 0;
    ctx->queue_read = next;
    ctx->queue_write = next;
    ctx->queue_count = 0;
    ctx->floor_id = 0;
    ctx->next_deliver_id = 1;
    ctx->max_frame_id = 0;
    ctx->next_deliver_slot = 0;
    ctx->last_frag_slot = 0;
    ctx->probe_time = now;
    ctx->ack_time = now;
    ForgetCameraPort(ctx);
}

} // namespace

void NudgeTimer(stream_ctx* ctx) {
    pthread_mutex_lock(&ctx->timer_lock);
    ctx->timer_nudged = 1;
    pthread_cond_signal(&ctx->timer_wake);
    pthread_mutex_unlock(&ctx->timer_lock);
}

void StreamReset(stream_ctx* ctx, bool linkLost) {
    pthread_mutex_lock(&ctx->run_lock);
    const uint32_t generation = ctx->run_generation;
    StoreFlag(ctx->resetting, 1);
    StoreFlag(ctx->enabled, 0);
    pthread_mutex_unlock(&ctx->run_lock);
    SleepUs(300);

    // The probe form is for a silent camera: one whose first fragment came
    // in since the timer looked keeps its link.
    const timeval now = MonotonicNow();
    pthread_mutex_lock(&ctx->slot_lock);
    pthread_mutex_lock(&ctx->queue_lock);
    const bool reset = linkLost || LoadFlag(ctx->link_up) == 0;
    if (reset)
        ResetStreamState(ctx, now);
    pthread_mutex_unlock(&ctx->queue_lock);
    pthread_mutex_unlock(&ctx->slot_lock);

    if (reset) {
        pthread_mutex_lock(&ctx->param_lock);
        ctx->q_min = 0;
        ctx->q_max = 0;
        ctx->range_low = 20;
        ctx->range_high = 45;
        if (linkLost)
            ctx->camera_index = 0;
        pthread_mutex_unlock(&ctx->param_lock);
    }
    // The probe leaves before the session runs again, so that no camera
    // answer can bring the link up ahead of it.
    if (reset && !linkLost) {
        ctx->probe_time = now;
        uint8_t probe[4];
        SendToCamera(ctx, probe, BuildProbe(probe));
    }

    // Switch back on, unless the owner stopped the session meanwhile.
    pthread_mutex_lock(&ctx->run_lock);
    if (ctx->run_generation == generation)
        StoreFlag(ctx->enabled, 1);
    StoreFlag(ctx->resetting, 0);
    pthread_mutex_unlock(&ctx->run_lock);
}

} // namespace streamkit

extern "C" {

STREAMKIT_API int time_interval_ms(const struct timeval* t0, const struct timeval* t1) {
    if (t0 == nullptr || t1 == nullptr)
        return 0;
    const double ms =
        double(t1->tv_sec - t0->tv_sec) * 1000.0 + double(t1->tv_usec - t0->tv_usec) / 1000.0;
    return int(ms);
}

STREAMKIT_API void* thread_ctl(void* arg) {
    auto* ctx = static_cast<stream_ctx*>(arg);
    if (ctx == nullptr)
        return nullptr;
    DebugLine("thread_ctl.\n");
    timeval lastStart{};
    bool delivered = false;
    pthread_mutex_lock(&ctx->queue_lock);
    while (!LoadQuit(ctx)) {
        // Wait for a frame: queueing one wakes this thread at once.
        bool waited = false;
        const timespec idleEnd = DeadlineAfter(MonotonicNow(), kDeliveryIdleUs);
        while (!LoadQuit(ctx) && !FrameWaiting(ctx)) {
            waited = true;
            ctx->delivery_waiting = kDeliveryWantsFrame;
            const int rc = pthread_cond_timedwait(&ctx->frame_queued, &ctx->queue_lock, &idleEnd);
            ctx->delivery_waiting = kDeliveryBusy;
            if (rc == ETIMEDOUT)
                break;
        }
        if (LoadQuit(ctx))
            break;
        if (!FrameWaiting(ctx)) {
            const bool hungry = DeliveryAllowed(ctx);
            pthread_mutex_unlock(&ctx->queue_lock);
            if (hungry)
                DebugLine("\n[Deliver Hungry]\n");
            pthread_mutex_lock(&ctx->queue_lock);
            continue;
        }
        // The spacing counts from the start of the previous hand-over, so
        // the callback's own time does not slow the pace below the camera's.
        if (delivered) {
            const timespec due = DeadlineAfter(lastStart, kDeliverySpacingUs);
            ctx->delivery_waiting = kDeliveryWantsTurn;
            while (!LoadQuit(ctx) && MicrosFromTo(lastStart, MonotonicNow()) < kDeliverySpacingUs)
                pthread_cond_timedwait(&ctx->frame_queued, &ctx->queue_lock, &due);
            ctx->delivery_waiting = kDeliveryBusy;
            if (LoadQuit(ctx))
                break;
            if (!FrameWaiting(ctx))
                continue; // emptied by a reset or a stop meanwhile
        }

        // Take the oldest entry out. It stays the delivery's own until the
        // callback returns: no queued frame is written into it, so the
        // callback runs without the lock and reception goes on meanwhile.
        const int index = ctx->queue_read;
        ctx->queue_read = (index + 1) % STREAMKIT_QUEUE_ENTRIES;
        ctx->queue_count -= 1;
        ctx->queue_delivering = index;
        const mjpeg_frame_cb cb = LoadCallback(ctx->frame_callback);
        lastStart = MonotonicNow();
        delivered = true;
        pthread_mutex_unlock(&ctx->queue_lock);

        DebugLine(waited ? "ctx->frame_callback 22 called.\n" : "ctx->frame_callback 11 called.\n");
        frame_entry& e = ctx->queue[index];
        frame_info info{};
        info.frame_id = e.frame_id;
        info.quality = e.quality;
        if (cb) {
            try {
                cb(e.jpeg, e.jpeg_len, e.side, e.side_len, &info);
            } catch (...) {
            }
        }

        pthread_mutex_lock(&ctx->queue_lock);
        ctx->queue_delivering = -1;
        pthread_cond_broadcast(&ctx->delivery_done);
    }
    pthread_mutex_unlock(&ctx->queue_lock);
    return nullptr;
}

STREAMKIT_API stream_ctx* create_instance(int tag, const char* host, const char* service) {
    auto* ctx = static_cast<stream_ctx*>(std::calloc(1, sizeof(stream_ctx)));
    if (ctx == nullptr)
        return nullptr;
    pthread_mutex_init(&ctx->slot_lock, nullptr);
    pthread_mutex_init(&ctx->queue_lock, nullptr);
    pthread_condattr_t monotonic;
    pthread_condattr_init(&monotonic);
    pthread_condattr_setclock(&monotonic, CLOCK_MONOTONIC);
    pthread_cond_init(&ctx->frame_queued, &monotonic);
    pthread_cond_init(&ctx->delivery_done, &monotonic);
    pthread_cond_init(&ctx->timer_wake, &monotonic);
    pthread_condattr_destroy(&monotonic);
    ctx->queue_delivering = -1;
    const timeval now = MonotonicNow();
    ctx->tag = tag;
    ctx->sock = -1;
    ctx->next_deliver_slot = 0;
    ctx->link_up = 0;
    ctx->next_deliver_id = 1;
    ctx->probe_time = now;
    ctx->ack_time = now;
    ctx->last_frag_slot = 0;
    ctx->q_min = 0;
    ctx->q_max = 0;
    ctx->range_low = 20;
    ctx->range_high = 45;
    ctx->camera_index = 0;
    ctx->quit = 0;
    pthread_mutex_init(&ctx->param_lock, nullptr);
    pthread_mutex_init(&ctx->run_lock, nullptr);
    pthread_mutex_init(&ctx->timer_lock, nullptr);

    auto fail = [ctx](int sock) -> stream_ctx* {
        if (sock >= 0)
            ::close(sock);
        std::free(ctx->frame_buffers);
        pthread_cond_destroy(&ctx->timer_wake);
        pthread_cond_destroy(&ctx->delivery_done);
        pthread_cond_destroy(&ctx->frame_queued);
        pthread_mutex_destroy(&ctx->timer_lock);
        pthread_mutex_destroy(&ctx->run_lock);
        pthread_mutex_destroy(&ctx->param_lock);
        pthread_mutex_destroy(&ctx->queue_lock);
        pthread_mutex_destroy(&ctx->slot_lock);
        std::free(ctx);
        return nullptr;
    };

    constexpr size_t kBufferCount = STREAMKIT_SLOT_COUNT + STREAMKIT_QUEUE_ENTRIES;
    ctx->frame_buffers =
        static_cast<unsigned char*>(std::calloc(kBufferCount, STREAMKIT_FRAME_BYTES));
    if (ctx->frame_buffers == nullptr)
        return fail(-1);
    for (size_t i = 0; i < kBufferCount; ++i) {
        unsigned char* buffer = ctx->frame_buffers + i * STREAMKIT_FRAME_BYTES;
        if (i < STREAMKIT_SLOT_COUNT)
            ctx->frame_slots[i].jpeg = buffer;
        else
            ctx->queue[i - STREAMKIT_SLOT_COUNT].jpeg = buffer;
    }

    set_mcu_sock_addr(host, service, &ctx->mcu_addr);
    const int sock = OpenSessionSocket(ctx, ctx->local_addr);
    if (sock < 0)
        return fail(-1);
    ctx->sock = sock;

    if (pthread_create(&ctx->th_timer, nullptr, TimerThread, ctx) != 0)
        return fail(sock);
    if (pthread_create(&ctx->th_ctrl, nullptr, DeliveryThread, ctx) != 0) {
        __atomic_store_n(&ctx->quit, 1, __ATOMIC_RELEASE);
        NudgeTimer(ctx);
        pthread_join(ctx->th_timer, nullptr);
        return fail(sock);
    }
    if (pthread_create(&ctx->th_recv, nullptr, ReceiveThread, ctx) != 0) {
        __atomic_store_n(&ctx->quit, 1, __ATOMIC_RELEASE);
        NudgeTimer(ctx);
        pthread_join(ctx->th_timer, nullptr);
        pthread_join(ctx->th_ctrl, nullptr);
        return fail(sock);
    }
    return ctx;
}

STREAMKIT_API void destroy_instance(stream_ctx* ctx) {
    if (ctx == nullptr)
        return;
    __atomic_store_n(&ctx->quit, 1, __ATOMIC_RELEASE);
    pthread_mutex_lock(&ctx->queue_lock);
    pthread_cond_broadcast(&ctx->frame_queued);
    pthread_mutex_unlock(&ctx->queue_lock);
    NudgeTimer(ctx);
    DebugLine("start pthread_join ctx->th_timer.\n");
    pthread_join(ctx->th_timer, nullptr);
    DebugLine("start pthread_join ctx->th_ctrl.\n");
    pthread_join(ctx->th_ctrl, nullptr);
    DebugLine("start pthread_join ctx->th_recv.\n");
    pthread_join(ctx->th_recv, nullptr);
    DebugLine("stop done.\n");
    ::close(ctx->sock);
    pthread_cond_destroy(&ctx->timer_wake);
    pthread_cond_destroy(&ctx->delivery_done);
    pthread_cond_destroy(&ctx->frame_queued);
    pthread_mutex_destroy(&ctx->timer_lock);
    pthread_mutex_destroy(&ctx->run_lock);
    pthread_mutex_destroy(&ctx->param_lock);
    pthread_mutex_destroy(&ctx->queue_lock);
    pthread_mutex_destroy(&ctx->slot_lock);
    std::free(ctx->frame_buffers);
    std::free(ctx);
}

STREAMKIT_API int mjpeg_ndk_start(stream_ctx* ctx) {
    if (ctx == nullptr)
        return -1;
    pthread_mutex_lock(&ctx->run_lock);
    ctx->run_generation += 1;
    StoreFlag(ctx->enabled, 1);
    pthread_mutex_unlock(&ctx->run_lock);
    NudgeTimer(ctx); // the first probe goes out now, not at its next look
    return 0;
}

STREAMKIT_API int mjpeg_ndk_stop(stream_ctx* ctx) {
    if (ctx == nullptr)
        return -1;
    pthread_mutex_lock(&ctx->run_lock);
    ctx->run_generation += 1;
    StoreFlag(ctx->enabled, 0);
    pthread_mutex_unlock(&ctx->run_lock);
    // Once stopped, no frame callback runs any more.
    pthread_mutex_lock(&ctx->queue_lock);
    AwaitDeliveryInProgress(ctx);
    pthread_mutex_unlock(&ctx->queue_lock);
    return 0;
}

STREAMKIT_API void mjpeg_ndk_startup(stream_ctx* ctx) {
    if (ctx == nullptr)
        return;
    mjpeg_ndk_start(ctx);
    pthread_mutex_lock(&ctx->slot_lock);
    ctx->ctlmsg_last_seq = 0;
    pthread_mutex_unlock(&ctx->slot_lock);
}

STREAMKIT_API int mjpeg_ndk_frame_callback_register(stream_ctx* ctx, mjpeg_frame_cb fn,
                                                    uint32_t user) {
    if (ctx == nullptr)
        return -1;
    if (fn == nullptr) {
        DebugLine("mjpeg_ndk_frame_callback_register: fn == NULL.\n");
        return -1;
    }
    DebugLine("mjpeg_ndk_frame_callback_register called.\n");
    pthread_mutex_lock(&ctx->queue_lock);
    StoreCallback(ctx->frame_callback, fn);
    ctx->frame_user = user;
    pthread_mutex_unlock(&ctx->queue_lock);
    return 0;
}

STREAMKIT_API int mjpeg_ndk_frame_callback_unregister(stream_ctx* ctx) {
    if (ctx == nullptr)
        return -1;
    pthread_mutex_lock(&ctx->queue_lock);
    StoreCallback(ctx->frame_callback, static_cast<mjpeg_frame_cb>(nullptr));
    ctx->frame_user = 0;
    // The caller may free what the callback uses once this returns.
    AwaitDeliveryInProgress(ctx);
    pthread_mutex_unlock(&ctx->queue_lock);
    return 0;
}

STREAMKIT_API int mjpeg_ndk_ctlmsg_cb_register(stream_ctx* ctx, mjpeg_ctlmsg_cb fn) {
    if (ctx == nullptr || fn == nullptr)
        return -1;
    StoreCallback(ctx->ctlmsg_callback, fn);
    return 0;
}

STREAMKIT_API int mjpeg_ndk_ctlmsg_cb_unregister(stream_ctx* ctx) {
    if (ctx == nullptr)
        return -1;
    StoreCallback(ctx->ctlmsg_callback, static_cast<mjpeg_ctlmsg_cb>(nullptr));
    return 0;
}

} // extern "C"
