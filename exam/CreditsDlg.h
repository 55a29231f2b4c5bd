#pragma once
// The credits box (dialog 220): two pictures and an OK button, opened by
// holding the middle mouse button over the examination window.

#include <QDialog>

class CCreditsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCreditsDlg(QWidget* parent = nullptr);
};
