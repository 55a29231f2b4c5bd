#include "settings/Setup_DetectDlg.h"

#include "settings/SettingsPage.h"

CSetup_DetectDlg::CSetup_DetectDlg(QWidget* parent) : QWidget(parent) {
    SetUpSettingsPage(this);
}
