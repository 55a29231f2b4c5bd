#pragma once
// A push button painted with the program's artwork: a picture stretched
// over the whole button (a second picture while the toggle state is on), a
// brighter face under the mouse, a face shifted by one pixel while pressed,
// and a white one-line caption. The toggle state is set by the owner only.

#include <QAbstractButton>
#include <QPixmap>

class CExamButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Align { Left, Centre };

    CExamButton(int controlId, QWidget* parent);

    int ControlId() const { return controlId_; }

    // Resource ids of the standard and the toggle-on picture (0: none).
    void SetPictures(int standardId, int alternateId = 0);
    // The caption starts at `offset` (a fraction of the width) and is
    // aligned within the rest of the button.
    void SetCaption(const QString& text, const QFont& font, double offset, Align align);

    bool ToggleState() const { return toggleState_; }
    void SetToggleState(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QPixmap& Face();

    int controlId_;
    int standardId_ = 0;
    int alternateId_ = 0;
    QPixmap standard_, alternate_; // made at the button's size
    double captionOffset_ = 0.0;
    Align captionAlign_ = Align::Centre;
    bool toggleState_ = false;
    bool hover_ = false;
};
