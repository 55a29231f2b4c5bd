/*
 * Runs the HTTP camera's worker threads and brings their news to the owner's thread as signals. A
 * probe result of kProbeFound leads to StartStreaming, which starts one thread for the pictures
 * and one for the button; a lost stream ends the probes and the button link. Pictures skip the
 * signals and reach the sink on the capture thread. A replaced thread is told to stop and parked
 * in retired_, so that the owner's thread need not wait for it.
 */
#include "capture/HttpCameraSource.h"

#include "capture/CameraFlags.h"
#include "capture/CameraMessages.h"
#include "capture/FrameTarget.h"
#include "capture/HttpCameraProbe.h"
#include "capture/HttpCameraProtocol.h"
#include "capture/HttpControlLink.h"
#include "capture/HttpMjpegCapture.h"

#include <algorithm>

HttpCameraSource::HttpCameraSource(CameraSettings settings,
                                   std::function<void(const cv::Mat&)> frameSink, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), frameSink_(std::move(frameSink)) {}

HttpCameraSource::HttpCameraSource(CameraSettings settings, FrameTarget& target, QObject* parent)
    : HttpCameraSource(std::move(settings), std::function<void(const cv::Mat&)>(), parent) {
    target_ = &target;
    // frameSink_ is empty in a source made this way, so StartStreaming has to prefer handOver_
    // over it.
    handOver_ = [&target](cv::Mat& picture) { target.HandOverFrame(picture); };
    connect(this, &HttpCameraSource::probeResult, this, &HttpCameraSource::HandleProbeResult);
    connect(this, &HttpCameraSource::streamOpened, this,
            [this] { target_->CameraStreamOpened(*this); });
    connect(this, &HttpCameraSource::liveToggleRequested, this,
            [this] { target_->CameraButtonPressed(); });
    connect(this, &HttpCameraSource::streamLost, this, &HttpCameraSource::HandleStreamLost);
}

HttpCameraSource::~HttpCameraSource() {
    // The thread bodies use this object's members, so they must be joined while those still exist.
    StopAll();
}

void HttpCameraSource::HandleProbeResult(int param) {
    if (param == kProbeFound) {
        // Set before the capture thread starts: MjpegCapture returns at once as Stopped unless the
        // flag is 1.
        NetCameraActive = 1;
        StartStreaming();
        return;
    }
    if (target_)
        target_->CameraFailed(*this, capture::CameraFailure::NotFound);
    CutControlLink();
}

bool HttpCameraSource::HandleMessage(int message, int param) {
    if (message != kMsgHttpProbeResult)
        return false;
    HandleProbeResult(param);
    return true;
}

bool HttpCameraSource::Active() const {
    return IsProbing() || IsCapturing() || IsControlLinkOpen();
}

bool HttpCameraSource::Report(const std::shared_ptr<WorkerState>& state,
                              std::function<void()> call) {
    // Atomic because a probe and a capture thread may wait at the same time; the count is then 2.
    ++waitingForUi_;
    const bool handled = SendToUiAndWait(this, state, std::move(call));
    --waitingForUi_;
    return handled;
}

void HttpCameraSource::StartProbe() {
    ReapFinished();
    // Copied on this thread, so that the probe thread does not read settings_ itself.
    const std::string address = settings_.MjpegCameraAddress;
    const std::string greeting = settings_.Greeting;
    probes_.push_back(std::make_unique<CameraThread>(
        [this, address, greeting](const std::shared_ptr<WorkerState>& st) {
            httpcam::CameraProbe(address, greeting, *st, [this, &st](int param) {
                return Report(st, [this, param] { emit probeResult(param); });
            });
        }));
}

