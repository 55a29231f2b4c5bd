#include "skin/GdipButton.h"

#include "resources/ResourceTable.h"
#include "skin/ButtonFaces.h"
#include "skin/SkinColours.h"
#include "skin/SkinFonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Indexes into faces_. kStandard has to stay 0, because FacesPrepared looks at faces_[0].
enum FaceSlot { kStandard, kPressed, kHover, kGrey, kAltStandard, kAltPressed, kAltHover };

// The design size of a picture, or an empty size when it cannot be read.
QSize PictureSize(int resourceId) {
    const QString path = ResourcePath(resourceId);
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    return reader.canRead() ? reader.size() : QSize();
}

QImage PictureAt(int resourceId, const QSize& devicePixels, qreal ratio) {
    QImage picture = ResourcePixmap(resourceId, devicePixels).toImage();
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

CGdipButton::CGdipButton(QWidget* parent) : QPushButton(parent) {
    // The toggle state is Qt's checked state; nextCheckState decides
    // whether a click flips it.
    setCheckable(true);
    setAutoDefault(false);
    setDefault(false);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click: the focus mark shows only for
    // the keyboard, and a click leaves the focus where the operator was
    // typing.
    setFocusPolicy(Qt::TabFocus);
}

CGdipButton::CGdipButton(int controlId, QWidget* parent) : CGdipButton(parent) {
    setProperty("controlId", controlId);
}

int CGdipButton::ControlId() const {
    return property("controlId").toInt();
}

bool CGdipButton::LoadStandardPicture(int resourceId) {
    const QSize size = PictureSize(resourceId);
    // A picture that cannot be read clears the old one too; the empty design size sends sizeHint
    // back to the push button's own.
    standardId_ = size.isEmpty() ? 0 : resourceId;
    designSize_ = size;
    RemakeFaces();
    return standardId_ != 0;
}

bool CGdipButton::LoadAlternatePicture(int resourceId) {
    alternateId_ = PictureSize(resourceId).isEmpty() ? 0 : resourceId;
    // Without an alternate picture clicks must no longer flip the state; the checked state itself
    // is not touched.
    if (alternateId_ == 0)
        toggleMode_ = false;
    RemakeFaces();
    return alternateId_ != 0;
}

void CGdipButton::SetPictures(int standardId, int alternateId) {
    LoadStandardPicture(standardId);
    if (alternateId != 0) {
        LoadAlternatePicture(alternateId);
    } else {
        // No RemakeFaces here: LoadStandardPicture has just dropped all faces, the alternate ones
        // included.
        alternateId_ = 0;
        toggleMode_ = false;
    }
}

void CGdipButton::SetToggleMode(bool on) {
    toggleMode_ = on && HasAlternatePicture();
    update();
}

void CGdipButton::SetMarkedState(int state) {
    markedState_ = state;
    update();
}

// Indexes 0 to 3 go to the other overload with a sized font. Any other index drops only a font set
// through SetCaption; without one, a font given by plain setFont stays.
void CGdipButton::SetCaption(const QString& text, int languageIndex, double offset, int height,
                             Align align) {
    if (languageIndex >= 0 && languageIndex <= 3) {
        SetCaption(text, skin::SizedLanguageFont(languageIndex, height), offset, align);
        return;
    }
    // No font of its own: back to the font the button inherits.
    if (ownFont_)
        setFont(QFont());
    ownFont_ = false;
    captionOffset_ = offset;
    captionAlign_ = align;
    setText(text);
    update();
}

void CGdipButton::SetCaption(const QString& text, const QFont& font, double offset, Align align) {
    captionFont_ = font;
    ownFont_ = true;
    captionOffset_ = offset;
    captionAlign_ = align;
    setText(text);
    FitCaptionFont();
    update();
}

void CGdipButton::FitCaptionFont() {
    if (!ownFont_)
        return;
    // A caption wider than its room (a small screen's button, a long
    // translation) is written smaller until it fits, never below 9 pixels.
    constexpr int kRoomMargin = 16;
    constexpr int kSmallestPixels = 9;
    QFont fitted = captionFont_;
    const int room = width() - static_cast<int>(width() * captionOffset_) - kRoomMargin;
    int pixels = fitted.pixelSize();
    while (pixels > kSmallestPixels && !text().isEmpty() && width() > 0 &&
           QFontMetrics(fitted).horizontalAdvance(text()) > room) {
        fitted.setPixelSize(--pixels);
    }
    if (fitted != font())
        setFont(fitted);
}

void CGdipButton::SetBackgroundCached(bool cached) {
    backgroundCached_ = cached;
    RemakeFaces();
}

void CGdipButton::RemakeFaces() {
    for (QImage& face : faces_)
        face = QImage();
    // Lets the next paint queue PrepareFaces again; while it is true, no new attempt is queued.
    facesTried_ = false;
    update();
}

QSize CGdipButton::sizeHint() const {
    return designSize_.isEmpty() ? QPushButton::sizeHint() : designSize_;
}

QImage CGdipButton::Background() const {
    const qreal ratio = devicePixelRatioF();
    QImage behind(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    behind.setDevicePixelRatio(ratio);
    behind.fill(Qt::transparent);
    QWidget* top = window();
    // A button that is its own window has nothing behind it, so the backdrop stays transparent, as
    // it does with caching off.
    if (!backgroundCached_ || top == this)
        return behind;
    // Everything the window shows under the button, the button itself left
    // out (its paint does nothing while the faces are made).
    const QRect under(mapTo(top, QPoint(0, 0)), size());
    auto* self = const_cast<CGdipButton*>(this);
    // render() paints the window's children, this button among them; the flag makes paintEvent
    // return at once, or the picture would end up in its own backdrop.
    self->makingFaces_ = true;
    top->render(&behind, QPoint(), QRegion(under),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    self->makingFaces_ = false;
    return behind;
}

void CGdipButton::PrepareFaces() {
    // Set before the early returns, so that a missing picture or an empty size is not tried again
    // on each paint until RemakeFaces.
    facesTried_ = true;
    if (standardId_ == 0 || size().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    const QImage picture = PictureAt(standardId_, pixels, ratio);
    if (picture.isNull())
        return;
    const QImage behind = Background();
    skin::ButtonFaceSet set = skin::MakeButtonFaces(behind, picture);
    faces_[kStandard] = set.standard;
    faces_[kPressed] = set.pressed;
    faces_[kHover] = set.hover;
    faces_[kGrey] = set.grey;
    if (alternateId_ != 0) {
        // An unreadable alternate gives a null set, and CurrentFace then uses the standard faces.
        // Its grey face is not kept, since state 2 shows the same grey either way.
        skin::ButtonFaceSet alt =
            skin::MakeButtonFaces(behind, PictureAt(alternateId_, pixels, ratio));
        faces_[kAltStandard] = alt.standard;
        faces_[kAltPressed] = alt.pressed;
        faces_[kAltHover] = alt.hover;
    }
}

CGdipButton::Face CGdipButton::CurrentFace() const {
    if (!FacesPrepared())
        return Face::None;
    // The marked state, and a button that cannot be pressed now.
    if (markedState_ == 2 || !isEnabled())
        return Face::Grey;
    const bool alternate = ToggleState() && !faces_[kAltStandard].isNull();
    if (isDown())
        return alternate ? Face::AltPressed : Face::Pressed;
    if (hover_ && isEnabled())
        return alternate ? Face::AltHover : Face::Hover;
    return alternate ? Face::AltStandard : Face::Standard;
}

const QImage& CGdipButton::FaceImage(Face face) const {
    switch (face) {
    case Face::Pressed:
        return faces_[kPressed];
    case Face::Hover:
        return faces_[kHover];
    case Face::Grey:
        return faces_[kGrey];
    case Face::AltStandard:
        return faces_[kAltStandard];
    case Face::AltPressed:
        return faces_[kAltPressed];
    case Face::AltHover:
        return faces_[kAltHover];
    case Face::None:
    case Face::Standard:
        break;
    }
    return faces_[kStandard];
}

void CGdipButton::paintEvent(QPaintEvent*) {
    if (makingFaces_)
        return;
    QPainter p(this);
    const Face face = CurrentFace();
    if (face != Face::None) {
        p.drawImage(QPoint(0, 0), FaceImage(face));
    } else if (!facesTried_ && standardId_ != 0) {
        // The first paint: the window is now laid out and drawn, so the
        // faces can be made from it, but not from inside a paint. Until
        // then the picture is drawn over what lies behind, which is what
        // the standard face will show.
        if (!facesQueued_) {
            facesQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    facesQueued_ = false;
                    if (!facesTried_) {
                        PrepareFaces();
                        update();
                    }
                },
                Qt::QueuedConnection);
        }
        // A button turned on before its faces exist shows its "on" picture
        // from the start.
        const int shown = ToggleState() && alternateId_ != 0 ? alternateId_ : standardId_;
        const qreal ratio = devicePixelRatioF();
        QPixmap picture = ResourcePixmap(shown, size() * ratio);
        picture.setDevicePixelRatio(ratio);
        p.drawPixmap(0, 0, picture);
    }
    DrawCaption(p);
    if (ShowsFocusMark())
        DrawFocusMark(p);
}

void CGdipButton::DrawFocusMark(QPainter& p) const {
    // An amber ring inside the edge: it shows on the blue, green and grey
    // faces alike and on whatever lies around the button.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(skin::kFocusMarkColour, skin::kFocusMarkWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal inset = skin::kFocusMarkWidth / 2.0 + 1;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);
    p.restore();
}

void CGdipButton::DrawCaption(QPainter& p) const {
    if (text().isEmpty())
        return;
    // With a width of 200 and an offset of 0.40 the caption gets the 120 pixels from x = 80 on.
    const int left = static_cast<int>(width() * captionOffset_);
    const QRect area(left, 0, width() - left, height());
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    switch (captionAlign_) {
    case Align::Left:
        flags |= Qt::AlignLeft;
        break;
    case Align::Right:
        flags |= Qt::AlignRight;
        break;
    case Align::Centre:
        flags |= Qt::AlignHCenter;
        break;
    }
    p.setFont(font());
    p.setPen(Qt::white);
    p.drawText(area, flags, text());
}

namespace {
bool IsPressKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
}
} // namespace

bool CGdipButton::event(QEvent* event) {
    // Another key pressed on the button (Tab in a window where it is the
    // only control, say) shows that the keyboard is in use.
    if (event->type() == QEvent::KeyPress && !keyboardFocus_ &&
        !IsPressKey(*static_cast<QKeyEvent*>(event))) {
        keyboardFocus_ = true;
        update();
    }
    return QPushButton::event(event);
}

void CGdipButton::keyPressEvent(QKeyEvent* event) {
    // Enter and Space press the button the keyboard reached (its mark
    // shows); a button that only holds the focus its window gave it when it
    // opened is not pressed by a stray key.
    if (IsPressKey(*event) && event->modifiers() == Qt::NoModifier) {
        if (!keyboardFocus_) {
            event->ignore();
            return;
        }
        if (event->key() != Qt::Key_Space) {
            if (isEnabled())
                click();
            event->accept();
            return;
        }
    }
    QPushButton::keyPressEvent(event);
}

void CGdipButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !keyboardFocus_) {
        event->ignore();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

bool CGdipButton::ShowsFocusMark() const {
    return hasFocus() && keyboardFocus_;
}

void CGdipButton::focusInEvent(QFocusEvent* event) {
    // Marked when the keyboard brought the focus (Tab, Shift+Tab, a
    // shortcut), and again when its window comes back with it; not for the
    // focus a window gives its first control when it opens.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        keyboardFocus_ = true;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        keyboardFocus_ = false;
        break;
    }
    QPushButton::focusInEvent(event);
    update();
}

void CGdipButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    update();
}

void CGdipButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void CGdipButton::resizeEvent(QResizeEvent* event) {
    // Faces are made at the button's size, so vector pictures stay sharp.
    RemakeFaces();
    FitCaptionFont();
    QPushButton::resizeEvent(event);
}

void CGdipButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        RemakeFaces();
    if (event->type() == QEvent::EnabledChange)
        update();
    QPushButton::changeEvent(event);
}

void CGdipButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a press of its own: fast
    // clicks are all counted.
    mousePressEvent(event);
}

// QAbstractButton calls this on a click before it emits clicked(). Outside toggle mode the base
// call is skipped, so clicks leave the checked state alone; setChecked still works.
void CGdipButton::nextCheckState() {
    if (toggleMode_)
        QPushButton::nextCheckState();
}

bool CGdipButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
