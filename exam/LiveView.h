#pragma once
// The live picture area (control 1011). While live it copies the picture
// the camera thread has already scaled to it; while frozen the scale is
// drawn onto a copy, so the still picture follows the scale and
// magnification the operator picks.

#include "exam/FrameStore.h"

#include <QWidget>
#include <opencv2/core.hpp>

class CLiveView : public QWidget {
    Q_OBJECT
public:
    CLiveView(exam::FrameStore& frames, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    cv::Size PixelSize() const;
    // What the area shows of `view` (exam::FrameStore::Shown) scaled to it, made
    // again only when the picture, the scale, the magnification or the
    // size changed.
    const cv::Mat& StillScreen(const exam::FrameStore::View& view);

    exam::FrameStore& frames_;
    struct Still {
        cv::Mat source; // held, so that its address names it
        bool live = false;
        bool scaleOn = false;
        optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
        cv::Mat screen, scratch;
    } still_;
};