void HttpCameraSource::StartStreaming() {
    ReapFinished();
    // Retire does not join, so the old capture may still deliver the picture it was reading while
    // the new one starts.
    if (capture_)
        Retire(std::move(capture_));
    if (control_)
        Retire(std::move(control_));

    const std::string url = httpcam::StreamUrl(settings_.MjpegCameraAddress);
    capture_ = std::make_unique<CameraThread>([this, url](const std::shared_ptr<WorkerState>& st) {
        httpcam::MjpegCaptureHooks hooks;
        hooks.streamOpened = [this, &st] { return Report(st, [this] { emit streamOpened(); }); };
        if (handOver_)
            hooks.frameSink = handOver_;
        else
            hooks.frameSink = [this](cv::Mat& picture) { frameSink_(picture); };
        // Without a target jpegSink stays empty, and frameSink gets every picture already decoded.
        if (target_) {
            hooks.firstPicture = [this] { target_->NetworkCameraDelivers(); };
            hooks.jpegSink = [this](const uint8_t* data, std::size_t length, bool halfTurn) {
                return target_->JpegFrame(data, length, -1, halfTurn);
            };
        }
        // Only Lost raises streamLost; Stopped and NotOpened end the thread without a signal.
        if (httpcam::MjpegCapture(url, *st, hooks) == httpcam::CaptureEnd::Lost)
            // Dropped when this capture was stopped or replaced meanwhile.
            PostToUi(this, st, [this] { emit streamLost(); });
    });

    const std::string address = settings_.MjpegCameraAddress;
    control_ =
        std::make_unique<CameraThread>([this, address](const std::shared_ptr<WorkerState>& st) {
            httpcam::CameraControlLink(address, *st, [this, &st] {
                // Dropped when the link was cut before the window got to it.
                PostToUi(this, st, [this] { emit liveToggleRequested(); });
            });
        });
}

void HttpCameraSource::CutControlLink() {
    // The move leaves control_ null, so IsControlLinkOpen is false at once, even while the thread
    // is still ending.
    if (control_)
        Retire(std::move(control_));
}

void HttpCameraSource::HandleStreamLost() {
    // Nothing of the camera runs on: the window shows the failure, and its
    // retry button starts looking again.
    for (auto& p : probes_)
        p->RequestStop();
    CutControlLink();
    ReapFinished();
    // Cleared before the target is told, so that it already finds the flag at 0 inside
    // CameraFailed.
    NetCameraActive = 0;
    if (target_)
        target_->CameraFailed(*this, capture::CameraFailure::StreamLost);
}

void HttpCameraSource::StopProbe(int waitMs) {
    for (auto& p : probes_)
        p->RequestStop();
    // One deadline for all probes: with waitMs 500 and three slow probes the wait is 500 ms in
    // all, not 1500. A negative waitMs counts as 0.
    const auto deadline =
        WorkerState::Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    // A probe that misses the deadline stays in probes_, for a later ReapFinished or StopAll.
    for (auto& p : probes_)
        if (p->WaitFinished(deadline))
            p->Join();
    ReapFinished();
}

// Every thread is told to stop before the first one is joined, so they wind down side by side
// instead of one after another.
void HttpCameraSource::StopAll() {
    for (auto& p : probes_)
        p->RequestStop();
    for (auto& r : retired_)
        r->RequestStop();
    if (capture_)
        capture_->RequestStop();
    if (control_)
        control_->RequestStop();
    // Every wait of the threads now ends promptly; joining is safe.
    probes_.clear();
    retired_.clear();
    capture_.reset();
    control_.reset();
}

// Finished probes stay listed until the next reaping, so a filled list does not mean that one is
// running.
bool HttpCameraSource::IsProbing() const {
    return std::any_of(probes_.begin(), probes_.end(),
                       [](const auto& p) { return !p->Finished(); });
}

bool HttpCameraSource::IsCapturing() const {
    return capture_ && !capture_->Finished();
}

bool HttpCameraSource::IsControlLinkOpen() const {
    return control_ && !control_->Finished();
}

// Must not be called from a loop over probes_, because ReapFinished erases from that list too.
void HttpCameraSource::Retire(std::unique_ptr<CameraThread> thread) {
    thread->RequestStop();
    retired_.push_back(std::move(thread));
    ReapFinished();
}

void HttpCameraSource::ReapFinished() {
    auto reap = [](std::vector<std::unique_ptr<CameraThread>>& list) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const auto& t) { return t->Finished(); }),
            list.end());
    };
    reap(probes_);
    reap(retired_);
}
