#pragma once
// What a camera source needs from the window that shows its pictures. The
// examination window implements it; the sources know nothing else of it.
//
// FrameSink, NetworkCameraDelivers and CameraButtonPressed may be called on
// a camera thread and return promptly: they never wait for the
// user-interface thread, which may itself be waiting for that camera thread
// to end. CameraStreamOpened and CameraFailed come on the user-interface
// thread.

#include "capture/CameraSource.h"

#include <opencv2/core.hpp>

class FrameTarget {
public:
    // `FrameSink`: one decoded picture (8-bit, blue-green-red). `tag` names
    // the picture for timing measurements (-1: none).
    virtual void FrameSink(const cv::Mat& picture, long tag = -1) = 0;

    // A network camera's first picture of a connection (the Wi-Fi camera's
    // first since `NetCameraActive` was cleared, the HTTP camera's first
    // after each opening of its stream): the window switches to the live
    // view, unless it already shows a camera's pictures, live or frozen.
    // Called before that picture reaches FrameSink, so the picture is
    // already shown.
    virtual void NetworkCameraDelivers() = 0;

    // The camera's picture button: freeze or resume the live picture.
    virtual void CameraButtonPressed() = 0;

    // A camera's stream is open (the HTTP camera, 0x420): show the live view.
    virtual void CameraStreamOpened(capture::CameraSource& source) {}

    // A source failed; it has written the reason to the log.
    virtual void CameraFailed(capture::CameraSource& source, capture::CameraFailure failure) {}

protected:
    ~FrameTarget() = default;
};
