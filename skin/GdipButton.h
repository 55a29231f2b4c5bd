#pragma once
// The program's push button: a picture from the program's resources drawn
// over a copy of what lies behind the button, a brighter face under the
// mouse, a face shifted one pixel while pressed, a grey face for the marked
// state 2, a second picture for the "on" state of toggle buttons, and a
// white one-line caption in the language's font.
//
//   auto* snap = new CGdipButton(IDC_SNAP, this);
//   snap->SetPictures(kResSnapButton);
//   snap->SetCaption(GetLangText("IDS_SNAP"), theApp.LanguageIndex, 0.40, 24,
//                    CGdipButton::Align::Left);
//   connect(snap, &QAbstractButton::clicked, this, &CVelarixDlg::OnSnap);
//
// It is a QPushButton, so clicked(), pressed(), released(), click(),
// setEnabled() and the rest work as for any button; it never becomes a
// dialog's default button. Double clicks count as two presses. The caption
// is text() in font(): setText and setFont alone give a centred caption.
// Tab reaches it (a click does not take the focus); while the keyboard's
// focus is on it an amber ring inside its edge marks it, and Space or
// Enter presses it (not while it only holds the focus its window gave it
// on opening: a stray key presses nothing).
//
// Toggle buttons: an alternate picture is shown while the toggle state is
// on. The owner writes the state (SetToggleState), or, in toggle mode,
// each click flips it before clicked() is emitted, so a clicked() handler
// already reads the new state. toggled(bool) tells every change.
//
// Faces are made once per size, right after the first paint (when the
// window behind the button is laid out and drawn): from then on the
// button does not follow changes of what lies behind it (call RemakeFaces
// when it must). A button over a moving picture uses
// SetBackgroundCached(false) instead: its faces are then transparent where
// the picture is, and the live picture shows through.

#include <QImage>
#include <QPushButton>

class CGdipButton : public QPushButton {
    Q_OBJECT
public:
    // Where the caption sits in its rectangle (as numbers: 0 left,
    // 1 right, 2 centred).
    enum class Align { Left = 0, Right = 1, Centre = 2 };
    // The face a paint draws.
    enum class Face { None, Standard, Pressed, Hover, Grey, AltStandard, AltPressed, AltHover };

    explicit CGdipButton(QWidget* parent = nullptr);
    // Tags the button with its control id (property "controlId").
    CGdipButton(int controlId, QWidget* parent);

    int ControlId() const;

    // The standard picture by resource id; false when there is none (the
    // button then draws its caption only).
    bool LoadStandardPicture(int resourceId);
    // The picture of the toggle state "on"; false when there is none.
    bool LoadAlternatePicture(int resourceId);
    // Both at once (0: none), as the button tables give them.
    void SetPictures(int standardId, int alternateId = 0);
    bool HasStandardPicture() const { return standardId_ != 0; }
    bool HasAlternatePicture() const { return alternateId_ != 0; }

    // In toggle mode every click flips the toggle state. Only a button
    // with an alternate picture takes it; the state itself is kept.
    void SetToggleMode(bool on);
    bool ToggleMode() const { return toggleMode_; }
    bool ToggleState() const { return isChecked(); }
    void SetToggleState(bool on) { setChecked(on); }

    // State 2 shows the grey face (whatever the mouse does), as a disabled
    // button does; any other state the normal faces.
    void SetMarkedState(int state);
    int MarkedState() const { return markedState_; }

    // Caption in the language's face: `height` pixels (a fifth more for
    // English), starting at `offset` × the width from the left edge, in
    // the rest of the button; a caption too wide for that room is written
    // smaller until it fits (not below 9 pixels). A language outside 0..3 makes no font of
    // its own: the caption keeps the font the button inherits.
    void SetCaption(const QString& text, int languageIndex, double offset, int height, Align align);
    // Caption in a font the owner has made.
    void SetCaption(const QString& text, const QFont& font, double offset, Align align);
    double CaptionOffset() const { return captionOffset_; }
    Align CaptionAlignment() const { return captionAlign_; }
    // Whether SetCaption gave the button a font of its own.
    bool HasCaptionFont() const { return ownFont_; }

    // Whether the faces hold a copy of what lies behind the button (the
    // default) or are transparent around the picture.
    void SetBackgroundCached(bool cached);
    // Makes the faces again after the next paint (after the background
    // changed).
    void RemakeFaces();
    // Makes the faces now, from what the window shows behind the button
    // (the button does this by itself after its first paint).
    void PrepareFaces();
    bool FacesPrepared() const { return !faces_[0].isNull(); }

    // The face the next paint draws, for the state the button is in now
    // (None until the faces are made).
    Face CurrentFace() const;
    bool IsHovered() const { return hover_; }
    // Whether the amber focus mark is drawn: the button has the focus, and
    // the keyboard brought it there.
    bool ShowsFocusMark() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    QImage Background() const;
    const QImage& FaceImage(Face face) const;
    void DrawCaption(QPainter& p) const;
    void FitCaptionFont();
    void DrawFocusMark(QPainter& p) const;

    int standardId_ = 0;
    int alternateId_ = 0;
    QSize designSize_;
    bool facesTried_ = false; // made, or found impossible, for this size
    bool toggleMode_ = false;
    int markedState_ = 0;
    bool hover_ = false;
    bool backgroundCached_ = true;
    bool makingFaces_ = false;
    bool facesQueued_ = false;

    // Standard, pressed, hover, grey, then the alternate standard, pressed
    // and hover faces.
    QImage faces_[7];

    double captionOffset_ = 0.0;
    Align captionAlign_ = Align::Centre;
    bool ownFont_ = false;
    bool keyboardFocus_ = false;
    QFont captionFont_; // as asked for; font() is it, made smaller to fit
};
