#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The report settings page of the settings window: the organization name
// printed in the header of every report page.
class CSetup_ReportDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_NAME_LABEL = 1224,
        IDC_NAME = 1218,
        IDC_SAVE = 1207,
    };

    explicit CSetup_ReportDlg(QWidget* parent = nullptr);

    void OnSave();

    QLineEdit* NameEdit() const { return name_; }
    QPushButton* SaveButton() const { return save_; }

private:
    QLabel* label_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* save_ = nullptr;
};
