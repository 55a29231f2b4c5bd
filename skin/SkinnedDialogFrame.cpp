#include "skin/SkinnedDialogFrame.h"

#include "resources/ResourceTable.h"
#include "skin/ColourMatrix.h"
#include "skin/FrameLayout.h"
#include "skin/SkinColours.h"
#include "skin/SkinFonts.h"
#include "skin/WindowFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

// The frame's own child: covers the window, shaped to the frame (its mask
// leaves the client area out), paints the pieces and handles the mouse on
// them.
class CSkinnedDialogFrame::FramePainter : public QWidget {
public:
    explicit FramePainter(CSkinnedDialogFrame* frame) : QWidget(frame), frame_(frame) {
        setObjectName("skinnedFrame");
        setMouseTracking(true);
    }

    void Relayout() {
        setGeometry(frame_->rect());
        pieces_ = skin::LayOutFrame(frame_->size());
        QRegion shape(rect());
        shape -= QRegion(pieces_.client);
        setMask(shape);
        picture_ = QPixmap();
        update();
    }

    const skin::FramePieces& Pieces() const { return pieces_; }
    bool CloseHovered() const { return closeHovered_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.size() != size() * devicePixelRatioF())
            MakePicture();
        QPainter p(this);
        p.drawPixmap(0, 0, picture_);
        p.drawPixmap(pieces_.closeBox.topLeft(), closeHovered_ ? closeHover_ : closeBox_);
        DrawTitle(p);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint at = event->position().toPoint();
        if (pieces_.closeBox.contains(at)) {
            closePressed_ = true;
            return;
        }
        if (at.y() >= pieces_.leftEnd.bottom() + 1)
            return; // the borders do not move the window
        // The window system moves the window where it can; where it will
        // not (an off-screen platform, say), the window follows the mouse.
        QWindow* handle = frame_->windowHandle();
        if (handle && handle->startSystemMove())
            return;
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frame_->pos();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        SetCloseHovered(pieces_.closeBox.contains(at));
        if (dragging_ && (event->buttons() & Qt::LeftButton))
            frame_->move(event->globalPosition().toPoint() - dragOffset_);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        dragging_ = false;
        const bool onClose = pieces_.closeBox.contains(event->position().toPoint());
        if (closePressed_ && onClose) {
            closePressed_ = false;
            // Closes this window only.
            frame_->close();
            return;
        }
        closePressed_ = false;
    }

    void leaveEvent(QEvent*) override { SetCloseHovered(false); }

