#pragma once
// The lists' vertical scrollbar: white, 12 pixels wide, a green arrow box
// at either end and a green thumb while the list can scroll.
//
//   list->setVerticalScrollBar(new CSkinVerticleScrollbar);  // CMyListCtrl does this
//
// It is the list's own QScrollBar, so the wheel and the keys move it as
// before. Its mouse: a press on the thumb drags it (the list follows the
// cursor); holding an arrow scrolls one line after 150 ms and then one
// line every 50 ms, and releasing it on its box scrolls one line more; a
// click in the track above or below the thumb scrolls one page.

#include <QScrollBar>
#include <QTimer>

class CSkinVerticleScrollbar : public QScrollBar {
    Q_OBJECT
public:
    explicit CSkinVerticleScrollbar(QWidget* parent = nullptr);

    static constexpr int kArrowDelayMs = 150;
    static constexpr int kArrowRepeatMs = 50;

    // Where the thumb's box starts (its top edge is one pixel lower).
    int ThumbTop() const { return thumbTop_; }
    // Whether the list can scroll: without that there is no thumb.
    bool HasThumb() const { return maximum() > minimum(); }
    bool Dragging() const { return dragging_; }
    bool UpArrowHeld() const { return upHeld_; }
    bool DownArrowHeld() const { return downHeld_; }
    bool ArrowTimersActive() const { return delay_.isActive() || repeat_.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void UpdateThumb();
    void ScrollHeldArrow();
    void StopArrowTimers();

    int thumbTop_ = 20;
    bool upHeld_ = false;
    bool downHeld_ = false;
    bool dragging_ = false;
    bool pressedInTrack_ = false;
    QTimer delay_;  // the first 150 ms of an arrow held
    QTimer repeat_; // then one line every 50 ms
};
