#include "shell/DialogUnits.h"

namespace shell {

namespace {
// Multiplies and divides with rounding to nearest, as the classic dialog
// mapping does.
int MulDivRound(int value, int mul, int div) {
    long long p = static_cast<long long>(value) * mul;
    return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}
} // namespace

int DluToPixelsX(int dlu) {
    return MulDivRound(dlu, kDialogBaseUnitX, 4);
}
int DluToPixelsY(int dlu) {
    return MulDivRound(dlu, kDialogBaseUnitY, 8);
}
QPoint DluPoint(int x, int y) {
    return {DluToPixelsX(x), DluToPixelsY(y)};
}
QSize DluSize(int width, int height) {
    return {DluToPixelsX(width), DluToPixelsY(height)};
}
QRect DluRect(int x, int y, int width, int height) {
    return {DluPoint(x, y), DluSize(width, height)};
}

} // namespace shell
