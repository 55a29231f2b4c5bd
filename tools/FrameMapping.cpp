#include "tools/FrameMapping.h"

namespace tools {

FrameMapping::FrameMapping(const QRect& frame, QSize picture) : frame_(frame), picture_(picture) {
    if (frame.width() > 0 && frame.height() > 0 && !picture.isEmpty()) {
        xScale_ = static_cast<double>(picture.width()) / frame.width();
        yScale_ = static_cast<double>(picture.height()) / frame.height();
    }
}

bool FrameMapping::Valid() const {
    return xScale_ > 0 && yScale_ > 0;
}

bool FrameMapping::Contains(QPoint windowPoint) const {
    return Valid() && frame_.contains(windowPoint);
}

QPoint FrameMapping::ToFrame(QPoint windowPoint) const {
    return windowPoint - frame_.topLeft();
}

cv::Point FrameMapping::FrameToPicture(QPoint framePoint) const {
    return {static_cast<int>(framePoint.x() * xScale_), static_cast<int>(framePoint.y() * yScale_)};
}

cv::Point FrameMapping::ToPicture(QPoint windowPoint) const {
    return FrameToPicture(ToFrame(windowPoint));
}

} // namespace tools
