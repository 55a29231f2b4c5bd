#pragma once
// MjpegCapture: reads the camera's MJPEG stream and hands every picture,
// turned the right way up, to the frame sink.

#include "capture/SyncHandOver.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>

namespace httpcam {

struct MjpegCaptureHooks {
    // Tells the window the stream is open and waits until it was handled;
    // false when the capture was told to stop first.
    std::function<bool()> streamOpened;
    // Runs on the capture thread for every picture.
    std::function<void(const cv::Mat&)> frameSink;
    // Runs on the capture thread before the first picture of each opening
    // of the stream reaches frameSink (may be empty).
    std::function<void()> firstPicture;
};

// The thread's body. Ends when the stream cannot be opened, when no camera
// is active any more (both camera flags 0), when reads have failed for
// kDeadStreamLimit, or on a stop request.
void MjpegCapture(const std::string& url, WorkerState& state, const MjpegCaptureHooks& hooks);

} // namespace httpcam
