/*
 * Paints a list header whose sections are filled boxes and whose free room at the right is a
 * gradient. paintEvent replaces the base painting: it walks the sections that are not hidden,
 * hands each to paintSection and then fills what is left. Font changes go through ApplyFont, since
 * they alter the header's height as well as its look.
 */
#include "skin/HeaderCtrlCl.h"

#include "skin/SkinColours.h"
#include "skin/SkinFonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CHeaderCtrlCl::CHeaderCtrlCl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName("headerCtrlCl");
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSortIndicatorShown(false);
    // Columns are as wide as they are told, narrow ones too.
    setMinimumSectionSize(1);
    // ApplyFont picks the font by language_, so the language has to be set first.
    language_ = skin::CurrentLanguage();
    ApplyFont();
}

void CHeaderCtrlCl::SetGradient(const QColor& start, int step) {
    gradientStart_ = start;
    gradientStep_ = step;
    viewport()->update();
}

void CHeaderCtrlCl::SetHeightFactor(double factor) {
    heightFactor_ = factor;
    updateGeometry();
}

void CHeaderCtrlCl::SetTextSize(int height, int width) {
    textHeight_ = height;
    textWidth_ = width;
    ApplyFont();
}

void CHeaderCtrlCl::SetLanguage(int languageIndex) {
    language_ = languageIndex;
    ApplyFont();
}

void CHeaderCtrlCl::ApplyFont() {
    // Language 2 asks for twice the width; 0 stays 0, so the face then keeps its own width.
    const int width = language_ == 2 ? textWidth_ * 2 : textWidth_;
    setFont(skin::SizedLanguageFont(language_, textHeight_, width));
    updateGeometry();
    viewport()->update();
}

void CHeaderCtrlCl::SetTextColour(const QColor& colour) {
    textColour_ = colour;
    viewport()->update();
}

void CHeaderCtrlCl::SetAlignmentText(const QString& alignments) {
    alignments_ = alignments;
    viewport()->update();
}

void CHeaderCtrlCl::AppendColumnAlignment(QChar alignment) {
    alignments_.append(alignment);
}

Qt::Alignment CHeaderCtrlCl::ColumnAlignment(int column) const {
    // Columns are logical indexes into the text. One past its end, or with a character other than
    // 0 or 2, is centred.
    const QChar c = column >= 0 && column < alignments_.size() ? alignments_[column] : QChar('1');
    if (c == QLatin1Char('0'))
        return Qt::AlignLeft;
    if (c == QLatin1Char('2'))
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}

QColor CHeaderCtrlCl::GradientRow(int y) const {
    // From 166 with step 8, row 10 gives 86; row 21 would give -2 and is held at 0.
    const auto channel = [&](int start) { return std::max(0, start - y * gradientStep_); };
    return QColor(channel(gradientStart_.red()), channel(gradientStart_.green()),
                  channel(gradientStart_.blue()));
}

QSize CHeaderCtrlCl::sizeHint() const {
    QSize standard = QHeaderView::sizeHint();
    // The fraction is cut off: a standard height of 25 times 1.1 is 27.5 and gives 27.
    standard.setHeight(static_cast<int>(standard.height() * heightFactor_));
    return standard;
}

void CHeaderCtrlCl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // paintEvent uses one painter for all sections and the gradient, so the font and pen set here
    // must not leak out.
    painter->save();
    painter->fillRect(rect, skin::kSkinGreen);
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                : QString();
    const Qt::Alignment align = ColumnAlignment(logicalIndex);
    // Left and right titles keep 3 pixels from the edge.
    QRect text = rect;
    if (align == Qt::AlignLeft)
        text.setLeft(rect.left() + 3);
    else if (align == Qt::AlignRight)
        text.setRight(rect.right() - 3);
    painter->setFont(font());
    painter->setPen(textColour_);
    painter->drawText(text, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, title);
    painter->restore();
}

void CHeaderCtrlCl::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    int right = 0;
    for (int i = 0; i < count(); ++i) {
        const int logical = logicalIndex(i);
        if (isSectionHidden(logical))
            continue;
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical),
                            viewport()->height());
        paintSection(&p, section, logical);
        // QRect::right() is the last pixel inside: a section at 0 that is 50 wide ends at 49, so
        // the free room starts at 50.
        right = std::max(right, section.right() + 1);
    }
    // The room after the last column, one pixel row at a time.
    if (right < viewport()->width())
        for (int y = 0; y < viewport()->height(); ++y)
            p.fillRect(QRect(right, y, viewport()->width() - right, 1), GradientRow(y));
}

// Nothing the mouse does on the header changes it: no resizing by the
// section edges, no moving, no sorting.
void CHeaderCtrlCl::mousePressEvent(QMouseEvent* event) {
    // Accepting without calling the base class ends the press here, so it does not go on to the
    // parent widget either.
    event->accept();
}

void CHeaderCtrlCl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void CHeaderCtrlCl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void CHeaderCtrlCl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
