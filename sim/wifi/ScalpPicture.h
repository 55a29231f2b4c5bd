#pragma once
// The built-in demo picture: a magnified scalp with hairs, follicles and
// pores, larger than the view, so that the view can wander over it like a
// camera held against a head.

#include <QImage>

namespace camsim {

class ScalpPicture {
public:
    ScalpPicture(int viewWidth, int viewHeight, unsigned seed);
    // The view for frame number `n` (moves smoothly from frame to frame).
    QImage View(uint64_t n) const;

private:
    QImage texture_;
    QImage vignette_;
    int viewWidth_;
    int viewHeight_;
};

} // namespace camsim
