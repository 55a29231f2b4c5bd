#pragma once
// Window layouts are given in dialog units of an 8-point dialog font.
// These helpers turn them into pixels the same way everywhere, so a layout
// table can be copied as it stands.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace shell {

// Base units of the 8-point dialog font at 96 dpi: a dialog unit is a
// quarter of the average character width horizontally and an eighth of the
// character height vertically.
inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;

int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);
QPoint DluPoint(int x, int y);
QSize DluSize(int width, int height);
QRect DluRect(int x, int y, int width, int height);

} // namespace shell
