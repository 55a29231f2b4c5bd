/*
 * Measures the text of a parent's direct children against their real size and compares their
 * rectangles with each other and with the parent. Problems collects the children, asks
 * NeededForText what each one needs, and then runs the overlap and outside checks on the same
 * list. Findings come back as readable strings, so an empty vector means a good layout. Sizes are
 * read as they are at the call, so the layout must be settled before.
 */
#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace {

// The margin a line edit keeps inside its contents on either side.
constexpr int kLineEditInnerMargin = 2;

std::string NameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                     : w->objectName().toStdString();
}

// Width and height the control needs for its text; empty for controls
// without one.
QSize NeededForText(QWidget* w, QString* text) {
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        *text = label->text();
        // A label with a picture is not measured, nor is one without text; the empty size makes
        // the caller skip the fit checks.
        if (text->isEmpty() || !label->pixmap().isNull())
            return {};
        if (label->wordWrap()) {
            // The height of 10000 leaves room for the lines to wrap at the label's width. The
            // bounds come out wider than the label when a single word is too long to wrap.
            const QRect bounds = fm.boundingRect(QRect(0, 0, w->width(), 10000),
                                                 Qt::TextWordWrap | label->alignment(), *text);
            return {bounds.width(), bounds.height()};
        }
        return {fm.horizontalAdvance(*text) + 2, fm.height()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        *text = button->text();
        return text->isEmpty() ? QSize() : QSize(fm.horizontalAdvance(*text) + 16, fm.height());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        *text = edit->text();
        if (text->isEmpty())
            return {};
        // What the frame, the style's padding and the edit's own margins
        // leave of the width, measured as the edit measures it.
        QStyleOptionFrame option;
        option.initFrom(edit);
        // The style computes the contents from this rectangle and line width, so both must be set
        // before subElementRect is asked.
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        const QRect contents =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // Adds up the width that text cannot use. An edit 100 wide with contents of 94 and no text
        // margins loses 6 + 4 = 10, so a text of 80 needs 80 + 1 + 10 = 91.
        const int lost = edit->width() - contents.width() + margins.left() + margins.right() +
                         2 * kLineEditInnerMargin;
        return QSize(fm.horizontalAdvance(*text) + 1 + lost, fm.height());
    }
    return {};
}

std::vector<std::string> Problems(QWidget* parent, bool framesHoldControls) {
    std::vector<std::string> problems;
    QList<QWidget*> controls;
    // isHidden is true for a child hidden explicitly, not for one whose parent is yet to be shown,
    // so a page can be checked before it appears.
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && !w->isWindow())
            controls << w;
    for (QWidget* w : controls) {
        QString text;
        const QSize needed = NeededForText(w, &text);
        // Comes before the empty-size test, because this check depends on the text and not on a
        // measured size.
        if (text.contains("Not found"))
            problems.push_back(NameOf(w) + " shows 'Not found'");
        if (needed.isEmpty())
            continue;
        if (needed.width() > w->width())
            problems.push_back(NameOf(w) + " cuts '" + text.toStdString() + "' (" +
                               std::to_string(needed.width()) + " > " + std::to_string(w->width()) +
                               ")");
        // Two pixels of height are tolerated: a font height of 17 passes in a control 15 high, 18
        // is reported.
        if (needed.height() > w->height() + 2)
            problems.push_back(NameOf(w) + " is too low for '" + text.toStdString() + "' (" +
                               std::to_string(needed.height()) + " > " +
                               std::to_string(w->height()) + ")");
    }
    // Starting j after i reports a pair once and keeps a control from being compared with itself.
    // Rectangles that merely touch share no pixel and do not intersect.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (const QRect a = controls[i]->geometry(), b = controls[j]->geometry();
                a.intersects(b) && !(framesHoldControls && (a.contains(b) || b.contains(a))))
                problems.push_back(NameOf(controls[i]) + " overlaps " + NameOf(controls[j]));
    // Geometry is given in the parent's coordinates, so it compares directly with the parent's
    // rect, which starts at 0, 0.
    for (QWidget* w : controls)
        if (!parent->rect().contains(w->geometry()))
            problems.push_back(NameOf(w) + " lies outside " + NameOf(parent));
    return problems;
}

} // namespace

std::vector<std::string> ControlLayoutProblems(QWidget* parent) {
    return Problems(parent, false);
}

std::vector<std::string> ControlLayoutProblemsInFrames(QWidget* parent) {
    return Problems(parent, true);
}
