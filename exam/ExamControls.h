#pragma once
// The examination window's one table of controls: every control id, and
// for each image button its caption key, its pictures, its place in the
// layout and what it needs before it acts. The window, its layout and its
// tests all read their ids from here.

#include "exam/ExamLayout.h"
#include "exam/ToolLauncher.h"
#include "resources/ResourceTable.h"

namespace exam {

enum ExamControlId : int {
    IDC_TITLE_BAR = 1007,
    IDC_TITLE = 1035,
    IDC_BACK = 1031,
    IDC_MINIMISE = 1010,
    IDC_CLOSE = 1009,
    IDC_LIVE = 1011,
    IDC_CONNECTING = 1013,
    IDC_RETRY = 1022,
    IDC_MAGNIFIER = 1027,
    IDC_FULLSCREEN = 1001,
    IDC_SCALE = 1002,
    IDC_SNAP = 1003,
    IDC_PLAY_STOP = 1004,
    IDC_REPORT = 1014,
    IDC_OPEN_FOLDER = 1017,
    IDC_HAIR_LOSS = 1018,
    IDC_DENSITY = 1019,
    IDC_DIAMETER = 1020,
    IDC_COMPARE = 1021,
    IDC_KNOWLEDGE = 1023,
    IDC_DETECT_0 = 1024,
    IDC_DETECT_1 = 1025,
    IDC_DETECT_2 = 1028,
    IDC_DETECT_3 = 1029,
    IDC_DETECT_4 = 1030,
    IDC_GALLERY = 1102,
    IDC_LOGO = 1036,
    IDC_FAIL_PICTURE = 1100, // in the connect-failure panel
    IDC_FAIL_TEXT = 1101,
    // The USB camera's light, shown while a camera with the gain control is
    // open: white (light mode 1) or ultraviolet (light mode 3).
    IDC_LED_WHITE = 1258,
    IDC_LED_UV = 1259,
    // The spot of the scalp the pictures show (right of the gallery).
    IDC_SPOT = 1260,
    // Opens the calibration of the camera in use (right of the spot choice).
    IDC_CALIBRATE = 1261,
    // Left of the gallery: record a clip, record a time-lapse (each "stop"
    // while its recording runs); the indicator over the live picture.
    IDC_RECORD = 1270,
    IDC_TIME_LAPSE = 1271,
    IDC_RECORDING_INDICATOR = 1272,
};

enum ExamMenuCommand : int { ID_MAGNIFICATION_50 = 3584, ID_MAGNIFICATION_200 = 3585 };

// Where an image button sits: a slot of the side columns, of the bottom
// row or beside the gallery (ExamLayout's side, bottom and recording
// rectangles), or a place of its own (the calibration's, under the spot
// choice).
enum class ButtonPlace { Side, Bottom, TitleBar, Live, Gallery, Calibration };

// What a button needs before it acts; one that lacks it shows a tip.
struct ButtonRule {
    bool needsCamera = false;  // else "IDS_DEVICE_DISCON"
    bool needsPicture = false; // a selected picture, else "IDS_SELECTIMG_FIRST"
    bool opensTool = false;    // then `tool` (and `category`) through the tool launcher
    ExamTool tool = ExamTool::Knowledge;
    int category = kNoCategory;
};

struct ExamButtonRow {
    int id;
    const char* textKey; // caption; nullptr: none
    int picture;         // resource id
    int alternate;       // resource id while toggled on; 0: none
    ButtonPlace place;
    int slot;             // index in the side or bottom row
    double captionOffset; // where the caption starts, a fraction of the width
    ButtonRule rule;
};

inline constexpr ButtonRule kNoRule{};
inline constexpr ButtonRule kNeedsCamera{true, false};
inline constexpr ButtonRule Tool(ExamTool tool, bool camera, bool picture,
                                 int category = kNoCategory) {
    return {camera, picture, true, tool, category};
}

// Side buttons: the left column top to bottom, then the right one.
// Bottom buttons: left to right.
inline constexpr ExamButtonRow kExamButtons[] = {
    {IDC_HAIR_LOSS, "IDC_MAIN_TFLX", kResSideButtonSkin, 0, ButtonPlace::Side, 0, 0.0,
     Tool(ExamTool::HairLoss, true, true)},
    {IDC_DENSITY, "IDS_MAIN_TFMD", kResSideButtonSkin, 0, ButtonPlace::Side, 1, 0.0,
     Tool(ExamTool::Density, true, true)},
    {IDC_DIAMETER, "IDS_MAIN_ZJCL", kResSideButtonSkin, 0, ButtonPlace::Side, 2, 0.0,
     Tool(ExamTool::DiameterLength, true, true)},
    {IDC_COMPARE, "IDS_MAIN_SGDB", kResSideButtonSkin, 0, ButtonPlace::Side, 3, 0.0,
     Tool(ExamTool::Comparison, true, false)},
    {IDC_KNOWLEDGE, "IDS_MAIN_TPZS", kResSideButtonSkin, 0, ButtonPlace::Side, 4, 0.0,
     Tool(ExamTool::Knowledge, false, false)},
    {IDC_DETECT_0, "IDS_MAIN_MNJC", kResSideButtonSkin, 0, ButtonPlace::Side, 5, 0.0,
     Tool(ExamTool::Detection, true, true, 0)},
    {IDC_DETECT_1, "IDS_MAIN_TPDS", kResSideButtonSkin, 0, ButtonPlace::Side, 6, 0.0,
     Tool(ExamTool::Detection, true, true, 1)},
    {IDC_DETECT_2, "IDS_MAIN_FZJC", kResSideButtonSkin, 0, ButtonPlace::Side, 7, 0.0,
     Tool(ExamTool::Detection, true, true, 2)},
    {IDC_DETECT_3, "IDS_MAIN_PZXDX", kResSideButtonSkin, 0, ButtonPlace::Side, 8, 0.0,
     Tool(ExamTool::Detection, true, true, 3)},
    {IDC_DETECT_4, "IDS_MAIN_GMXTP", kResSideButtonSkin, 0, ButtonPlace::Side, 9, 0.0,
     Tool(ExamTool::Detection, true, true, 4)},
    {IDC_CALIBRATE, "IDS_MAIN_CALIBRATE", kResSideButtonSkin, 0, ButtonPlace::Calibration, 0, 0.0,
     Tool(ExamTool::Calibration, true, false)},

    {IDC_OPEN_FOLDER, "IDS_FILE", kResOpenFolderButton, 0, ButtonPlace::Bottom, 0, 0.40,
     kNeedsCamera},
    {IDC_SNAP, "IDS_SNAP", kResSnapButton, 0, ButtonPlace::Bottom, 1, 0.40, kNeedsCamera},
    {IDC_PLAY_STOP, "IDS_MAIN_GO_LIVE", kResPlayButton, kResPauseButton, ButtonPlace::Bottom, 2,
     0.33, kNoRule},
    {IDC_FULLSCREEN, "IDS_FULLSCREEN", kResFullScreenButton, 0, ButtonPlace::Bottom, 3, 0.40,
     kNeedsCamera},
    {IDC_SCALE, "IDS_MAIN_SCALE", kResScaleOffButton, kResScaleOnButton, ButtonPlace::Bottom, 4,
     0.40, kNeedsCamera},
    {IDC_REPORT, "IDS_MAIN_REPORT", kResReportButton, 0, ButtonPlace::Bottom, 5, 0.40,
     Tool(ExamTool::OverallReport, true, false)},

    {IDC_RECORD, "IDS_RECORD", kResRecordButton, kResRecordStopButton, ButtonPlace::Gallery, 0,
     0.34, kNeedsCamera},
    {IDC_TIME_LAPSE, "IDS_TIMELAPSE", kResTimeLapseButton, kResRecordStopButton,
     ButtonPlace::Gallery, 1, 0.34, kNeedsCamera},

    {IDC_BACK, nullptr, kResBackButton, 0, ButtonPlace::TitleBar, 0, 0.0, kNoRule},
    {IDC_MINIMISE, nullptr, kResMinimiseButton, 0, ButtonPlace::TitleBar, 0, 0.0, kNoRule},
    {IDC_CLOSE, nullptr, kResCloseButton, 0, ButtonPlace::TitleBar, 0, 0.0, kNoRule},
    {IDC_RETRY, "IDS_RETRY", kResRetryButton, 0, ButtonPlace::Live, 0, 0.40, kNoRule},
    {IDC_MAGNIFIER, nullptr, kResMagnificationButton, 0, ButtonPlace::Live, 0, 0.0, kNoRule},
};

// Toggle buttons whose caption says what a press does, which changes with
// the state as their picture does: the caption while toggled on (the row's
// textKey is the one while off). Live, the play/stop button shows the pause
// picture and offers to freeze; frozen, the play picture and offers to go
// live again.
struct ToggledCaption {
    int id;
    const char* textKey;
};
inline constexpr ToggledCaption kToggledCaptions[] = {
    {IDC_PLAY_STOP, "IDS_MAIN_PLAY_STOP"},
};

// The caption key of `row` in the toggle state `toggledOn`.
constexpr const char* CaptionKey(const ExamButtonRow& row, bool toggledOn) {
    if (toggledOn)
        for (const ToggledCaption& caption : kToggledCaptions)
            if (caption.id == row.id)
                return caption.textKey;
    return row.textKey;
}

// The row of `id`, or nullptr.
constexpr const ExamButtonRow* FindExamButton(int id) {
    for (const ExamButtonRow& row : kExamButtons)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace exam
