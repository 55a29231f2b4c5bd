#pragma once
// The pictures, animations, sounds and documents the program carries,
// addressed by their numeric resource ids. One table maps each id to its
// Qt resource; docs/artwork.md lists sizes and roles.

#include <QPixmap>
#include <QSize>
#include <QString>

enum ResourceId : int {
    kResAppIcon = 128,             // program icon, 256 x 256
    kResExamBackground = 129,      // examination window background, stretched over the work area
    kResExamTitleBar = 130,        // examination window title bar, stretched to W x 42
    kResFullScreenButton = 137,    // bottom row: full screen
    kResSnapButton = 138,          // bottom row: snapshot
    kResScaleOffButton = 139,      // bottom row: scale toggle, scale off
    kResPauseButton = 140,         // bottom row: play/stop toggle while live (pause icon)
    kResScaleOnButton = 148,       // bottom row: scale toggle, scale on
    kResShutterSound = 162,        // WAVE, played on every snapshot
    kResRetryButton = 164,         // connect-failure panel: retry
    kResPlayButton = 166,          // bottom row: play/stop toggle while frozen (play icon)
    kResOpenFolderButton = 173,    // bottom row: open the customer's folder
    kResMagnificationButton = 215, // opens the magnification menu over the live picture
    kResCreditsBanner = 221,       // credits box, upper picture
    kResCreditsPicture = 222,      // credits box, lower picture
    kResLiveFrame = 231,           // bezel around the live picture, stretched
    kResCompareBackground = 234,   // comparison window background, 960 x 720, stretched
    kResLogo = 232,                // logo, 145 x 34
    kResReportButton = 245,        // bottom row: overall report
    kResStartBackground = 268,     // start page background
    kResConfirmButtonSkin = 276,   // confirmation box buttons
    kResStartButtonSkin = 280,     // start page buttons
    kResConnectFailPicture = 298,  // connect-failure panel picture, on black
    kResSideButtonSkin = 299,      // the ten side buttons of the examination window
    kResFrameBottom = 301,         // painted frame: bottom border, stretched to (W - 2B) x B
    kResFrameCloseBox = 302,       // painted frame: close box, 24 x 24, opaque
    kResFrameLeft = 303,           // painted frame: left border, stretched to B x (H - C - B)
    kResFrameCaption = 305,        // painted frame: caption band between its ends
    kResFrameRight = 306,          // painted frame: right border, stretched to B x (H - C - B)
    kResFrameCaptionEnd = 307,     // painted frame: both ends of the caption band, 100 x C
    kResHairLossMan1 = 308,        // hair-loss pattern, 70 x 70: type 1, temples barely receding
    kResHairLossMan2 = 309,        // type 2: temples receding
    kResHairLossMan3 = 310,        // type 3: deep temple recession
    kResHairLossMan4 = 311,        // type 4: recession and a bald spot on the crown
    kResHairLossMan5 = 312,        // type 5: both larger, a narrow bridge between them
    kResHairLossMan6 = 313,        // type 6: front and crown bald as one
    kResHairLossMan7 = 314,        // type 7: whole top bald, a horseshoe fringe
    kResHairLossMan8 = 315,        // type 8: whole top bald, a narrow low fringe
    kResHairLossWoman1 = 316,      // type 9: women, slight thinning over the crown
    kResHairLossWoman2 = 317,      // type 10: wider thinning, parting widened
    kResHairLossWoman3 = 318,      // type 11: marked thinning over most of the crown
    kResHairLossWoman4 = 319,      // type 12: crown almost bare, front hairline kept
    kResTabSkin = 326,             // settings tab buttons, normal, 141 x 33
    kResTabSelectedSkin = 327,     // settings tab buttons, selected, 141 x 33
    kResKnowledgeHans = 323,       // RTF: knowledge document, Simplified Chinese
    kResKnowledgeEnglish = 354,    // RTF: knowledge document, English (Korean shows it too)
    kResKnowledgeHant = 355,       // RTF: knowledge document, Traditional Chinese
    kResConnectingGif = 346,       // searching for a camera, 400 x 300 on black
    kResLoadingGif = 348,          // loading animation, 144 x 144
    kResBackButton = 350,          // title bar: back, 38 x 38
    kResCloseButton = 351,         // title bar and image viewer: close, 38 x 38
    kResMinimiseButton = 352,      // title bar: minimise, 38 x 38
    kResHandCursor = 359,          // dragging cursor, 32 x 32; hot spot kHandCursorHotSpot
    kResRecordButton = 400,        // beside the gallery: record a clip (red lamp)
    kResRecordStopButton = 401,    // record and time-lapse while a recording runs: stop (lit red)
    kResTimeLapseButton = 402,     // beside the gallery: time-lapse (stopwatch)
    kResStepBackButton = 403,      // player: one picture back, 64 x 54
    kResStepForwardButton = 404,   // player: one picture on, 64 x 54
};

// The pattern picture of hair-loss type 1..12 is kResHairLossMan1 + type - 1.

// The painted frame's pieces are designed for a border B of 4 pixels and a
// caption band C of 27 pixels; its ends are 100 pixels wide and the close
// box is 24 x 24 at (W - 24, 1).
inline constexpr int kFrameBorderWidth = 4;
inline constexpr int kFrameCaptionHeight = 27;
inline constexpr int kFrameCaptionEndWidth = 100;
inline constexpr int kFrameCloseBoxSize = 24;

// The hot spot of kResHandCursor: the middle of the palm.
inline constexpr int kHandCursorHotSpotX = 16;
inline constexpr int kHandCursorHotSpotY = 20;

// The Qt resource path of `id`, or an empty string for an unknown id.
QString ResourcePath(int id);

// The picture of `id` at its own size, or a null pixmap when it is missing
// or not a picture.
QPixmap ResourcePixmap(int id);

// The picture of `id` stretched to `size` (aspect ratio not kept). Vector
// pictures are drawn at that size, so they stay sharp; bitmaps are scaled
// smoothly. Null when missing, not a picture, or `size` is empty.
QPixmap ResourcePixmap(int id, const QSize& size);
