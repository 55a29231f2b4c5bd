#include "shell/DialogKit.h"

#include "resources/ResourceTable.h"
#include "shell/DialogUnits.h"
#include "shell/Fonts.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/TabOrder.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/HeaderCtrlCl.h"
#include "skin/ListLook.h"
#include "skin/ListRowDelegate.h"
#include "skin/MyListCtrl.h"
#include "skin/SkinFonts.h"
#include "skin/SkinnedDialogFrame.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

namespace {

constexpr const char* kWindowStyle =
    "QDialog { background: white; }"
    "QLabel { color: #1d2b36; background: transparent; }"
    "QRadioButton { color: #1d2b36; background: transparent; spacing: 6px; }"
    "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 8px;"
    " border: 2px solid rgb(120, 160, 204); background: white; }"
    "QRadioButton::indicator:checked { border: 2px solid rgb(12, 150, 56);"
    " background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,"
    " stop:0 rgb(12, 170, 60), stop:0.5 rgb(12, 170, 60), stop:0.6 white, stop:1 white); }"
    "QLineEdit, QPlainTextEdit, QDateEdit {"
    " background: rgb(187, 212, 238); color: #10263a;"
    " border: 1px solid rgb(150, 186, 222); border-radius: 3px; padding: 0px 6px;"
    " selection-background-color: rgb(12, 170, 60); selection-color: white; }"
    "QPlainTextEdit { padding: 2px 3px; }"
    "QDateEdit::drop-down { subcontrol-origin: border; subcontrol-position: top right;"
    " width: 24px; border: none; border-left: 1px solid rgb(150, 186, 222);"
    " border-top-right-radius: 3px; border-bottom-right-radius: 3px;"
    " background: rgb(170, 200, 232); }"
    "QDateEdit::down-arrow { image: url(:/shell/art/down_arrow.svg); width: 10px; height: 6px; }"
    "QLineEdit:focus, QPlainTextEdit:focus, QDateEdit:focus { border: 1px solid rgb(12, 150, 56); }"
    "QLineEdit:read-only { color: #1d3550; }"
    // Plain lists only (a leading dot matches the class, not the painted
    // list derived from it).
    ".QTableWidget { background: white; alternate-background-color: #f1f7fc;"
    " gridline-color: #c9dcec; border: 1px solid #9cc3e6; color: #10263a;"
    " selection-background-color: rgb(12, 170, 60); selection-color: white; }"
    ".QHeaderView::section { background: rgb(12, 170, 60); color: white; border: none;"
    " border-right: 1px solid rgba(255, 255, 255, 110); padding: 0px 4px; }"
    "QTableCornerButton::section { background: rgb(12, 170, 60); border: none; }";

// Keeps the columns of a list at their shares of the client width.
class ColumnShares : public QObject {
public:
    ColumnShares(QTableView* list, std::vector<double> shares)
        : QObject(list), list_(list), shares_(std::move(shares)) {
        list->viewport()->installEventFilter(this);
    }

    void Apply() {
        const int width = list_->viewport()->width();
        int used = 0, last = -1;
        for (size_t i = 0; i < shares_.size(); ++i)
            if (shares_[i] > 0)
                last = static_cast<int>(i);
        for (size_t i = 0; i < shares_.size(); ++i) {
            const int column = static_cast<int>(i);
            if (shares_[i] <= 0)
                continue;
            // The last column takes what rounding left over.
            int w = column == last ? width - used : static_cast<int>(width * shares_[i]);
            list_->setColumnWidth(column, std::max(w, 1));
            used += w;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* list_;
    std::vector<double> shares_;
};

} // namespace

void PlaceControl(QWidget* control, int x, int y, int width, int height) {
    control->setGeometry(shell::DluRect(x, y, width, height));
}

void PlaceControls(QWidget* window, const std::vector<ControlPlace>& table) {
    for (const ControlPlace& place : table)
        if (QWidget* control = FindControlById(window, place.id))
            PlaceControl(control, place.x, place.y, place.width, place.height);
}

void ApplyControlTexts(QWidget* window, const std::vector<ControlPlace>& table) {
    for (const ControlPlace& place : table) {
        if (!place.textKey)
            continue;
        QWidget* control = FindControlById(window, place.id);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(GetLangText(place.textKey));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(GetLangText(place.textKey));
    }
}

void TagControl(QWidget* control, int id) {
    control->setProperty("controlId", id);
    control->setObjectName(QStringLiteral("idc%1").arg(id));
}

QWidget* FindControlById(const QWidget* window, int id) {
    return window->findChild<QWidget*>(QStringLiteral("idc%1").arg(id));
}

void SetUpRecordWindow(QDialog* window, int widthDlu, int heightDlu) {
    window->setModal(true);
    if (auto* framed = qobject_cast<CSkinnedDialogFrame*>(window)) {
        // The painted frame goes round the client area; window flags would
        // bring the system frame back.
        framed->SetClientSize(shell::DluSize(widthDlu, heightDlu));
        // The style sheet whitens only the window itself; the client area is
        // white of its own, so a page rendered from it alone is white too.
        QWidget* client = framed->Client();
        QPalette clientPalette = client->palette();
        clientPalette.setColor(QPalette::Window, Qt::white);
        client->setPalette(clientPalette);
        client->setAutoFillBackground(true);
    } else {
        window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::CustomizeWindowHint);
        window->setFixedSize(shell::DluSize(widthDlu, heightDlu));
    }
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setStyleSheet(kWindowStyle);
    window->setFont(theApp.LabelFont);
    shell::SwallowEnterAndEscape(window);
    shell::KeepTabsInReadingOrder(window);
}

void ApplyRecordFonts(QWidget* window) {
    // Under a style sheet a font set on the window does not reach every
    // child (a window opened from a styled window gets none), so each
    // control gets it directly. Lists keep their own item and header fonts.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool inList = false;
        for (QWidget* p = w; p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p))
                inList = true;
        if (!inList)
            w->setFont(theApp.LabelFont);
    }
}

