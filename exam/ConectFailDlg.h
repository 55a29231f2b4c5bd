#pragma once
// The connect-failure panel (ConnectFailPanel): a black panel in the live
// area with a picture and the text "no camera found", shown with the retry
// button when no network camera answers.

#include <QWidget>

class QLabel;

class CConectFailDlg : public QWidget {
    Q_OBJECT
public:
    explicit CConectFailDlg(QWidget* parent);

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    QLabel* Picture() const { return picture_; } // 1100
    QLabel* Text() const { return text_; }       // 1101

    // Re-reads the text in the current language.
    void ApplyTexts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();

    QLabel* picture_;
    QLabel* text_;
};
