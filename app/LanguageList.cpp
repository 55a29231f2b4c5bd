#include "app/LanguageList.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kArrowButtonWidth = 28;
constexpr int kArrowHalfWidth = 5;
const QColor kArrowColour(170, 215, 255);
} // namespace

CLanguageList::CLanguageList(QWidget* parent) : QComboBox(parent) {
    setView(new QListView(this));
    // The style draws the box and the button; the chevron is painted below
    // so that it looks the same under every style.
    setStyleSheet(
        QStringLiteral(
            "QComboBox { background: rgba(8, 30, 56, 200); color: rgb(226, 240, 255);"
            " border: 1px solid rgba(120, 190, 245, 170); border-radius: 6px;"
            " padding: 2px %1px 2px 10px; }"
            "QComboBox:hover { border-color: rgb(143, 201, 242); }"
            "QComboBox:focus { border-color: rgb(255, 196, 36); }"
            "QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: top right;"
            " width: %1px; border-left: 1px solid rgba(120, 190, 245, 110); }"
            "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
            "QComboBox QAbstractItemView { background: rgb(12, 38, 68); color: rgb(226, 240, 255);"
            " border: 1px solid rgba(120, 190, 245, 170); outline: 0;"
            " selection-background-color: rgb(40, 110, 175); selection-color: white; }")
            .arg(kArrowButtonWidth));
}

QRect CLanguageList::ArrowButtonRect() const {
    return QRect(width() - kArrowButtonWidth, 0, kArrowButtonWidth, height());
}

void CLanguageList::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(ArrowButtonRect()).center();
    QPainterPath chevron;
    chevron.moveTo(centre.x() - kArrowHalfWidth, centre.y() - kArrowHalfWidth / 2.0);
    chevron.lineTo(centre.x(), centre.y() + kArrowHalfWidth / 2.0);
    chevron.lineTo(centre.x() + kArrowHalfWidth, centre.y() - kArrowHalfWidth / 2.0);
    QPen pen(isEnabled() ? kArrowColour : kArrowColour.darker(160), 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(chevron);
}
