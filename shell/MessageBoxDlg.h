#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class CGdipButton;

// The confirmation box: a question with OK (answer 1) and Cancel
// (answer 2). Enter answers 1, Escape 2.
class CMessageBoxDLg : public QDialog {
    Q_OBJECT
public:
    explicit CMessageBoxDLg(const QString& text, QWidget* parent = nullptr);
    const QString& Text() const { return text_; }

    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // closing the box is Cancel

private:
    QString text_;
    QLabel* label_ = nullptr;
    CGdipButton* ok_ = nullptr;
    CGdipButton* cancel_ = nullptr;
};
