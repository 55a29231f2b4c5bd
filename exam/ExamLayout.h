#pragma once
// Where every control of the examination window goes, computed from the
// work area alone so the arithmetic can be checked without a window.
// Rectangles follow the window system's convention: the right and bottom
// edges named by the formulas are exclusive (QRect(left, top, right - left,
// bottom - top)).

#include <QRect>
#include <QSize>
#include <array>

namespace exam {

inline constexpr int kTitleBarHeight = 42;
inline constexpr int kTitleButtonSize = 38;
inline constexpr int kConnectingWidth = 400;
inline constexpr int kConnectingHeight = 300;
inline constexpr int kRetryWidth = 98;
inline constexpr int kRetryHeight = 36;
// Full screen keeps this band at the top for the close button.
inline constexpr int kFullScreenTopBand = 40;

// Side buttons, top to bottom: left column, then right column.
inline constexpr int kSideButtonCount = 10;
inline constexpr std::array<int, kSideButtonCount> kSideButtonIds = {1018, 1019, 1020, 1021, 1023,
                                                                     1024, 1025, 1028, 1029, 1030};
// Bottom row, left to right.
inline constexpr int kBottomButtonCount = 6;
inline constexpr std::array<int, kBottomButtonCount> kBottomButtonIds = {1017, 1003, 1004,
                                                                         1001, 1002, 1014};

struct ExamLayout {
    QRect window;     // the work area, at (0, 0)
    QRect live;       // 1011, 4:3
    QRect panel;      // connect-failure panel, its own size, centred in the live area
    QRect retry;      // 1022, below the panel's right edge
    QRect connecting; // 1013
    QRect titleBar;   // 1007 and the title text 1035
    QRect back;       // 1031
    QRect minimise;   // 1010
    QRect close;      // 1009
    QRect magnifier;  // 1027, in the live area's bottom-right corner
    QRect gallery;    // 1102
    std::array<QRect, kSideButtonCount> side;
    std::array<QRect, kBottomButtonCount> bottom;
};

// The window's layout for a work area of `workArea` (W x H).
ExamLayout ComputeExamLayout(QSize workArea, QSize panelSize, QSize magnifierSize);

// The live area of a window whose work area is `workArea`: the window that
// leaves full screen gets it back.
QRect LiveArea(QSize workArea);

struct FullScreenLayout {
    QRect live;
    QRect magnifier;
};

// The picture area in full screen for a client area of `client`.
FullScreenLayout ComputeFullScreenLayout(QSize client, QSize magnifierSize);

// The magnifier button keeps its size and sits in the live area's
// bottom-right corner.
QRect MagnifierIn(const QRect& live, QSize magnifierSize);

// Caption heights of the image buttons, from the screen's size.
int SideCaptionHeight(int screenHeight);  // the ten side buttons
int BottomCaptionHeight(int screenWidth); // 1001, 1002, 1003, 1004, 1014, 1017

} // namespace exam
