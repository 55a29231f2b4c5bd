#pragma once
// A picture control that plays an animated GIF from the program's
// resources (the connecting and the loading animation), or shows a still
// picture. Each frame stays for its own delay (skin::FrameDelayMs); after
// the last frame the animation starts again with the first, until it is
// stopped or the control goes.
//
//   auto* connecting = new CPictureEx(this);
//   if (connecting->Load(kResConnectingGif))
//       connecting->Draw();
//
// Frames are decoded one at a time as they are due (Qt's GIF reader
// composes them), on the user-interface thread with a timer of the
// control's own: stopping is immediate, so destruction waits for nothing.
// The current frame is drawn stretched over the control; where it is
// transparent, what lies behind shows through.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QWidget>
#include <memory>

class CPictureEx : public QWidget {
    Q_OBJECT
public:
    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // The picture or animation of a resource id, or picture data (GIF
    // "GIF87a"/"GIF89a"; anything else is read as a still picture). False
    // when it cannot be read; the control is then empty. The control takes
    // the picture's size.
    bool Load(int resourceId);
    bool Load(const QByteArray& data);

    // Starts the animation from its first frame, or shows the still
    // picture. False when nothing is loaded.
    bool Draw();
    void Stop();

    bool IsPlaying() const { return timer_.isActive(); }
    bool IsAnimation() const { return frameCount_ > 1; }
    int FrameCount() const { return frameCount_; }
    // The frame shown (0 before Draw) and how long it stays, in ms.
    int CurrentFrame() const { return frameIndex_; }
    int CurrentDelayMs() const { return timer_.interval(); }
    QSize PictureSize() const { return pictureSize_; }
    const QImage& CurrentImage() const { return frame_; }

    QSize sizeHint() const override;

signals:
    void frameShown(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Clear();
    bool Rewind();
    bool ShowNextFrame();
    void OnFrameDue();

    QByteArray data_;
    QBuffer buffer_;
    std::unique_ptr<QImageReader> reader_;
    QImage frame_;
    QSize pictureSize_;
    int frameCount_ = 0;
    int frameIndex_ = -1;
    QTimer timer_;
};
