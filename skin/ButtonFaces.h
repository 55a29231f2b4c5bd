#pragma once
// The faces of an image button, made once from the pixels behind the
// button and its picture: nothing here knows a widget, so the faces can be
// checked pixel by pixel.

#include <QImage>

namespace skin {

struct ButtonFaceSet {
    QImage standard; // the picture stretched over the background
    QImage pressed;  // the picture drawn one pixel right and down
    QImage hover;    // the picture through the hover matrix
    QImage grey;     // the picture through the grey matrix

    bool IsNull() const { return standard.isNull(); }
};

// `background` is what lies behind the button, `picture` the button's
// picture at the button's size (both at the same device pixel ratio).
// A null picture gives a null set.
ButtonFaceSet MakeButtonFaces(const QImage& background, const QImage& picture);

} // namespace skin
