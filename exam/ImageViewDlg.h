#pragma once
// The image viewer (dialog 358): one picture in a borderless window of its
// own, opened at the picture's size or smaller to fit the screen's
// available area, enlarged or shrunk with the mouse wheel, dragged around
// the screen, and closed by its close button or Escape.

#include <QDialog>
#include <QTimer>
#include <opencv2/core.hpp>

class CGdipButton;

class CImageViewDlg : public QDialog {
    Q_OBJECT
public:
    // Keeps a copy of `picture`; the caller keeps and releases its own.
    explicit CImageViewDlg(const cv::Mat& picture, QWidget* parent = nullptr);

    static constexpr int kMinZoom = -5;
    static constexpr int kMaxZoom = 20;

    int ZoomLevel() const { return zoom_; }
    // One wheel turn: positive `delta` away from the user enlarges.
    void TurnWheel(int delta);
    // The window size of a zoom level: 640 x 480 times 1 + level / 10.
    static QSize SizeForZoom(int level);

    const cv::Mat& Picture() const { return picture_; }
    QWidget* PictureArea() const { return area_; }
    CGdipButton* CloseButton() const { return close_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ResizeCentred(QSize size);
    void PlaceControls();
    void DragTick();

    cv::Mat picture_;
    int zoom_ = 0;
    QWidget* area_;
    CGdipButton* close_;

    bool dragging_ = false;
    QPoint dragWindowOrigin_;
    QPoint grabPoint_;
    QTimer dragTimer_;
};
