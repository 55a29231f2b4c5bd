/*
 * Paints one tab from a skin chosen by its selected state, with a flat colour in its place when
 * the skin cannot be loaded.
 */
#include "settings/TabButton.h"

#include "resources/ResourceTable.h"

#include <QPainter>

TabButton::TabButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// Changes only this button; whoever switches tabs must also clear the one selected before.
void TabButton::SetSelected(bool selected) {
    selected_ = selected;
    update();
}

void TabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap skin = ResourcePixmap(selected_ ? kResTabSelectedSkin : kResTabSkin, size());
    if (!skin.isNull())
        p.drawPixmap(0, 0, skin);
    else
        p.fillRect(rect(), selected_ ? QColor(42, 134, 208) : QColor(28, 74, 118));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
