#include "skin/SkinVerticleScrollbar.h"

#include "skin/ScrollbarGeometry.h"
#include "skin/SkinColours.h"

#include <QMouseEvent>
#include <QPainter>

using skin::PageDirection;
using skin::ScrollbarPart;

CSkinVerticleScrollbar::CSkinVerticleScrollbar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), delay_(this), repeat_(this) {
    setObjectName("skinVerticleScrollbar");
    setContextMenuPolicy(Qt::NoContextMenu);
    delay_.setObjectName("arrowDelay");
    delay_.setSingleShot(true);
    delay_.setInterval(kArrowDelayMs);
    repeat_.setObjectName("arrowRepeat");
    repeat_.setInterval(kArrowRepeatMs);
    connect(&delay_, &QTimer::timeout, this, [this] {
        ScrollHeldArrow();
        repeat_.start();
    });
    connect(&repeat_, &QTimer::timeout, this, &CSkinVerticleScrollbar::ScrollHeldArrow);
}

QSize CSkinVerticleScrollbar::sizeHint() const {
    return {skin::kScrollBarWidth, 2 * skin::kScrollArrowHeight + skin::kScrollThumbHeight};
}

QSize CSkinVerticleScrollbar::minimumSizeHint() const {
    return sizeHint();
}

void CSkinVerticleScrollbar::UpdateThumb() {
    if (dragging_)
        return;
    const int top = skin::ThumbTopFor(height(), value() - minimum(), maximum() - minimum());
    if (top != thumbTop_) {
        thumbTop_ = top;
        update();
    }
}

void CSkinVerticleScrollbar::sliderChange(SliderChange change) {
    QScrollBar::sliderChange(change);
    UpdateThumb();
    update();
}

void CSkinVerticleScrollbar::resizeEvent(QResizeEvent* event) {
    QScrollBar::resizeEvent(event);
    UpdateThumb();
}

void CSkinVerticleScrollbar::ScrollHeldArrow() {
    if (upHeld_)
        triggerAction(SliderSingleStepSub);
    else if (downHeld_)
        triggerAction(SliderSingleStepAdd);
    else
        StopArrowTimers();
}

void CSkinVerticleScrollbar::StopArrowTimers() {
    delay_.stop();
    repeat_.stop();
}

void CSkinVerticleScrollbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const int y = event->position().toPoint().y();
    pressedInTrack_ = false;
    switch (skin::PartAt(height(), y, thumbTop_, HasThumb())) {
    case ScrollbarPart::Thumb:
        dragging_ = true;
        break;
    case ScrollbarPart::UpArrow:
        upHeld_ = true;
        delay_.start();
        break;
    case ScrollbarPart::DownArrow:
        downHeld_ = true;
        delay_.start();
        break;
    case ScrollbarPart::Track:
        pressedInTrack_ = true;
        break;
    }
    update();
}

void CSkinVerticleScrollbar::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CSkinVerticleScrollbar::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!dragging_)
        return;
    const int y = event->position().toPoint().y();
    const int limit = maximum() - minimum();
    // Moving the thumb moves the list; the thumb itself follows the cursor
    // but never leaves the bar.
    setValue(minimum() + skin::DragPosition(height(), y, limit));
    thumbTop_ = skin::ClampThumbTop(height(), skin::DraggedThumbTop(y));
    update();
}

void CSkinVerticleScrollbar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const int y = event->position().toPoint().y();
    const bool wasDragging = dragging_;
    dragging_ = false;
    StopArrowTimers();
    UpdateThumb();
    // An arrow scrolls one line more when the press ends on its box; a
    // press that started on an arrow or the thumb never pages.
    if (upHeld_ && y >= 0 && y < skin::kScrollArrowHeight) {
        triggerAction(SliderSingleStepSub);
    } else if (downHeld_ && y >= height() - skin::kScrollArrowHeight && y < height()) {
        triggerAction(SliderSingleStepAdd);
    } else if (pressedInTrack_ && !wasDragging) {
        switch (skin::PageFor(y, thumbTop_)) {
        case PageDirection::Down:
            triggerAction(SliderPageStepAdd);
            break;
        case PageDirection::Up:
            triggerAction(SliderPageStepSub);
            break;
        case PageDirection::None:
            break;
        }
    }
    upHeld_ = downHeld_ = pressedInTrack_ = false;
    update();
}

void CSkinVerticleScrollbar::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
}

void CSkinVerticleScrollbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const int box = skin::kScrollArrowHeight;
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, w, box), skin::kSkinGreen);
    p.fillRect(QRect(0, h - box, w, box), skin::kSkinGreen);
    // The arrows: a triangle of one-pixel lines, five rows in the 12-pixel
    // bar, centred in the box, a pixel clear of the bar's edges.
    p.setPen(skin::kArrowGrey);
    const int centre = (w - 1) / 2;
    const int rows = std::clamp((w - 2) / 2, 1, 5);
    const int upApex = box / 2 - rows / 2;
    const int downApex = h - box + box / 2 + rows / 2 - 1;
    for (int i = 0; i < rows; ++i) {
        p.drawLine(centre - i, upApex + i, centre + i + (w % 2 == 0 ? 1 : 0), upApex + i);
        p.drawLine(centre - i, downApex - i, centre + i + (w % 2 == 0 ? 1 : 0), downApex - i);
    }
    if (HasThumb())
        p.fillRect(QRect(0, thumbTop_ + 1, w, skin::kScrollThumbHeight - 1), skin::kSkinGreen);
}
