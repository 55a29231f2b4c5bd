#include "capture/LiveScaling.h"
#include "capture/LinearScale.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace capture {

namespace {
// A buffer of its own for the result: the user-interface thread may still
// be painting the previous one.
void Own(cv::Mat& m, cv::Size size, int type) {
    const bool shared = m.u && CV_XADD(&m.u->refcount, 0) > 1;
    if (shared || m.size() != size || m.type() != type)
        m = cv::Mat(size, type);
}

// OpenCV runs the loops of an operation called from within one of its own
// parallel loops on the calling thread; a loop of one step is run right
// there. So the work inside stays on this thread.
template <typename Work> void OnThisThread(Work&& work) {
    cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) { work(); });
}

// `wide` onto `area` into `out`. A linear filter samples two pixels a side:
// shrunk to half or less, thin lines (hairs, the scale) would fall between
// the samples. Halving by averaging first keeps every pixel in.
void ShrinkOnto(cv::Mat wide, cv::Size area, cv::Mat& out) {
    while (wide.cols >= 2 * area.width && wide.rows >= 2 * area.height) {
        cv::Mat half;
        cv::resize(wide, half, cv::Size(wide.cols / 2, wide.rows / 2), 0, 0, cv::INTER_AREA);
        wide = half;
    }
    if (wide.size() == area)
        wide.copyTo(out);
    else if (!ScaleLinearBgrx(wide, out))
        cv::resize(wide, out, area, 0, 0, cv::INTER_LINEAR);
}

int WideningCode(int channels) {
    return channels == 3 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA;
}
} // namespace

// The reduced decodes TurboJPEG does with vector code (its 4 x 4, 2 x 2 and
// 1 x 1 inverse DCTs), smallest first; the other eighths run scalar code
// and cost more than the full decode (frame-path.md).
constexpr DecodeScale kReducedScales[] = {{1, 8}, {1, 4}, {1, 2}};

DecodeScale LiveDecodeScale(cv::Size frame, cv::Size area) {
    if (area.width <= 0 || area.height <= 0)
        return {1, 1};
    for (const DecodeScale scale : kReducedScales) {
        const cv::Size scaled = ScaledSize(frame, scale);
        if (2 * scaled.width >= area.width && 2 * scaled.height >= area.height)
            return scale;
    }
    return {1, 1};
}

bool ScaleBgrxOntoArea(const cv::Mat& bgrx, cv::Size area, cv::Mat& screen) {
    if (bgrx.empty() || bgrx.type() != CV_8UC4 || area.width <= 0 || area.height <= 0) {
        screen.release();
        return false;
    }
    if (bgrx.size() == area) {
        screen = bgrx;
        return true;
    }
    Own(screen, area, CV_8UC4);
    OnThisThread([&] { ShrinkOnto(bgrx, area, screen); });
    return true;
}

bool ScaleForLiveArea(const cv::Mat& picture, cv::Size area, cv::Mat& bgrx, cv::Mat& scratch) {
    const int channels = picture.channels();
    if (picture.empty() || picture.depth() != CV_8U || area.width <= 0 || area.height <= 0 ||
        (channels != 1 && channels != 3 && channels != 4)) {
        bgrx.release();
        return false;
    }
    Own(bgrx, area, CV_8UC4);
    OnThisThread([&] {
        if (picture.size() == area) {
            if (channels == 4)
                picture.copyTo(bgrx);
            else
                cv::cvtColor(picture, bgrx, WideningCode(channels));
            return;
        }
        // Widening to four channels first and scaling those costs less than
        // scaling three: OpenCV's linear scaling of 4-byte pixels is about
        // a third faster, and the widening is a fraction of either.
        cv::Mat wide = picture;
        if (channels != 4) {
            Own(scratch, picture.size(), CV_8UC4);
            cv::cvtColor(picture, scratch, WideningCode(channels));
            wide = scratch;
        }
        ShrinkOnto(wide, area, bgrx);
    });
    // A 4-channel camera picture may carry any alpha; the live area is opaque.
    if (channels == 4)
        bgrx.reshape(1, bgrx.rows * bgrx.cols).col(3).setTo(255);
    return true;
}

} // namespace capture
