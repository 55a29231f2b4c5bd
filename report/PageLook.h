#pragma once
// The look and the controls every report page shares while the windows use
// the standard controls: a white page of a fixed size in dialog units, the
// result fields read-only on the light-blue brush, group frames, labels,
// radios, the magnification combo and the action buttons. Each control is
// tagged with its control id (shell/DialogKit.h: FindControlById,
// Control<T>), so tests and the later skin find it by that id.
//
// Positions and sizes are dialog units as a window's layout table gives
// them: QRect(x, y, width, height).

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

// The brush behind result fields and the organization field.
inline const QColor kResultFieldBrush(187, 212, 238);

// A result window: modal, fixed size, white client area, the page styles,
// the label font, Enter and Escape swallowed, and the title the window's
// frame shows (the text of `titleKey`).
void SetUpReportWindow(QDialog* window, int widthDlu, int heightDlu, const char* titleKey);

// Gives every control made so far its font; call once all controls exist
// (a style sheet keeps a window's font from reaching its children). Labels,
// fields, the header and the buttons get the label font; group titles,
// radios, drop-down lists and the controls marked with UseDialogFont get
// the smaller dialog font, as the window's own font is.
//
// PageFontSize::FitBoxes is for pages laid out for the dialog font: the
// label font becomes as large as still fits the lowest one-line label or
// field on the page, so one font fits every box; the dialog font is never
// larger than it.
enum class PageFontSize { Label, FitBoxes };
void ApplyPageFonts(QWidget* window, PageFontSize size = PageFontSize::Label);
void UseDialogFont(QWidget* control);
// The label font of the current language, at most as tall as a line that
// fits `boxHeight` pixels.
QFont FittedLabelFont(int boxHeight);
// The dialog font of the current language.
QFont PageDialogFont();
// Gives `label` (word-wrapped small print) the current language's font at
// `largestHeight` pixels, or smaller (down to 9) as far as its text needs
// to fit its box; call again when the text changes.
void FitSmallPrint(QLabel* label, int largestHeight);

// A static text (left-aligned, vertically centred unless told otherwise).
QLabel* MakePageLabel(QWidget* parent, int id, const QRect& dlu, const QString& text,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A group frame with its title.
QGroupBox* MakePageGroup(QWidget* parent, int id, const QRect& dlu, const QString& title);
// A read-only one-line result field on the light-blue brush.
QLineEdit* MakeResultField(QWidget* parent, int id, const QRect& dlu);
// A read-only multi-line text (causes, advice) on the light-blue brush.
QPlainTextEdit* MakeResultText(QWidget* parent, int id, const QRect& dlu);
QRadioButton* MakePageRadio(QWidget* parent, int id, const QRect& dlu, const QString& text);
// A drop-down list of fixed items, the first selected. `dlu` gives the
// closed box; the list drops below it.
QComboBox* MakePageCombo(QWidget* parent, int id, const QRect& dlu, const QStringList& items);
// A save, print or snapshot button.
QPushButton* MakeActionButton(QWidget* parent, int id, const QRect& dlu, const QString& text);

} // namespace report
