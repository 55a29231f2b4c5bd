#pragma once

#include <QDialog>
#include <QString>

class CGdipButton;

// A borderless light-blue strip with one red line of text that closes
// itself after a short while. A text too long for one line on the screen
// is written in as many lines as it needs (the strip grows, and stays a
// little longer for each line; a path breaks after its slashes); one that
// cannot be broken at all keeps one line, shortened in its middle. The tip after a save also offers
// to open the folder the file went to: a button at the strip's right end, and three times as long
// before it closes by itself.
class CTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipDlg(const QString& text, QWidget* parent = nullptr,
                     const QString& folderToOpen = QString());
    const QString& Text() const { return text_; }
    // The folder the button opens; empty for a plain tip.
    const QString& FolderToOpen() const { return folder_; }
    CGdipButton* OpenFolderButton() const { return openFolder_; }
    // How many lines the text is written in.
    int Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect TextRect() const;

    QString text_;
    QString folder_;
    CGdipButton* openFolder_ = nullptr;
    int lines_ = 1;
};
