#include "exam/ScaleOnScreen.h"

#include "capture/LiveScaling.h"
#include "exam/ScaleOverlay.h"

#include <opencv2/imgproc.hpp>

namespace exam {

void ScaleOnScreen::Make(cv::Size frame, const optics::Scale& scale, cv::Size area) {
    frame_ = frame;
    area_ = area;
    scale_ = scale;
    cover_.clear();
    // The scale drawn in red on black is its own mask: the red channel.
    cv::Mat drawn(frame, CV_8UC3, cv::Scalar::all(0));
    ScaleOverlay(drawn, scale);
    cv::Mat onArea, scratch;
    if (!capture::ScaleForLiveArea(drawn, area, onArea, scratch))
        return;
    for (int y = 0; y < onArea.rows; ++y) {
        const uint8_t* row = onArea.ptr<uint8_t>(y);
        for (int x = 0; x < onArea.cols; ++x)
            if (const uint8_t share = row[4 * x + 2])
                cover_.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(x), share});
    }
}

void ScaleOnScreen::Blend(cv::Size frame, const optics::Scale& scale, cv::Mat& bgrx) {
    if (bgrx.empty() || bgrx.type() != CV_8UC4 || bgrx.cols > 65535 || bgrx.rows > 65535)
        return;
    if (frame != frame_ || bgrx.size() != area_ || !scale_ || !(*scale_ == scale))
        Make(frame, scale, bgrx.size());
    for (const Covered& c : cover_) {
        uint8_t* p = bgrx.ptr<uint8_t>(c.row) + 4 * std::size_t(c.column);
        const int keep = 255 - c.share;
        p[0] = static_cast<uint8_t>((p[0] * keep + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * keep + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * keep + 255 * c.share + 127) / 255);
    }
}

} // namespace exam
