#include "app/ExamTools.h"

#include "detect/DetectDlg.h"
#include "detect/KnowLedgeDlg.h"
#include "detect/ReportDlg.h"
#include "session/ExamSession.h"
#include "settings/CalibrationDlg.h"
#include "shell/VelarixApp.h"
#include "tools/HairDensityDlg.h"
#include "tools/HairDiameterDlg.h"
#include "tools/HairOffDlg.h"
#include "tools/VelarixPicDlg.h"

namespace app {

namespace {

template <typename Window> void RunModal(session::ExamSession& session, QWidget* parent) {
    Window window(session, parent);
    window.exec();
}

} // namespace

void ExamToolWindows::OpenTool(exam::ExamTool tool, int category, session::ExamSession& session,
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
    case exam::ExamTool::OverallReport:
        RunModal<CReportDlg>(session, parent);
        break;
    case exam::ExamTool::Calibration: {
        // The camera in use, at the magnification chosen, from the customer's pictures.
        optics::CalibrationStore own(theApp.ProgramFolder);
        if (!calibrations_)
            (void)own.Load(); // an unreadable table is logged; none are shown
        settings::CalibrationContext context;
        context.store = calibrations_ ? calibrations_ : &own;
        if (!session.CameraId().empty())
            context.cameras = {session.CameraId()};
        context.cameraFixed = true;
        context.magnification = session.CurrentMagnification();
        context.pictureFolder = session.CustomerFolder();
        context.selectedPicture = session.SelectedPicture();
        CCalibrationDlg calibration(std::move(context), parent);
        calibration.exec();
        break;
    }
    }
}

} // namespace app
