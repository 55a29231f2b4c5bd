#pragma once
// The built-in demo picture: a magnified scalp with hairs, follicles and
// pores, larger than the view, so that the view can wander over it like a
// camera held against a head.

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <vector>

namespace camsim {

// A hair as painted, in the picture's own (texture) pixels: from its root
// along its shaft, and its width.
struct PaintedHair {
    std::vector<QPointF> path;
    double widthPx = 0;
};

class ScalpPicture {
public:
    ScalpPicture(int viewWidth, int viewHeight, unsigned seed);
    // The view for frame number `n` (moves smoothly from frame to frame).
    QImage View(uint64_t n) const;
    // Where the view of frame `n` lies in the picture, and the hairs painted
    // there: the truth for the hair counting's evaluation.
    QPoint ViewOrigin(uint64_t n) const;
    const std::vector<PaintedHair>& Hairs() const { return hairs_; }

private:
    std::vector<PaintedHair> hairs_;
    QImage texture_;
    QImage vignette_;
    int viewWidth_;
    int viewHeight_;
};

} // namespace camsim
