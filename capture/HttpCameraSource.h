#pragma once
// The HTTP microscope camera: a probe thread looks for it, then a capture
// thread reads its MJPEG stream and a control thread listens for its
// picture button. Owned by the examination window, lives on its thread;
// the signals are always delivered on that thread.
//
// Made with a FrameTarget, the source answers its own probe (the camera
// greeted: NetCameraActive and streaming; no camera: the target hears
// CameraFailed(NotFound) and the control link is cut) and its lost stream
// (HandleStreamLost), and tells the target of the open stream, the first
// picture of each opening and the picture button. Made with a bare frame
// sink, whoever made it handles the signals.
//
// Stopping never deadlocks: the threads' waits for the window (the
// probe's result, the stream-open notice) end as soon as a stop is
// requested, and a message still queued then is dropped.

#include "capture/CameraSettings.h"
#include "capture/CameraSource.h"
#include "capture/SyncHandOver.h"

#include <QObject>
#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FrameTarget;

class HttpCameraSource : public QObject, public capture::CameraSource {
    Q_OBJECT
public:
    // frameSink runs on the capture thread.
    explicit HttpCameraSource(CameraSettings settings,
                              std::function<void(const cv::Mat&)> frameSink,
                              QObject* parent = nullptr);
    // Delivers to `target` (see above).
    HttpCameraSource(CameraSettings settings, FrameTarget& target, QObject* parent = nullptr);
    ~HttpCameraSource() override;

    // CameraSource: Start is StartProbe, Stop is StopAll.
    const char* Name() const override { return "http"; }
    void Start() override { StartProbe(); }
    void Stop() override { StopAll(); }
    bool Active() const override;
    // Answers kMsgHttpProbeResult with HandleProbeResult.
    bool HandleMessage(int message, int param) override;

    // The answer to a probe result (kProbeFound or kProbeNoCamera): what a
    // source made with a target does by itself.
    void HandleProbeResult(int param);

    // Starts a new probe thread. One still running from before keeps
    // running and reports too.
    void StartProbe();
    // The camera greeted (after NetCameraActive was set): starts the
    // capture and control threads, replacing any from before.
    void StartStreaming();
    // No HTTP camera: the control link receives nothing more.
    void CutControlLink();
    // The answer to a lost stream (the camera gone, or its stream dead
    // after every reopening): the probes and the control link end,
    // NetCameraActive is cleared and the target hears
    // CameraFailed(StreamLost). What a source made with a target does by
    // itself.
    void HandleStreamLost();
    // Tells every probe thread to stop and waits at most waitMs for them;
    // one that has not ended by then is joined later.
    void StopProbe(int waitMs);
    // Stops and joins every thread.
    void StopAll();

    bool IsProbing() const;
    bool IsCapturing() const;
    bool IsControlLinkOpen() const;
    // Threads now waiting for this object's thread to handle a message.
    int ThreadsWaitingForUi() const { return waitingForUi_.load(); }

signals:
    void probeResult(int param); // kProbeFound, or kProbeNoCamera: the probe failed twice
    void streamOpened();
    void streamLost();          // the capture ended: the camera is gone or its stream stayed dead
    void liveToggleRequested(); // the camera's picture button

private:
    bool Report(const std::shared_ptr<WorkerState>& state, std::function<void()> call);
    void Retire(std::unique_ptr<CameraThread> thread);
    void ReapFinished();

    CameraSettings settings_;
    std::function<void(const cv::Mat&)> frameSink_;
    FrameTarget* target_ = nullptr;
    std::vector<std::unique_ptr<CameraThread>> probes_; // the last one is the one kept
    std::unique_ptr<CameraThread> capture_;
    std::unique_ptr<CameraThread> control_;
    std::vector<std::unique_ptr<CameraThread>> retired_; // told to stop, not yet joined
    std::atomic<int> waitingForUi_{0};
};
