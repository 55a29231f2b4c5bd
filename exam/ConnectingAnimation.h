#pragma once
// The connecting animation (control 1013): a GIF that plays only while it
// is shown. A hidden QMovie would go on decoding frames all the time the
// live picture is up, for nobody to see.

#include <QLabel>

class QMovie;

class CConnectingAnimation : public QLabel {
    Q_OBJECT
public:
    // `gifPath` may name a missing resource: the animation then stays empty.
    CConnectingAnimation(const QString& gifPath, QWidget* parent);

    bool Playing() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMovie* movie_ = nullptr;
};
