#pragma once
// The connect-failure panel (ConnectFailPanel): a black panel in the live
// area with a picture, the text "no camera found" and which cameras were
// looked for where, shown with the retry button when no camera answers.

#include "exam/CameraSet.h"

#include <QWidget>
#include <vector>

class QLabel;

class CConectFailDlg : public QWidget {
    Q_OBJECT
public:
    explicit CConectFailDlg(QWidget* parent);

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    QLabel* Picture() const { return picture_; } // 1100
    QLabel* Text() const { return text_; }       // 1101
    QLabel* Tried() const { return tried_; }     // the cameras looked for

    // Names the cameras looked for ("Tried: Wi-Fi camera at 127.0.0.1 ·
    // HTTP camera at ..."), in the current language from now on.
    void ShowTried(std::vector<exam::TriedCamera> tried);
    // The text of those names in the current language.
    static QString TriedText(const std::vector<exam::TriedCamera>& tried);

    // Re-reads the texts in the current language.
    void ApplyTexts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();

    QLabel* picture_;
    QLabel* text_;
    QLabel* tried_;
    std::vector<exam::TriedCamera> triedCameras_;
};
