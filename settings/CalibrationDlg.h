#pragma once
// The calibration window: the calibration page (CSetup_CalibrationDlg) in
// a window of its own, which the examination window opens for the camera
// in use, its magnification and its selected picture.

#include "settings/Setup_CalibrationDlg.h"
#include "skin/SkinnedDialogFrame.h"

class CCalibrationDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    explicit CCalibrationDlg(settings::CalibrationContext context, QWidget* parent = nullptr);

    CSetup_CalibrationDlg* Page() const { return page_; }

private:
    CSetup_CalibrationDlg* page_ = nullptr;
};
