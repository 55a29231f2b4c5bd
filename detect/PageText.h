#pragma once
// Fitting texts into the fixed places of a report page: a page keeps its
// layout in every language, so a text that would be cut is set smaller,
// and only when even the smallest size is too wide is it shortened with
// "…" (the whole text then shows as its tool tip).

#include <QFont>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace detect {

// The font of the longer texts on a page (conclusions, causes, advice,
// products, organization, date): smaller than the label font, so the
// texts of the knowledge base fit their fields.
QFont PageTextFont();

// The smallest pixel size a fitted text is set in.
inline constexpr int kSmallestTextPixels = 11;

// Sets the label's font smaller, step by step, until its text fits its
// width and height; then shortens it with "…" if it still does not.
void FitLabelText(QLabel* label);

// The same for a one-line field, starting from `font`, each time its text
// is set.
void FitFieldText(QLineEdit* field, const QFont& font);

// The same for a multi-line field: the largest size from `font`'s down at
// which its whole text shows without scrolling (the smallest when none).
void FitTextBlock(QPlainTextEdit* field, const QFont& font);

// Gives a control and everything inside it (a date picker's own field) the
// font.
void SetFontWithin(QWidget* control, const QFont& font);

} // namespace detect
