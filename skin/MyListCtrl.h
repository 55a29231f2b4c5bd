#pragma once
// The program's report list: rows of blue cells (green while selected)
// framed in white, the text in the language's face, an optional picture
// or check box in column 0, the painted header CHeaderCtrlCl and the
// skinned scrollbar CSkinVerticleScrollbar.
//
//   auto* list = new CMyListCtrl(this);
//   list->InsertColumn(0, QString(), Qt::AlignLeft, 0);       // picture / placeholder
//   list->InsertColumn(1, GetLangText("IDS_MEMBER_NAME"), Qt::AlignLeft, 120);
//   list->SetRowHeight(24);
//   list->SetTextSize(14);
//   list->AppendRow({"Emily Carter", ...});                     // columns 1, 2, ...
//
// It is a QTableWidget: items, rowCount(), selectRow(), selectionModel(),
// itemSelectionChanged() and cellDoubleClicked() work as before. Cells are
// painted by a delegate and read from the items: a cell's own foreground
// (QTableWidgetItem::setForeground, or SetCellColour) beats its column's
// colour, which beats the list's text colour; a cell's own text alignment
// beats the list's. Column 0 never shows text.
//
// Columns keep the widths they are given; the header cannot resize them.
// Vertical scrolling goes by whole rows.

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <map>

class CHeaderCtrlCl;
class CSkinVerticleScrollbar;

class CMyListCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    // Inserts a column with its title, alignment (left, right or centred;
    // also the title's alignment in the header) and width in pixels.
    int InsertColumn(int index, const QString& title, Qt::Alignment format, int width);
    // Appends a row: `texts` fill columns 1, 2, ...; column 0 gets an empty
    // item (for its check state). Returns the row.
    int AppendRow(const QStringList& texts);

    void SetRowHeight(int pixels); // default 20
    int RowHeight() const { return rowHeight_; }

    // Cell font: the language's face, `height` pixels (a fifth more for
    // English); `width` 0 keeps the face's own width.
    void SetTextSize(int height, int width = 0);
    int TextHeight() const { return textHeight_; }
    // The language whose face the cells and the header use (the program's
    // current language when the list is made).
    void SetLanguage(int languageIndex);
    int Language() const { return language_; }

    // 0 left, 1 centred, 2 right (default 0).
    void SetTextAlignment(int alignment);
    Qt::Alignment TextAlignment() const;

    void SetTextColour(const QColor& colour); // default black
    QColor TextColour() const { return textColour_; }
    void SetColumnColour(int column, const QColor& colour);
    void SetCellColour(int row, int column, const QColor& colour);
    // The colour the text of a cell is drawn in.
    QColor CellTextColour(int row, int column) const;

    // The colour of the list where there are no rows (default white).
    void SetBackgroundColour(const QColor& colour);
    QColor BackgroundColour() const { return background_; }

    void ShowHeader(bool show);
    CHeaderCtrlCl* Header() const;

    // On (the default): the skinned scrollbar; off: the system's.
    void SetSkinnedScrollbar(bool on);
    CSkinVerticleScrollbar* SkinnedScrollbar() const;

    // One picture file per row for column 0, drawn as large as the cell
    // allows with its proportions kept. A row without a path, or whose
    // path names no readable picture, leaves column 0 empty.
    void SetPicturePaths(const QStringList& paths);
    const QStringList& PicturePaths() const { return picturePaths_; }
    // The picture of `row` fitted into `cell` (null when there is none).
    QPixmap RowPicture(int row, const QSize& cell) const;
    // How the picture files are read: by default Qt's reader on the file;
    // a window whose pictures come from outside the program gives its own
    // checked reader (a null image: no picture). Clears the loaded ones.
    using PictureReader = std::function<QImage(const QString& path)>;
    void SetPictureReader(PictureReader reader);

    // Check boxes in column 0; a click on a box flips its row's state.
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return checkBoxes_; }
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyFont();

    int rowHeight_ = 20;
    int textHeight_ = 20;
    int textWidth_ = 0;
    int language_ = 0;
    int alignment_ = 0;
    QColor textColour_{Qt::black};
    QColor background_{Qt::white};
    std::map<int, QColor> columnColours_;
    QStringList picturePaths_;
    PictureReader pictureReader_;
    mutable QCache<QString, QPixmap> pictures_; // by path and cell size
    bool checkBoxes_ = false;
};
