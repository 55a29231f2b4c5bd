/*
 * Builds the four faces of an image button by painting its picture, plain, shifted or recoloured,
 * onto one shared backdrop of the picture's size.
 */
#include "skin/ButtonFaces.h"

#include "skin/ColourMatrix.h"

#include <QPainter>

namespace skin {

namespace {

QImage Over(const QImage& background, const QImage& picture, QPoint at) {
    QImage face = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&face);
    // Positions are in device pixels: the shift is one screen pixel.
    const qreal ratio = face.devicePixelRatio();
    // Cancels the scaling the painter takes from the image's pixel ratio; at ratio 2 the pressed
    // shift of (1, 1) would otherwise move two device pixels.
    p.scale(1 / ratio, 1 / ratio);
    QImage device = picture;
    device.setDevicePixelRatio(1);
    p.drawImage(at, device);
    return face;
}

} // namespace

ButtonFaceSet MakeButtonFaces(const QImage& background, const QImage& picture) {
    ButtonFaceSet faces;
    if (picture.isNull())
        return faces;
    QImage behind = background;
    // A backdrop of another size is stretched to the picture's; a null one leaves the faces
    // transparent around the picture.
    if (behind.size() != picture.size()) {
        behind = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
        behind.fill(Qt::transparent);
        behind.setDevicePixelRatio(picture.devicePixelRatio());
        if (!background.isNull()) {
            QPainter p(&behind);
            p.drawImage(QRectF(QPointF(0, 0), behind.deviceIndependentSize()), background);
        }
    }
    faces.standard = Over(behind, picture, QPoint(0, 0));
    faces.pressed = Over(behind, picture, QPoint(1, 1));
    faces.hover = Over(behind, WithHoverMatrix(picture), QPoint(0, 0));
    faces.grey = Over(behind, WithGreyMatrix(picture), QPoint(0, 0));
    return faces;
}

} // namespace skin
