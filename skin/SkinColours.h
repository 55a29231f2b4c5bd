#pragma once
// The colours the painted controls share.

#include <QColor>

namespace skin {

inline const QColor kSkinGreen(12, 170, 60);        // selected rows, headers, scrollbar boxes
inline const QColor kSkinBlue(82, 186, 255);        // unselected rows, the menu's hover row
inline const QColor kArrowGrey(90, 90, 90);         // the scrollbar's arrows
inline const QColor kCheckBoxFill(222, 222, 222);   // list check boxes
inline const QColor kTickRed(255, 10, 11);          // a check box's tick
inline const QColor kFrameCorner(0x06, 0x12, 0x1f); // outer colour of the frame's borders
// The keyboard's focus mark on image buttons (and, in the dialog styles,
// on the other controls): amber, 2 pixels.
inline const QColor kFocusMarkColour(255, 196, 36);
inline constexpr int kFocusMarkWidth = 2;

} // namespace skin
