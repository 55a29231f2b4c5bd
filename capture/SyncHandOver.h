#pragma once
// Camera threads and their hand-over to the user-interface thread.
//
// A camera thread that must wait until the window has handled a message
// would deadlock a window that is, at the same moment, stopping that
// thread and waiting for it. So every wait of a camera thread (sleeps,
// socket waits, hand-overs to the UI) also ends as soon as a stop is
// requested, and the UI side never runs a call whose thread was told to
// stop. All waits use the monotonic clock.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class WorkerState {
public:
    using Clock = std::chrono::steady_clock;

    void RequestStop();
    bool StopRequested() const { return stop_.load(); }
    // Sleeps for `d` unless a stop is requested first. True when the whole
    // time passed, false when woken by a stop.
    bool SleepFor(Clock::duration d);

    void MarkFinished();
    bool Finished() const { return finished_.load(); }
    // True when the thread finished before `deadline`.
    bool WaitFinished(Clock::time_point deadline);

private:
    friend bool SendToUiAndWait(QObject*, const std::shared_ptr<WorkerState>&,
                                std::function<void()>);
    std::mutex lock_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
};

// Called on a camera thread: queues `call` to `context`'s thread and waits
// until it has run there, or until a stop is requested. A call still
// queued when the stop comes is dropped, so a stopped thread never reports
// to the window. True when `call` ran (or was already running when the
// stop came, in which case it is left to finish on its own thread).
bool SendToUiAndWait(QObject* context, const std::shared_ptr<WorkerState>& state,
                     std::function<void()> call);

// Posts `call` to `context`'s thread without waiting; it is dropped when
// `state` has been told to stop by the time it would run.
void PostToUi(QObject* context, const std::shared_ptr<WorkerState>& state,
              std::function<void()> call);

// One camera thread with its state. Destroying it stops and joins it.
class CameraThread {
public:
    using Body = std::function<void(const std::shared_ptr<WorkerState>&)>;
    explicit CameraThread(Body body);
    ~CameraThread();
    CameraThread(const CameraThread&) = delete;
    CameraThread& operator=(const CameraThread&) = delete;

    const std::shared_ptr<WorkerState>& State() const { return state_; }
    void RequestStop() { state_->RequestStop(); }
    bool Finished() const { return state_->Finished(); }
    bool WaitFinished(WorkerState::Clock::time_point deadline) {
        return state_->WaitFinished(deadline);
    }
    // Waits for the thread without any limit; only called after a stop was
    // requested, when every wait of the thread is short.
    void Join();

private:
    std::shared_ptr<WorkerState> state_;
    std::thread thread_;
};
