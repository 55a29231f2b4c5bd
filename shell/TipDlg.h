#pragma once

#include <QDialog>
#include <QString>

// A borderless light-blue strip with one red line of text that closes
// itself after a short while.
class CTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipDlg(const QString& text, QWidget* parent = nullptr);
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text_;
};
