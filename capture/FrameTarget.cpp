/*
 * Turns a camera's raw frame into a blue-green-red picture on the calling thread and passes it to
 * HandOverFrame, but only if decoding or converting succeeded. The buffers are kept per thread,
 * and HandOverFrame may exchange them, so their contents must not be relied on afterwards.
 */
#include "capture/FrameTarget.h"

#include "capture/usb/YuyvToBgr.h"

#include <opencv2/core.hpp>

capture::JpegDecodeResult FrameTarget::JpegFrame(const uint8_t* data, std::size_t length, long tag,
                                                 bool halfTurn) {
    // One decoder and one picture per camera thread, as the sources had.
    thread_local capture::JpegDecoder decoder;
    thread_local cv::Mat decoded, turned;
    const capture::JpegDecodeResult result = decoder.Decode(data, length, decoded);
    if (result != capture::JpegDecodeResult::Decoded)
        return result;
    if (!halfTurn) {
        HandOverFrame(decoded, tag);
        return result;
    }
    capture::MakeWritable(turned, decoded.size());
    // Flip code -1 mirrors both axes, which makes a half turn: the top left pixel lands bottom
    // right.
    cv::flip(decoded, turned, -1);
    HandOverFrame(turned, tag);
    return result;
}

bool FrameTarget::YuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                            long tag) {
    thread_local cv::Mat converted;
    if (!ConvertYuyvToBgr(yuyv, stride, width, height, converted))
        return false;
    HandOverFrame(converted, tag);
    return true;
}
