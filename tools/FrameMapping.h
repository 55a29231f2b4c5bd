#pragma once
// A picture is shown stretched over its frame (aspect ratio not kept), so
// a point of the window maps to the picture by the two scales picture width
// / frame width and picture height / frame height.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <opencv2/core/types.hpp>

namespace tools {

class FrameMapping {
public:
    FrameMapping() = default;
    // `frame`: where the picture is drawn, in the coordinates of the window's
    // client area (those its mouse handlers read); `picture`: its size in
    // pixels.
    FrameMapping(const QRect& frame, QSize picture);

    // A picture is loaded and the frame has a size.
    bool Valid() const;
    const QRect& Frame() const { return frame_; }
    QSize Picture() const { return picture_; }
    double XScale() const { return xScale_; }
    double YScale() const { return yScale_; }

    // The window point lies on the frame (left and top edges included,
    // right and bottom excluded).
    bool Contains(QPoint windowPoint) const;
    // The window point relative to the frame's top-left corner.
    QPoint ToFrame(QPoint windowPoint) const;
    // A frame point in picture pixels, each coordinate cut toward zero.
    cv::Point FrameToPicture(QPoint framePoint) const;
    // A window point in picture pixels, each coordinate cut toward zero.
    cv::Point ToPicture(QPoint windowPoint) const;

private:
    QRect frame_;
    QSize picture_;
    double xScale_ = 0;
    double yScale_ = 0;
};

} // namespace tools
