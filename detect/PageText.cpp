#include "detect/PageText.h"

#include "shell/Fonts.h"
#include "shell/VelarixApp.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

namespace detect {

namespace {

constexpr int kLabelSlack = 2;     // pixels a label's text may use beyond its advance
constexpr int kLineEditMargin = 2; // what a line edit keeps inside its contents, each side

// The largest size from `font`'s down to the smallest at which `text` is at
// most `width` wide and the line at most `height` high.
QFont Fitted(QFont font, const QString& text, int width, int height) {
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    for (;; --size) {
        font.setPixelSize(size);
        const QFontMetrics fm(font);
        if (size <= kSmallestTextPixels ||
            (fm.horizontalAdvance(text) <= width && fm.height() <= height))
            return font;
    }
}

// The width a one-line field leaves its text: less its frame, the style
// sheet's padding, its text margins and its own inner margin, as the field
// lays the text out (plus the pixel the text's cursor takes at the end).
int FieldTextRoom(QLineEdit* field) {
    field->ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin - 1;
}

} // namespace

QFont PageTextFont() {
    return LanguageFont(theApp.LanguageIndex, theApp.LanguageIndex == 2 ? 15 : 14);
}

void FitLabelText(QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty())
        return;
    const int width = label->width() - kLabelSlack;
    const QFont font = Fitted(label->font(), text, width, label->height() + kLabelSlack);
    label->setFont(font);
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) > width) {
        label->setText(fm.elidedText(text, Qt::ElideRight, width));
        label->setToolTip(text);
    }
}

void FitTextBlock(QPlainTextEdit* field, const QFont& font) {
    // The room the text has: the field less its frame (with the style
    // sheet's padding, known once polished), the document's margin on each
    // side and a scroll bar, which the field shows as soon as a line is
    // short of room.
    field->ensurePolished();
    const int frame = field->frameWidth();
    const qreal margin = field->document()->documentMargin();
    const int scrollBar = field->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, field);
    const qreal width = field->width() - 2 * frame - 2 * margin - scrollBar;
    const qreal height = field->height() - 2 * frame - 2 * margin;
    QTextDocument probe;
    // A last line break (every list item ends in one) leaves an empty line
    // that needs no room.
    QString text = field->toPlainText();
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    probe.setPlainText(text);
    probe.setDocumentMargin(0);
    QFont fitted = font;
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    for (;; --size) {
        fitted.setPixelSize(size);
        probe.setDefaultFont(fitted);
        probe.setTextWidth(width);
        if (size <= kSmallestTextPixels || probe.size().height() <= height)
            break;
    }
    field->setFont(fitted);
}

void SetFontWithin(QWidget* control, const QFont& font) {
    control->setFont(font);
    for (QWidget* inner : control->findChildren<QWidget*>())
        inner->setFont(font);
}

void FitFieldText(QLineEdit* field, const QFont& font) {
    field->setFont(Fitted(font, field->text(), FieldTextRoom(field), field->height()));
    field->setCursorPosition(0);
}

} // namespace detect
