#pragma once
// What a camera source needs from the window that shows its pictures. The
// examination window implements it; the sources know nothing else of it.
//
// FrameSink, HandOverFrame, NetworkCameraDelivers and CameraButtonPressed may be called on
// a camera thread and return promptly: they never wait for the
// user-interface thread, which may itself be waiting for that camera thread
// to end. CameraStreamOpened and CameraFailed come on the user-interface
// thread.

#include "capture/CameraSource.h"
#include "capture/JpegDecoder.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>

class FrameTarget {
public:
    // `FrameSink`: one decoded picture (8-bit, blue-green-red). `tag` names
    // the picture for timing measurements (-1: none).
    virtual void FrameSink(const cv::Mat& picture, long tag = -1) = 0;

    // FrameSink without a copy: the target may keep the pixels of `picture`
    // as FrameBuffer and leave in `picture` a buffer nobody else holds (or
    // an empty one) for the caller to decode its next picture into. A
    // source that decodes into the same buffer every time so decodes
    // straight into FrameBuffer.
    virtual void HandOverFrame(cv::Mat& picture, long tag = -1) { FrameSink(picture, tag); }

    // A picture as the camera sent it: `length` bytes of JPEG at `data`,
    // valid only during the call; `halfTurn`: the picture is to be turned a
    // half turn (the HTTP camera's sensor is mounted upside down). The
    // target decodes it itself, at the size it shows the picture, and the
    // full picture only when one is asked for. Decoded also when the target
    // drops the picture unseen (a frozen picture); Invalid or TooLarge when
    // it cannot be decoded, for the source to count and log. The default
    // decodes the full picture on this thread and hands it over.
    virtual capture::JpegDecodeResult JpegFrame(const uint8_t* data, std::size_t length,
                                                long tag = -1, bool halfTurn = false);

    // A YUYV frame (`height` rows of `width` pixels, `stride` bytes apart),
    // valid only during the call. False when it cannot be converted (an odd
    // or empty size). The default converts the full picture on this thread
    // (capture/usb/YuyvToBgr.h) and hands it over.
    virtual bool YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                           long tag = -1);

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
