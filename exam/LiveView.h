#pragma once
// The live picture area (control 1011): paints FrameBuffer stretched over
// itself. While frozen the scale is drawn onto a copy, so the still picture
// follows the scale and magnification the operator picks.

#include <QWidget>

class FrameStore;

class CLiveView : public QWidget {
    Q_OBJECT
public:
    CLiveView(const FrameStore& frames, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const FrameStore& frames_;
};
