/*
 * Recolours pictures pixel by pixel: one loop converts and walks the image, and the colour
 * function handed to it decides each pixel.
 */
#include "skin/ColourMatrix.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

int Channel(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

template <typename Matrix> QImage Through(const QImage& picture, Matrix matrix) {
    // ARGB32 gives 32-bit pixels, as the QRgb cast needs, and straight colour, so the sums are not
    // skewed by alpha.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = matrix(line[x]);
    }
    return out;
}

} // namespace

QRgb HoverColour(QRgb c) {
    // 100 becomes 117.75, so 118; 240 becomes 264.75, rounded to 265 and held at 255.
    const auto lift = [](int v) { return Channel(v * 1.05 + 0.05 * 255); };
    return qRgba(lift(qRed(c)), lift(qGreen(c)), lift(qBlue(c)), qAlpha(c));
}

QRgb GreyColour(QRgb c) {
    const int grey = Channel(0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c));
    return qRgba(grey, grey, grey, qAlpha(c));
}

QImage WithHoverMatrix(const QImage& picture) {
    return Through(picture, HoverColour);
}

QImage WithGreyMatrix(const QImage& picture) {
    return Through(picture, GreyColour);
}

} // namespace skin
