#include "tools/Magnification.h"

namespace tools {

std::string_view MagnificationText(Magnification m) {
    return m == Magnification::X50 ? "50X" : "200X";
}

Magnification MagnificationAt(int comboIndex) {
    return comboIndex == 0 ? Magnification::X50 : Magnification::X200;
}

double FieldWidthMm(Magnification m) {
    return m == Magnification::X50 ? 9.0 : 2.2;
}

double MmPerPicturePixel(Magnification m, int pictureWidth) {
    return pictureWidth > 0 ? FieldWidthMm(m) / pictureWidth : 0.0;
}

} // namespace tools