QLabel* MakeRecordLabel(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    TagControl(label, id);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeRecordEdit(QWidget* parent, int id, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    TagControl(edit, id);
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QPushButton* MakeRecordButton(QWidget* parent, int id) {
    // The caption is the button's text in the window's label font
    // (ApplyControlTexts, ApplyRecordFonts), white and centred.
    auto* button = new CGdipButton(parent);
    button->SetPictures(kResConfirmButtonSkin);
    TagControl(button, id);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void SetUpRecordList(QTableView* list, const std::vector<RecordListColumn>& columns, int rowHeight,
                     int textHeight, bool multiSelect) {
    auto* items = qobject_cast<QTableWidget*>(list);
    QStringList titles;
    std::vector<double> shares;
    for (const RecordListColumn& column : columns) {
        titles << (column.titleKey ? GetLangText(column.titleKey) : QString());
        shares.push_back(column.titleKey ? column.share : 0.0);
    }
    if (items) {
        items->setColumnCount(static_cast<int>(columns.size()));
        items->setHorizontalHeaderLabels(titles);
    }
    for (size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].titleKey)
            list->setColumnHidden(static_cast<int>(i), true);

    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::StrongFocus);

    const int languageIndex = theApp.LanguageIndex;
    if (auto* painted = dynamic_cast<skin::ListLook*>(list)) {
        // The painted list draws its own rows, frames and header.
        painted->SetLanguage(languageIndex);
        painted->SetRowHeight(rowHeight);
        painted->SetTextSize(textHeight);
        painted->Header()->SetLanguage(languageIndex);
        painted->Header()->SetTextSize(16);
        painted->Header()->SetTextColour(Qt::white);
    } else {
        list->setShowGrid(true);
        list->setAlternatingRowColors(true);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setFont(
            LanguageFont(languageIndex, languageIndex == 2 ? textHeight * 6 / 5 : textHeight));
        QHeaderView* rows = list->verticalHeader();
        rows->setVisible(false);
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setDefaultSectionSize(rowHeight);
        rows->setMinimumSectionSize(rowHeight);

        QHeaderView* header = list->horizontalHeader();
        header->setFont(LanguageFont(languageIndex, languageIndex == 2 ? 19 : 16));
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setStretchLastSection(false);
        header->setDefaultAlignment(Qt::AlignCenter);
        header->setFixedHeight(header->fontMetrics().height() * 11 / 10 + 10);
        for (int c = 0; items && c < items->columnCount(); ++c)
            if (QTableWidgetItem* title = items->horizontalHeaderItem(c))
                title->setFont(header->font());
    }

    auto* keeper = new ColumnShares(list, shares);
    keeper->Apply();
}

void FitRecordListText(QTableWidget* list, int column, int textHeight, int smallestHeight) {
    auto* painted = qobject_cast<CMyListCtrl*>(list);
    if (!painted || column < 0 || column >= list->columnCount())
        return;
    // What the painted cell leaves its text: inside the cell's frame, less
    // the text's padding on each side.
    const int room = skin::InsideCellFrame(QRect(0, 0, list->columnWidth(column), 1)).width() -
                     2 * skin::CellTextPadding(painted);
    if (room <= 0)
        return;
    int height = textHeight;
    for (; height > smallestHeight; --height) {
        const QFontMetrics fm(skin::SizedLanguageFont(painted->Language(), height));
        bool fits = true;
        for (int row = 0; row < list->rowCount() && fits; ++row)
            if (const QTableWidgetItem* item = list->item(row, column))
                fits = fm.horizontalAdvance(item->text()) <= room;
        if (fits)
            break;
    }
    painted->SetTextSize(height);
}

void AppendRecordListRow(QTableWidget* list, const std::vector<std::string>& texts,
                         Qt::Alignment alignment) {
    const int row = list->rowCount();
    list->insertRow(row);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* item = new QTableWidgetItem(QString::fromStdString(texts[i]));
        item->setTextAlignment(alignment);
        item->setToolTip(item->text());
        list->setItem(row, static_cast<int>(i + 1), item);
    }
}

int FirstSelectedRow(const QAbstractItemView* list) {
    // Any selected cell counts: the hidden placeholder column must not
    // decide whether a row is selected.
    const QModelIndexList cells = list->selectionModel()->selectedIndexes();
    int first = -1;
    for (const QModelIndex& index : cells)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}
