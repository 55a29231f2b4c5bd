#include "app/ExamTools.h"

#include "exam/ExamSession.h"
#include "tools/HairDensityDlg.h"
#include "tools/HairDiameterDlg.h"
#include "tools/HairOffDlg.h"
#include "tools/VelarixPicDlg.h"

namespace app {

namespace {

template <typename Window> void RunModal(exam::ExamSession& session, QWidget* parent) {
    Window window(session, parent);
    window.exec();
}

} // namespace

void ExamToolWindows::OpenTool(exam::ExamTool tool, int category, exam::ExamSession& session,
                               QWidget* parent) {
    // Each case runs its window modally over `parent`, handing it `session`
    // (and the category for a detection window). The examination window
    // has checked camera and picture before.
    switch (tool) {
    case exam::ExamTool::HairLoss:
        RunModal<CHairOffDlg>(session, parent);
        break;
    case exam::ExamTool::Density:
        RunModal<CHairDensity>(session, parent);
        break;
    case exam::ExamTool::DiameterLength:
        RunModal<CHairDiameter>(session, parent);
        break;
    case exam::ExamTool::Comparison:
        RunModal<CVelarixPicDlg>(session, parent);
        break;
    case exam::ExamTool::Knowledge:
    case exam::ExamTool::Detection:
    case exam::ExamTool::OverallReport:
        // Not built yet: the buttons only check camera and picture.
        break;
    }
    (void)category;
}

} // namespace app
