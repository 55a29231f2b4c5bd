#pragma once
// How the examination window opens the measurement, detection and report
// windows without knowing them: it names the tool, the start-up layer
// (app/) implements the launcher and opens the window, which receives the
// examination session. The examination window and the result windows are
// siblings of one row, so exam/ never includes tools/ or detect/.

class QWidget;

namespace session {
class ExamSession;
}

namespace exam {

enum class ExamTool {
    HairLoss,       // hair-loss typing
    Density,        // hair density counting
    DiameterLength, // hair diameter and length
    Comparison,     // four-picture comparison
    Knowledge,      // the knowledge viewer
    Detection,      // the detection window of one category (0..4)
    OverallReport,  // the overall examination report
    Calibration,    // the calibration of the camera in use from a micrometer picture
};

inline constexpr int kNoCategory = -1;

class ToolLauncher {
public:
    virtual ~ToolLauncher() = default;

    // Runs the window of `tool` modally over `parent` for `session`;
    // returns when it has closed. `category` is the detection category
    // (0..4) for ExamTool::Detection, else kNoCategory. The examination
    // window has checked camera and picture before.
    virtual void OpenTool(ExamTool tool, int category, session::ExamSession& session,
                          QWidget* parent) = 0;
};

} // namespace exam
