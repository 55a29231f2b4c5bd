#include "settings/CalibrationDlg.h"

#include "shell/DialogKit.h"
#include "shell/Language.h"

namespace {

// As large as the settings window's pages.
constexpr int kWidth = 767, kHeight = 458;

} // namespace

CCalibrationDlg::CCalibrationDlg(settings::CalibrationContext context, QWidget* parent)
    : CSkinnedDialogFrame(parent) {
    SetUpRecordWindow(this, kWidth, kHeight);
    setWindowTitle(GetLangText("IDS_CALIB_TITLE"));
    page_ = new CSetup_CalibrationDlg(std::move(context), Client());
    page_->setGeometry(Client()->rect());
}
