#include "tests/support/KeyboardWalk.h"

#include "shell/TabOrder.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace {

std::string NameOf(const QWidget* w) {
    const QString name = w->objectName();
    return (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name)
        .toStdString();
}

QImage Looks(QWidget* w) {
    QApplication::processEvents();
    return w->grab().toImage();
}

// False when the window did not become active (keys would go elsewhere).
bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 1000);
}

// What Tab stops at: a disabled control is passed over, and a group of
// radio buttons (one choice, in one parent) is one stop, at its first
// button; the arrow keys move within the group.
std::vector<QWidget*> TabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    std::vector<const QWidget*> radioGroups; // their parents
    for (QWidget* w : shell::ControlsInReadingOrder(window)) {
        if (!w->isEnabled())
            continue;
        if (const auto* radio = qobject_cast<const QRadioButton*>(w);
            radio && radio->autoExclusive()) {
            const QWidget* group = radio->parentWidget();
            if (std::find(radioGroups.begin(), radioGroups.end(), group) != radioGroups.end())
                continue;
            radioGroups.push_back(group);
        }
        stops.push_back(w);
    }
    return stops;
}

} // namespace

std::vector<QWidget*> TabWalk(QWidget* window, int limit) {
    std::vector<QWidget*> walk;
    const std::vector<QWidget*> order = TabStops(window);
    if (order.empty())
        return walk;
    if (!Activate(window))
        return walk; // empty: no walk to compare
    order.front()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int i = 0; i < limit; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now)
            break;
        // Tab moves through a date's day, month and year before it leaves.
        if (now == from && qobject_cast<QDateTimeEdit*>(now))
            continue;
        walk.push_back(now);
        if (now == order.front())
            break;
    }
    return walk;
}

std::vector<std::string> KeyboardProblems(QWidget* window) {
    std::vector<std::string> problems;
    const std::vector<QWidget*> order = TabStops(window);
    if (order.empty())
        return problems;
    const std::vector<QWidget*> walk = TabWalk(window, static_cast<int>(order.size()) * 2 + 2);
    // The walk goes round from the second control back to the first.
    std::vector<QWidget*> expected(order.begin() + 1, order.end());
    expected.push_back(order.front());
    if (walk != expected) {
        std::string seen, wanted;
        for (QWidget* w : walk)
            seen += " " + NameOf(w);
        for (QWidget* w : expected)
            wanted += " " + NameOf(w);
        problems.push_back("Tab goes" + seen + " instead of" + wanted);
    }
    // Each control looks different while the keyboard's focus is on it.
    if (!Activate(window)) {
        problems.push_back(NameOf(window) + " did not become the active window");
        return problems;
    }
    for (QWidget* w : order) {
        w->setFocus(Qt::TabFocusReason);
        const QImage focused = Looks(w);
        window->setFocus(Qt::OtherFocusReason);
        w->clearFocus();
        const QImage unfocused = Looks(w);
        if (focused == unfocused)
            problems.push_back(NameOf(w) + " shows no focus mark");
    }
    return problems;
}
