#include "app/ExamTools.h"

#include "exam/ExamSession.h"

namespace app {

void ExamToolWindows::OpenTool(exam::ExamTool tool, int category, exam::ExamSession& session,
                               QWidget* parent) {
    // Each case runs its window modally over `parent`, handing it `session`
    // (and the category for a detection window). The windows are not built
    // yet, so the buttons only check camera and picture.
    switch (tool) {
    case exam::ExamTool::HairLoss:
    case exam::ExamTool::Density:
    case exam::ExamTool::DiameterLength:
    case exam::ExamTool::Comparison:
    case exam::ExamTool::Knowledge:
    case exam::ExamTool::Detection:
    case exam::ExamTool::OverallReport:
        break;
    }
    (void)category;
    (void)session;
    (void)parent;
}

} // namespace app
