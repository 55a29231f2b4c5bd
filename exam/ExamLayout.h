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
// The frame drawn around the live area reaches this far beyond it.
inline constexpr int kLiveFrameGrowX = 14;
inline constexpr int kLiveFrameGrowY = 12;
// The light choice (white or ultraviolet) of a USB camera: one line of
// this height above the live picture.
inline constexpr int kLightChoiceHeight = 28;
// One line of the spot choice: its caption, then its box.
inline constexpr int kSpotRowHeight = 28;

// Side buttons, top to bottom: left column, then right column. Bottom
// row, left to right. Which button takes which slot is in ExamControls.h.
inline constexpr int kSideButtonCount = 10;
inline constexpr int kBottomButtonCount = 6;
// Left of the gallery, side by side: record and time-lapse.
inline constexpr int kRecordingButtonCount = 2;
inline constexpr int kRecordingButtonGap = 16;
// Between the spot choice and the calibration button.
inline constexpr int kCalibrationGap = 8;

struct ExamLayout {
    QRect window;     // the work area, at (0, 0)
    QRect live;       // 4:3
    QRect panel;      // connect-failure panel, its own size, centred in the live area
    QRect retry;      // below the panel's right edge
    QRect connecting; // the searching animation
    QRect titleBar;   // the bar and the title text
    QRect back;
    QRect minimise;
    QRect close;
    QRect magnifier; // in the live area's bottom-right corner
    // Above the live area, between the title bar and the frame around the
    // picture (overlapping the frame where the screen leaves no room): the
    // light choice sits at its right end.
    QRect lightChoice;
    QRect gallery;
    // Left of the gallery, under the left-hand buttons, of the bottom row's
    // height: record, then time-lapse.
    std::array<QRect, kRecordingButtonCount> recording;
    // Right of the gallery, under the right-hand buttons: the spot choice.
    QRect spot;
    std::array<QRect, kSideButtonCount> side;
    std::array<QRect, kBottomButtonCount> bottom;
    // The calibration button: right of the spot choice, a side button's
    // width and the bottom row's height, on the gallery's middle line.
    QRect calibration;
};

// The window's layout for a work area of `workArea` (W x H).
ExamLayout ComputeExamLayout(QSize workArea, QSize panelSize, QSize magnifierSize);

// The live area of a window whose work area is `workArea`: the window that
// leaves full screen gets it back.
QRect LiveArea(QSize workArea);

struct FullScreenLayout {
    QRect live;
    QRect magnifier;
    QRect lightChoice; // in the top band, left of the close button
};

// The picture area in full screen for a client area of `client`.
FullScreenLayout ComputeFullScreenLayout(QSize client, QSize magnifierSize);

// The magnifier button keeps its size and sits in the live area's
// bottom-right corner.
QRect MagnifierIn(const QRect& live, QSize magnifierSize);

// Caption heights of the image buttons, from the screen's size.
int SideCaptionHeight(int screenHeight);  // the ten side buttons
int BottomCaptionHeight(int screenWidth); // the six bottom buttons

} // namespace exam
