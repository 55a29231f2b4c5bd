#pragma once
// The credits box (dialog 220): the program's pictures, its version and
// licence, and the keyboard's shortcuts (shell/Shortcuts.h, the same table
// the windows bind), with an OK button. Opened by holding the middle mouse
// button over the examination window, or by F1 there and on the start page.

#include <QDialog>

class QLabel;

class CCreditsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCreditsDlg(QWidget* parent = nullptr);

    QLabel* Version() const { return version_; }
    QLabel* Licence() const { return licence_; }
    // One label per shortcut row: its keys, and what they do.
    QLabel* ShortcutKeys(int row) const;
    QLabel* ShortcutText(int row) const;

private:
    QLabel* version_ = nullptr;
    QLabel* licence_ = nullptr;
};
