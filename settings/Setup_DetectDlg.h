#pragma once

#include <QWidget>

// The knowledge base page of the settings window.
class CSetup_DetectDlg : public QWidget {
    Q_OBJECT
public:
    explicit CSetup_DetectDlg(QWidget* parent = nullptr);
};
