#pragma once
// The two magnifications of the microscope camera and the width of the
// scalp its picture shows at each: everything the tools measure in
// millimetres comes from that field width and the picture's width in pixels.

#include <array>
#include <string_view>

namespace tools {

enum class Magnification { X50 = 0, X200 = 1 };

inline constexpr std::array<Magnification, 2> kMagnifications{Magnification::X50,
                                                              Magnification::X200};

// The combo box text, fixed in every language: "50X", "200X".
std::string_view MagnificationText(Magnification m);

// The magnification of combo index 0 ("50X") or 1 ("200X"); any other
// index reads as 200X, as the combo's "otherwise" does.
Magnification MagnificationAt(int comboIndex);

// Field width in millimetres: 9.0 at 50X, 2.2 at 200X.
double FieldWidthMm(Magnification m);

// Millimetres per picture pixel for a picture `pictureWidth` pixels wide
// (0 for an empty picture).
double MmPerPicturePixel(Magnification m, int pictureWidth);

} // namespace tools
