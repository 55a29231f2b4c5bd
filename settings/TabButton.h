#pragma once

#include <QAbstractButton>

// A tab of the settings window's strip: the tab skin (the lit one while
// selected) stretched over the button, its caption centred in white.
class TabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TabButton(QWidget* parent = nullptr);

    void SetSelected(bool selected);
    bool Selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};
