#pragma once
// MjpegCapture: reads the camera's MJPEG stream and hands every picture,
// turned the right way up, to the frame sink.

#include "capture/JpegDecoder.h"
#include "capture/SyncHandOver.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>

namespace httpcam {

struct MjpegCaptureHooks {
    // Tells the window the stream is open and waits until it was handled;
    // false when the capture was told to stop first.
    std::function<bool()> streamOpened;
    // Runs on the capture thread for every picture; may take its pixels
    // and leave another buffer (FrameTarget::HandOverFrame).
    std::function<void(cv::Mat&)> frameSink;
    // When set, takes each picture's JPEG bytes instead (valid only during
    // the call; FrameTarget::JpegFrame), with whether it is to be turned a
    // half turn; frameSink then gets only pictures the video library
    // decoded itself.
    std::function<capture::JpegDecodeResult(const uint8_t*, std::size_t, bool)> jpegSink;
    // Runs on the capture thread before the first picture of each opening
    // of the stream reaches frameSink (may be empty).
    std::function<void()> firstPicture;
};

enum class CaptureEnd {
    Stopped,   // a stop request, or the window gone before the stream opened
    NotOpened, // the stream could not be opened at all (logged)
    Lost,      // the camera is gone, or its stream stayed dead (logged)
};

// The thread's body. Ends when the stream cannot be opened, when no camera
// is active any more (both camera flags 0), or on a stop request. A stream
// whose reads have failed for kDeadStreamLimit is opened again, with
// growing waits, while the camera still answers its probe
// (NetCameraActive 1); after kStreamReopenAttempts openings without a
// picture, or once the camera no longer answers, the stream is lost.
CaptureEnd MjpegCapture(const std::string& url, WorkerState& state, const MjpegCaptureHooks& hooks);

} // namespace httpcam
