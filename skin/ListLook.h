#pragma once
// The look of the program's report lists, whatever gives a list its rows:
// rows of blue cells (green while selected) framed in white, the text in
// the language's face, an optional picture or check box in column 0, the
// painted header CHeaderCtrlCl and the skinned scrollbar
// CSkinVerticleScrollbar. Both lists take it: CMyListCtrl (a QTableWidget
// with its own items) and CMyListView (a QTableView over any model, such as
// the register's, which reads its rows from the store as the list scrolls).
//
// Cells are painted by skin::ListRowDelegate and read from the model: a
// cell's own foreground (Qt::ForegroundRole) beats its column's colour,
// which beats the list's text colour; a cell's own text alignment
// (Qt::TextAlignmentRole) beats the list's. Column 0 never shows text.
// Columns keep the widths they are given; the header cannot resize them.
// Vertical scrolling goes by whole rows.

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <map>

class CHeaderCtrlCl;
class CSkinVerticleScrollbar;
class QTableView;

namespace skin {

class ListLook {
public:
    virtual ~ListLook();
    ListLook(const ListLook&) = delete;
    ListLook& operator=(const ListLook&) = delete;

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

    // Check boxes in column 0 (the model's Qt::CheckStateRole); a click on
    // a box flips its row's state.
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return checkBoxes_; }

protected:
    // Gives `view` (the list that derives from this) the look.
    explicit ListLook(QTableView* view);
    // The list's own background where there are no rows; the list's
    // paintEvent calls it before the view paints its cells.
    void PaintEmptyBackground();
    // The keyboard's focus mark round the rows while the list has the
    // focus and the keyboard brought it there or has been used in it (the
    // amber of the image buttons' ring; not for the focus a window gives
    // its list when it opens).
    void PaintFocusMark();
    void FocusCameIn(Qt::FocusReason reason);
    void KeyPressed();

private:
    void ApplyFont();

    QTableView* view_;
    bool keyboardFocus_ = false;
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

} // namespace skin