private:
    // The title's writing is centred on the dark part of the band, above
    // its light bottom line, whatever the script: the faces of Chinese and
    // Korean keep much more room above and below their letters than Latin
    // ones, so a fixed baseline would put them on that line.
    void DrawTitle(QPainter& p) const {
        const QRect& room = pieces_.title;
        if (room.isEmpty())
            return;
        const QFontMetrics metrics(frame_->titleFont_);
        const QString text =
            metrics.elidedText(frame_->windowTitle(), Qt::ElideRight, room.width());
        if (text.isEmpty())
            return;
        const QRect ink = metrics.tightBoundingRect(text);
        const int baseline = skin::kFrameTitleMiddle - (ink.top() + ink.bottom()) / 2;
        p.save();
        p.setClipRect(QRect(room.left(), 0, room.width(), pieces_.band.height()));
        p.setFont(frame_->titleFont_);
        p.setPen(Qt::white);
        p.drawText(QPoint(room.left(), baseline), text);
        p.restore();
    }

    void SetCloseHovered(bool on) {
        if (closeHovered_ == on)
            return;
        closeHovered_ = on;
        update(pieces_.closeBox);
    }

    void MakePicture() {
        const qreal ratio = devicePixelRatioF();
        picture_ = QPixmap(size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter p(&picture_);
        const auto piece = [&](int id, const QRect& where) {
            if (where.isEmpty())
                return;
            const QPixmap art = ResourcePixmap(id, where.size() * ratio);
            if (art.isNull())
                p.fillRect(where, skin::kFrameCorner);
            else
                p.drawPixmap(where, art);
        };
        piece(kResFrameCaption, pieces_.band);
        piece(kResFrameCaptionEnd, pieces_.leftEnd);
        piece(kResFrameCaptionEnd, pieces_.rightEnd);
        piece(kResFrameLeft, pieces_.left);
        piece(kResFrameRight, pieces_.right);
        piece(kResFrameBottom, pieces_.bottom);
        // The two bottom corners belong to neither border.
        p.fillRect(pieces_.bottomLeftCorner, skin::kFrameCorner);
        p.fillRect(pieces_.bottomRightCorner, skin::kFrameCorner);
        p.end();

        const QSize box = pieces_.closeBox.size() * ratio;
        QImage close = ResourcePixmap(kResFrameCloseBox, box).toImage();
        closeBox_ = QPixmap::fromImage(close);
        // Under the mouse the close box is drawn again through the image
        // buttons' hover matrix.
        closeHover_ = QPixmap::fromImage(skin::WithHoverMatrix(close));
        closeBox_.setDevicePixelRatio(ratio);
        closeHover_.setDevicePixelRatio(ratio);
    }

    CSkinnedDialogFrame* frame_;
    skin::FramePieces pieces_;
    QPixmap picture_;
    QPixmap closeBox_, closeHover_;
    bool closeHovered_ = false;
    bool closePressed_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

CSkinnedDialogFrame::CSkinnedDialogFrame(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    titleFont_ = skin::FontForLanguage(skin::CurrentLanguage(), 16);
    client_ = new QWidget(this);
    client_->setObjectName("client");
    painter_ = new FramePainter(this);
    Relayout();
}

CSkinnedDialogFrame::~CSkinnedDialogFrame() = default;

void CSkinnedDialogFrame::SetClientSize(const QSize& size) {
    clientSize_ = size;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const skin::FittedWindow fit =
        skin::FitFramedWindow(skin::FramedWindowSize(size), AvailableArea().size(), scrollBar);
    if (fit.Scrolls() && !scroller_) {
        scroller_ = new QScrollArea(this);
        scroller_->setObjectName("clientScroller");
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setFocusPolicy(Qt::NoFocus);
        scroller_->setWidgetResizable(false);
        // The window's own background around and under the client.
        scroller_->setAutoFillBackground(false);
        scroller_->viewport()->setAutoFillBackground(false);
        scroller_->setWidget(client_);
    } else if (!fit.Scrolls() && scroller_) {
        scroller_->takeWidget();
        client_->setMinimumSize(0, 0);
        client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        client_->setParent(this);
        client_->show();
        delete scroller_;
        scroller_ = nullptr;
    }
    setFixedSize(fit.window);
    // A hidden window gets its resize event only when shown; the client
    // area has its size at once.
    Relayout();
}

void CSkinnedDialogFrame::Relayout() {
    if (scroller_) {
        scroller_->setGeometry(ClientRect());
        client_->setFixedSize(clientSize_);
    } else {
        client_->setGeometry(ClientRect());
    }
    painter_->Relayout();
    painter_->raise();
}

QRect CSkinnedDialogFrame::AvailableArea() const {
    const QWidget* around = parentWidget() ? parentWidget()->window() : this;
    const QScreen* on = around->screen();
    return on ? on->availableGeometry() : QRect();
}

void CSkinnedDialogFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QRect available = AvailableArea();
    if (available.isEmpty())
        return;
    const QPoint within =
        skin::PlaceWithin(frameGeometry().topLeft(), frameGeometry().size(), available);
    if (within != frameGeometry().topLeft())
        move(pos() + (within - frameGeometry().topLeft()));
}

QSize CSkinnedDialogFrame::ClientSize() const {
    return scroller_ ? client_->size() : ClientRect().size();
}

QRect CSkinnedDialogFrame::ClientRect() const {
    return skin::LayOutFrame(size()).client;
}

QRect CSkinnedDialogFrame::CaptionRect() const {
    return QRect(0, 0, width(), kFrameCaptionHeight);
}

QRect CSkinnedDialogFrame::CloseBoxRect() const {
    return skin::LayOutFrame(size()).closeBox;
}

void CSkinnedDialogFrame::SetTitleFont(const QFont& font) {
    titleFont_ = font;
    painter_->update();
}

bool CSkinnedDialogFrame::CloseBoxHovered() const {
    return painter_->CloseHovered();
}

void CSkinnedDialogFrame::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (painter_)
        Relayout();
}

void CSkinnedDialogFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && painter_)
        painter_->update();
    QDialog::changeEvent(event);
}
