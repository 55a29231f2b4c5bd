#include "report/PageLook.h"

#include "shell/DialogKit.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace report {

namespace {

// What a page has beyond the record windows' controls: group frames, the
// drop-down list, multi-line results that wrap.
constexpr const char* kPageStyle =
    "QGroupBox { border: 1px solid rgb(156, 195, 230); border-radius: 4px;"
    " margin-top: 9px; background: transparent; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 8px; padding: 0px 4px; color: rgb(12, 120, 48); background: white; }"
    "QComboBox { background: rgb(187, 212, 238); color: #10263a;"
    " border: 1px solid rgb(150, 186, 222); border-radius: 3px; padding: 0px 6px; }"
    "QComboBox:focus { border: 1px solid rgb(12, 150, 56); }"
    "QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: top right;"
    " width: 22px; border: none; border-left: 1px solid rgb(150, 186, 222);"
    " background: rgb(170, 200, 232); }"
    "QComboBox::down-arrow { image: url(:/shell/art/down_arrow.svg); width: 10px; height: 6px; }"
    "QComboBox QAbstractItemView { background: white; color: #10263a;"
    " selection-background-color: rgb(12, 170, 60); selection-color: white; }"
    "QLineEdit:read-only, QPlainTextEdit[readOnly=\"true\"] { color: #10263a; }"
    "QDateEdit { padding: 0px 2px; }"
    "QDateEdit::drop-down { width: 18px; }"
    "QPushButton:focus { outline: none; }";

// Below this a page's text is no longer comfortable to read.
constexpr int kSmallestPageFont = 12;

// The height one line of text has in a label or one-line field; 0 for
// other controls. A field's border takes a pixel above and below.
int LineBoxHeight(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        return w->height() - 2;
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->wordWrap() && label->pixmap().isNull() ? w->height() : 0;
}

void Place(QWidget* control, int id, const QRect& dlu) {
    TagControl(control, id);
    PlaceControl(control, dlu.x(), dlu.y(), dlu.width(), dlu.height());
}

} // namespace

void SetUpReportWindow(QDialog* window, int widthDlu, int heightDlu, const char* titleKey) {
    SetUpRecordWindow(window, widthDlu, heightDlu);
    window->setStyleSheet(window->styleSheet() + QString::fromLatin1(kPageStyle));
    window->setWindowTitle(GetLangText(titleKey));
}

QFont PageDialogFont() {
    return LanguageFont(theApp.LanguageIndex, theApp.LanguageIndex == 2 ? 15 : 14);
}

void UseDialogFont(QWidget* control) {
    control->setProperty("pageDialogFont", true);
}

QFont FittedLabelFont(int boxHeight) {
    QFont font = theApp.LabelFont;
    for (int size = font.pixelSize(); size > kSmallestPageFont; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= boxHeight)
            return font;
    }
    font.setPixelSize(kSmallestPageFont);
    return font;
}

void FitSmallPrint(QLabel* label, int largestHeight) {
    constexpr int kSmallestPrint = 9;
    QFont font;
    for (int height = largestHeight; height >= kSmallestPrint; --height) {
        font = LanguageFont(theApp.LanguageIndex, height);
        const QRect needed =
            QFontMetrics(font).boundingRect(QRect(0, 0, label->width(), 10000),
                                            Qt::TextWordWrap | label->alignment(), label->text());
        if (needed.height() <= label->height())
            break;
    }
    label->setFont(font);
}

void ApplyPageFonts(QWidget* window, PageFontSize size) {
    std::vector<std::pair<QWidget*, bool>> controls; // with "takes the dialog font"
    int lowestBox = std::numeric_limits<int>::max();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool small = w->property("pageDialogFont").toBool() || qobject_cast<QGroupBox*>(w) ||
                     qobject_cast<QRadioButton*>(w);
        // A drop-down list or date picker with everything it holds or opens.
        for (QWidget* p = w; p && p != window && !small; p = p->parentWidget())
            small = qobject_cast<QComboBox*>(p) || qobject_cast<QDateEdit*>(p);
        if (const int line = LineBoxHeight(w); !small && line > 0)
            lowestBox = std::min(lowestBox, line);
        controls.emplace_back(w, small);
    }
    QFont labelFont = theApp.LabelFont;
    QFont dialogFont = PageDialogFont();
    if (size == PageFontSize::FitBoxes && lowestBox != std::numeric_limits<int>::max()) {
        labelFont = FittedLabelFont(lowestBox);
        if (dialogFont.pixelSize() > labelFont.pixelSize())
            dialogFont.setPixelSize(labelFont.pixelSize());
    }
    for (const auto& [w, small] : controls)
        w->setFont(small ? dialogFont : labelFont);
}

QLabel* MakePageLabel(QWidget* parent, int id, const QRect& dlu, const QString& text,
                      Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    Place(label, id, dlu);
    return label;
}

QGroupBox* MakePageGroup(QWidget* parent, int id, const QRect& dlu, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    Place(group, id, dlu);
    // Behind the controls placed over it, never in front of them.
    group->lower();
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    return group;
}

QLineEdit* MakeResultField(QWidget* parent, int id, const QRect& dlu) {
    QLineEdit* field = MakeRecordEdit(parent, id, true);
    PlaceControl(field, dlu.x(), dlu.y(), dlu.width(), dlu.height());
    field->setAlignment(Qt::AlignCenter);
    return field;
}

QPlainTextEdit* MakeResultText(QWidget* parent, int id, const QRect& dlu) {
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::ClickFocus);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Place(text, id, dlu);
    return text;
}

QRadioButton* MakePageRadio(QWidget* parent, int id, const QRect& dlu, const QString& text) {
    auto* radio = new QRadioButton(text, parent);
    radio->setCursor(Qt::PointingHandCursor);
    Place(radio, id, dlu);
    return radio;
}

QComboBox* MakePageCombo(QWidget* parent, int id, const QRect& dlu, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    Place(combo, id, dlu);
    return combo;
}

QPushButton* MakeActionButton(QWidget* parent, int id, const QRect& dlu, const QString& text) {
    QPushButton* button = MakeRecordButton(parent, id);
    button->setText(text);
    PlaceControl(button, dlu.x(), dlu.y(), dlu.width(), dlu.height());
    return button;
}

} // namespace report
