/*
 * Runs camera threads and passes their calls to a Qt object's thread; one mutex and condition
 * variable in WorkerState serve the sleeps, the hand-overs and the wait for the thread's end.
 * Thread body and queued calls hold the state by shared pointer, so it can outlive its
 * CameraThread.
 */
#include "capture/SyncHandOver.h"

namespace {
// Progress of one hand-over, guarded by the worker's lock.
struct Delivery {
    bool started = false;
    bool done = false;
};
} // namespace

void WorkerState::RequestStop() {
    {
        // The flag is atomic but still set under the lock: otherwise it could change between a
        // waiter's check and its sleep, and the notification would be lost.
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
    }
    changed_.notify_all();
}

bool WorkerState::SleepFor(Clock::duration d) {
    std::unique_lock<std::mutex> g(lock_);
    return !changed_.wait_until(g, Clock::now() + d, [this] { return stop_.load(); });
}

void WorkerState::MarkFinished() {
    {
        std::lock_guard<std::mutex> g(lock_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool WorkerState::WaitFinished(Clock::time_point deadline) {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_until(g, deadline, [this] { return finished_.load(); });
}

bool SendToUiAndWait(QObject* context, const std::shared_ptr<WorkerState>& state,
                     std::function<void()> call) {
    // Shared because a stop can end the wait below while the queued call still refers to it.
    auto delivery = std::make_shared<Delivery>();
    QMetaObject::invokeMethod(
        context,
        [state, delivery, call = std::move(call)] {
            {
                std::lock_guard<std::mutex> g(state->lock_);
                // Testing the stop and marking the start under one lock settles the race: either
                // the call is dropped, or the waiter sees it as started.
                if (state->stop_)
                    return;
                delivery->started = true;
            }
            // Run without the lock: the call may well stop this very thread.
            call();
            {
                std::lock_guard<std::mutex> g(state->lock_);
                delivery->done = true;
            }
            state->changed_.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> g(state->lock_);
    state->changed_.wait(g, [&] { return delivery->done || state->stop_; });
    return delivery->done || delivery->started;
}

void PostToUi(QObject* context, const std::shared_ptr<WorkerState>& state,
              std::function<void()> call) {
    QMetaObject::invokeMethod(
        context,
        [state, call = std::move(call)] {
            if (!state->StopRequested())
                call();
        },
        Qt::QueuedConnection);
}

CameraThread::CameraThread(Body body) : state_(std::make_shared<WorkerState>()) {
    thread_ = std::thread([state = state_, body = std::move(body)] {
        body(state);
        state->MarkFinished();
    });
}

// The stop must come before the join, or a body that loops until told to stop would block here.
CameraThread::~CameraThread() {
    RequestStop();
    Join();
}

void CameraThread::Join() {
    if (thread_.joinable())
        thread_.join();
}
