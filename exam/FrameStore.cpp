#include "exam/FrameStore.h"

#include "exam/ScaleOverlay.h"

#include <opencv2/imgproc.hpp>

namespace {
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;

// True when someone besides the store holds the pixels. Reference counts
// only grow under the store's lock, so a stale answer can only be "shared",
// which merely costs a fresh buffer.
bool IsShared(const cv::Mat& m) {
    return m.u && CV_XADD(&m.u->refcount, 0) > 1;
}

// Camera pictures are 8-bit blue-green-red; a grey or transparent picture
// (a USB camera or a file may give one) is converted, anything else is
// refused.
bool CopyAsColour(const cv::Mat& picture, cv::Mat& target) {
    switch (picture.channels()) {
    case 3:
        picture.copyTo(target);
        return true;
    case 1:
        cv::cvtColor(picture, target, cv::COLOR_GRAY2BGR);
        return true;
    case 4:
        cv::cvtColor(picture, target, cv::COLOR_BGRA2BGR);
        return true;
    default:
        return false;
    }
}
} // namespace

FrameStore::FrameStore()
    : buffer_(kInitialHeight, kInitialWidth, CV_8UC3, cv::Scalar::all(0)), clean_(buffer_) {}

bool FrameStore::Sink(const cv::Mat& picture, long tag) {
    if (picture.empty() || picture.depth() != CV_8U)
        return false;
    std::lock_guard lock(mutex_);
    if (!live_)
        return false;
    if (!scale_)
        clean_.release(); // it shares FrameBuffer's pixels
    if (buffer_.size() != picture.size() || IsShared(buffer_))
        buffer_ = cv::Mat(picture.size(), CV_8UC3);
    if (!CopyAsColour(picture, buffer_))
        return false;
    if (scale_) {
        if (clean_.size() != buffer_.size() || IsShared(clean_))
            clean_ = cv::Mat(buffer_.size(), CV_8UC3);
        buffer_.copyTo(clean_);
        exam::ScaleOverlay(buffer_, magnification_);
    } else {
        clean_ = buffer_;
    }
    tag_ = tag;
    return true;
}

FrameStore::View FrameStore::Current() const {
    std::lock_guard lock(mutex_);
    return View{buffer_, clean_, tag_, live_, scale_, magnification_};
}

cv::Mat FrameStore::Shown(const View& view) {
    if (view.live || view.clean.empty())
        return view.picture;
    if (!view.scale)
        return view.clean;
    cv::Mat still = view.clean.clone();
    exam::ScaleOverlay(still, view.magnification);
    return still;
}

void FrameStore::ShowStill(cv::Mat picture) {
    std::lock_guard lock(mutex_);
    buffer_ = std::move(picture);
    clean_ = buffer_;
    tag_ = -1;
    live_ = 0;
}

int FrameStore::LiveFlag() const {
    std::lock_guard lock(mutex_);
    return live_;
}

void FrameStore::SetLiveFlag(int live) {
    std::lock_guard lock(mutex_);
    live_ = live ? 1 : 0;
}

int FrameStore::ToggleLiveFlag() {
    std::lock_guard lock(mutex_);
    live_ = live_ ? 0 : 1;
    return live_;
}

bool FrameStore::ScaleFlag() const {
    std::lock_guard lock(mutex_);
    return scale_;
}

void FrameStore::SetScaleFlag(bool on) {
    std::lock_guard lock(mutex_);
    scale_ = on;
}

int FrameStore::Magnification() const {
    std::lock_guard lock(mutex_);
    return magnification_;
}

void FrameStore::SetMagnification(int index) {
    std::lock_guard lock(mutex_);
    magnification_ = index;
}
