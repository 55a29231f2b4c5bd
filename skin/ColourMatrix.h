#pragma once
// The two colour matrices the image buttons draw their pictures through.
// Both work on straight (not premultiplied) colour and keep alpha.

#include <QImage>
#include <QRgb>

namespace skin {

// The face under the mouse: red, green and blue times 1.05 plus 0.05 of
// full scale (12.75 of 255), rounded and held at 255.
QRgb HoverColour(QRgb colour);

// The face of a marked button: each of red, green and blue becomes
// 0.3 R + 0.59 G + 0.11 B, rounded.
QRgb GreyColour(QRgb colour);

// `picture` with every pixel passed through HoverColour or GreyColour, as an
// ARGB32 image (straight alpha).
QImage WithHoverMatrix(const QImage& picture);
QImage WithGreyMatrix(const QImage& picture);

} // namespace skin
