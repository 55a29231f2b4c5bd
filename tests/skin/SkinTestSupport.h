#pragma once
// Small things the control tests share: a parent of one plain colour,
// pixel reading, a GIF built byte by byte.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

// A shown top-level widget filled with `colour`.
class PlainParent : public QWidget {
public:
    explicit PlainParent(const QColor& colour, QSize size = {300, 200});
};

// The widget as it paints itself now, as an ARGB32 image (straight alpha).
QImage Grab(QWidget* widget);

class CGdipButton;
// Waits until the button has made its faces (it does so after its first
// paint); false when it never does.
bool FacesReady(CGdipButton* button);

// The colour of `image` at `p` without alpha.
QColor Rgb(const QImage& image, QPoint p);

// A GIF of 1 × 1 frames, one per delay (hundredths of a second),
// alternating black and white.
QByteArray TinyGif(const std::vector<int>& delaysInHundredths);
