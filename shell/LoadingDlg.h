#pragma once

#include <QDialog>

class CPictureEx;

// A small animated picture that ends itself after 1.5 seconds.
class CLoadingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLoadingDlg(QWidget* parent = nullptr);
    static constexpr int kDurationMs = 1500;
    static constexpr int kSide = 144;

    bool IsAnimating() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CPictureEx* picture_ = nullptr;
};
