#include "exam/ExamButton.h"

#include "resources/ResourceTable.h"

#include <QPainter>
#include <QPainterPath>

CExamButton::CExamButton(int controlId, QWidget* parent)
    : QAbstractButton(parent), controlId_(controlId) {
    setObjectName(QStringLiteral("button%1").arg(controlId));
    setProperty("controlId", controlId);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void CExamButton::SetPictures(int standardId, int alternateId) {
    standardId_ = standardId;
    alternateId_ = alternateId;
    standard_ = QPixmap();
    alternate_ = QPixmap();
    update();
}

void CExamButton::SetCaption(const QString& text, const QFont& font, double offset, Align align) {
    setText(text);
    setFont(font);
    captionOffset_ = offset;
    captionAlign_ = align;
    update();
}

void CExamButton::SetToggleState(bool on) {
    if (toggleState_ == on)
        return;
    toggleState_ = on;
    update();
}

void CExamButton::resizeEvent(QResizeEvent* event) {
    // Faces are drawn at the button's size, so vector artwork stays sharp.
    standard_ = QPixmap();
    alternate_ = QPixmap();
    QAbstractButton::resizeEvent(event);
}

void CExamButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CExamButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

const QPixmap& CExamButton::Face() {
    const bool useAlternate = toggleState_ && alternateId_ != 0;
    QPixmap& face = useAlternate ? alternate_ : standard_;
    if (face.isNull() && !size().isEmpty())
        face = ResourcePixmap(useAlternate ? alternateId_ : standardId_, size());
    return face;
}

void CExamButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    const QPixmap& face = Face();
    if (!face.isNull()) {
        p.drawPixmap(shift, face);
    } else if (standardId_ != 0) {
        // Artwork missing: a plain rounded face in the window's colours.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, toggleState_ ? QColor(70, 170, 240) : QColor(40, 110, 180));
        g.setColorAt(1, toggleState_ ? QColor(30, 110, 190) : QColor(16, 60, 112));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect().adjusted(1, 1, -1, -1)).translated(shift), 8, 8);
        p.fillPath(path, g);
        p.setPen(QColor(140, 210, 255, 160));
        p.drawPath(path);
    }
    if (hover_ && isEnabled() && !face.isNull()) {
        // A slightly brighter face under the mouse, only where the picture is.
        QPixmap lit = face;
        QPainter lp(&lit);
        lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        lp.fillRect(lit.rect(), QColor(255, 255, 255, 22));
        lp.end();
        p.drawPixmap(shift, lit);
    }
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(Qt::white);
        QRect textRect = rect().translated(shift);
        textRect.setLeft(textRect.left() + static_cast<int>(width() * captionOffset_));
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine |
                          (captionAlign_ == Align::Left ? Qt::AlignLeft : Qt::AlignHCenter);
        p.drawText(textRect, flags, text());
    }
}
