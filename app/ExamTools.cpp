#include "app/ExamTools.h"

#include "detect/DetectDlg.h"
#include "detect/KnowLedgeDlg.h"
#include "detect/ReportDlg.h"
#include "exam/ExamSession.h"

namespace app {

void ExamToolWindows::OpenTool(exam::ExamTool tool, int category, exam::ExamSession& session,
                               QWidget* parent) {
    // Each case runs its window modally over `parent`, handing it `session`
    // (and the category for a detection window). The examination window
    // has checked camera and picture before.
    switch (tool) {
    case exam::ExamTool::HairLoss:
    case exam::ExamTool::Density:
    case exam::ExamTool::DiameterLength:
    case exam::ExamTool::Comparison:
        break;
    case exam::ExamTool::Knowledge: {
        CKnowLedgeDlg viewer(parent);
        viewer.exec();
        break;
    }
    case exam::ExamTool::Detection: {
        CDetectDlg detection(category, session.SelectedPicture(), session, parent);
        detection.exec();
        break;
    }
    case exam::ExamTool::OverallReport: {
        CReportDlg report(session, parent);
        report.exec();
        break;
    }
    }
}

} // namespace app
