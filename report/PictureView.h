#pragma once
// The picture frame of a report page: shows one OpenCV picture stretched
// over its client area (DrawPicture, aspect ratio not kept), white while
// it has none. The window keeps the picture; the frame only looks at it.
// Mouse events go through to the window, which maps them with the frame's
// client rectangle (ClientRectIn).

#include <QWidget>
#include <opencv2/core.hpp>

namespace report {

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // The picture to show (none: nullptr). It must stay alive and in place
    // while shown; call update() after drawing into it.
    void SetPicture(const cv::Mat* picture);
    const cv::Mat* Picture() const { return picture_; }

    // The client area (inside the frame's border), in this widget's
    // coordinates and in those of `ancestor`.
    QRect ClientRect() const;
    QRect ClientRectIn(const QWidget* ancestor) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const cv::Mat* picture_ = nullptr;
};

// A picture frame placed in dialog units and tagged with its control id.
PictureView* MakePictureFrame(QWidget* parent, int id, const QRect& dlu);

} // namespace report
