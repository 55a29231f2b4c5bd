#include "shell/TabOrder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace shell {

namespace {

constexpr const char* kOrderedProperty = "mirendoTabsInReadingOrder";

using Indexes = std::vector<size_t>;

// The widest gap between `items` along one axis (`low` and `high` of each
// rectangle on that axis): the items before it and those after it, and its
// width; no second part when nothing separates them.
struct Split {
    Indexes before, after;
    int gap = -1;
};

template <typename Low, typename High>
Split SplitAtWidestGap(const std::vector<QRect>& places, Indexes items, Low low, High high) {
    std::stable_sort(items.begin(), items.end(),
                     [&](size_t a, size_t b) { return low(places[a]) < low(places[b]); });
    Split split;
    size_t cut = 0;
    int reach = high(places[items.front()]);
    for (size_t n = 1; n < items.size(); ++n) {
        const QRect& r = places[items[n]];
        if (low(r) >= reach && low(r) - reach > split.gap) {
            split.gap = low(r) - reach;
            cut = n;
        }
        reach = std::max(reach, high(r));
    }
    if (split.gap < 0)
        return split;
    split.before.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(cut));
    split.after.assign(items.begin() + static_cast<std::ptrdiff_t>(cut), items.end());
    return split;
}

void Order(const std::vector<QRect>& places, Indexes items, Indexes& out) {
    if (items.size() <= 1) {
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    const auto top = [](const QRect& r) { return r.top(); };
    const auto bottom = [](const QRect& r) { return r.top() + r.height(); };
    const auto left = [](const QRect& r) { return r.left(); };
    const auto right = [](const QRect& r) { return r.left() + r.width(); };
    const Split bands = SplitAtWidestGap(places, items, top, bottom);
    const Split columns = SplitAtWidestGap(places, items, left, right);
    // The widest gap divides first: columns set apart by more than their
    // rows are read one after the other, rows set apart by more than their
    // columns one below the other.
    const Split& chosen = columns.gap > bands.gap ? columns : bands;
    if (chosen.gap >= 0) {
        Order(places, chosen.before, out);
        Order(places, chosen.after, out);
        return;
    }
    // Nothing separates them: by their centres.
    std::stable_sort(items.begin(), items.end(), [&](size_t a, size_t b) {
        const QPoint ca = places[a].center(), cb = places[b].center();
        return ca.y() != cb.y() ? ca.y() < cb.y() : ca.x() < cb.x();
    });
    out.insert(out.end(), items.begin(), items.end());
}

bool TakesTab(const QWidget* w, const QWidget* window) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isVisibleTo(window) && w->window() == window;
}

// Orders a window's tabs again once the events of the moment are handled:
// many controls shown at once give one new order.
class TabOrderKeeper : public QObject {
public:
    using QObject::QObject;

    void Schedule(QWidget* window) {
        if (window->property("mirendoTabOrderPending").toBool())
            return;
        window->setProperty("mirendoTabOrderPending", true);
        QMetaObject::invokeMethod(
            this,
            [w = QPointer<QWidget>(window)] {
                if (!w)
                    return;
                w->setProperty("mirendoTabOrderPending", false);
                OrderTabsByPlace(w);
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (window && window->property(kOrderedProperty).toBool()) {
            if (widget == window && event->type() == QEvent::Show)
                OrderTabsByPlace(window); // before the first key arrives
            else
                Schedule(window);
        }
        return false;
    }
};

} // namespace

std::vector<size_t> ReadingOrder(const std::vector<QRect>& places) {
    Indexes all(places.size());
    std::iota(all.begin(), all.end(), size_t{0});
    Indexes out;
    out.reserve(places.size());
    Order(places, all, out);
    return out;
}

std::vector<QWidget*> ControlsInReadingOrder(QWidget* window) {
    std::vector<QWidget*> controls;
    std::vector<QRect> places;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!TakesTab(w, window))
            continue;
        controls.push_back(w);
        places.push_back(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    }
    std::vector<QWidget*> ordered;
    for (size_t i : ReadingOrder(places))
        ordered.push_back(controls[i]);
    return ordered;
}

void OrderTabsByPlace(QWidget* window) {
    const std::vector<QWidget*> ordered = ControlsInReadingOrder(window);
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

void KeepTabsInReadingOrder(QWidget* window) {
    static TabOrderKeeper* keeper = [] {
        auto* k = new TabOrderKeeper(qApp);
        qApp->installEventFilter(k);
        return k;
    }();
    (void)keeper;
    window->setProperty(kOrderedProperty, true);
}

} // namespace shell
