// The report list and its header: row colours, frames, pictures, check
// boxes, text colours, and columns that cannot be resized.
#include "skin/HeaderCtrlCl.h"
#include "skin/ListRowDelegate.h"
#include "skin/MyListCtrl.h"
#include "skin/SkinColours.h"
#include "skin/SkinVerticleScrollbar.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Three rows in a list larger than its contents: the columns take 60 + 150 + 80 = 290 of 400
// pixels and the rows 3 * 30 = 90 of 220. The tests need the free space to the right and below.
class SkinListTest : public DataFolderTest {
protected:
    SkinListTest() : parent_(Qt::white, {420, 240}) {
        list_ = new CMyListCtrl(&parent_);
        list_->setGeometry(10, 10, 400, 220);
        list_->InsertColumn(0, QString(), Qt::AlignLeft, 60);
        list_->InsertColumn(1, "Name", Qt::AlignLeft, 150);
        list_->InsertColumn(2, "Age", Qt::AlignRight, 80);
        list_->SetRowHeight(30);
        list_->SetTextSize(14);
        // The texts go to columns 1 and 2; column 0 is kept for pictures and check boxes.
        list_->AppendRow({"Emily Carter", "34"});
        list_->AppendRow({"James Whitfield", "52"});
        list_->AppendRow({"Sofia Moreno", "28"});
        list_->show();
        // Lets pending layout and paint events run before a test asks for cell positions.
        QApplication::processEvents();
    }

    // Grabs the viewport and not the whole list, so that the rectangles from Cell() fit the image
    // without an offset for the header or frame.
    QImage Rows() { return Grab(list_->viewport()); }
    QRect Cell(int row, int column) const {
        return list_->visualRect(list_->model()->index(row, column));
    }

    // Saves a one colour picture in the test's own data folder and returns its path. The file
    // name's suffix chooses the format.
    std::string WritePicture(const QString& name, QSize size, QColor colour) const {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = QDir(QString::fromStdString(data_.Path())).filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path.toStdString();
    }

    PlainParent parent_;
    CMyListCtrl* list_;
};

TEST_F(SkinListTest, SelectedAndUnselectedRowsInTheirColours) {
    // Row 1 must turn green, while rows 0 and 2 on either side stay blue.
    list_->selectRow(1);
    const QImage rows = Rows();
    for (int column : {1, 2}) {
        // Inside the frame, away from the text.
        const QRect cell = skin::InsideCellFrame(Cell(0, column));
        EXPECT_EQ(Rgb(rows, cell.topLeft() + QPoint(1, 1)), skin::kSkinBlue) << column;
        EXPECT_EQ(Rgb(rows, skin::InsideCellFrame(Cell(1, column)).topLeft() + QPoint(1, 1)),
                  skin::kSkinGreen)
            << column;
        // Taken at the opposite corner, to show that the colour fills the cell right up to its
        // frame.
        EXPECT_EQ(Rgb(rows, skin::InsideCellFrame(Cell(2, column)).bottomRight()), skin::kSkinBlue);
    }
    // White cell frames: three pixels between two cells, across and down.
    const QRect a = Cell(0, 1), b = Cell(0, 2), below = Cell(1, 1);
    // The points are the last pixel of one cell and the first two of the next, once across and
    // once down.
    for (QPoint p : {QPoint(a.right(), a.center().y()), QPoint(b.left(), a.center().y()),
                     QPoint(b.left() + 1, a.center().y()), QPoint(a.center().x(), a.bottom()),
                     QPoint(a.center().x(), below.top()), QPoint(a.center().x(), below.top() + 1)})
        EXPECT_EQ(Rgb(rows, p), QColor(Qt::white)) << p.x() << "," << p.y();
    // Column 0 keeps the list's background.
    EXPECT_EQ(Rgb(rows, Cell(1, 0).center()), QColor(Qt::white));
    // Below the last row: the list's background colour.
    list_->SetBackgroundColour(QColor(240, 248, 255));
    // x = 100 lies in column 1, and 20 pixels under row 2 there is no cell left to paint over the
    // background.
    EXPECT_EQ(Rgb(Rows(), QPoint(100, Cell(2, 1).bottom() + 20)), QColor(240, 248, 255));
}

TEST_F(SkinListTest, PictureColumnKeepsProportionsAndAMissingFileLeavesItEmpty) {
    const std::string wide = WritePicture("wide.png", {100, 20}, Qt::red);
    // One path per row, in row order: a real file, a file that doesn't exist and an empty path.
    list_->SetPicturePaths(
        {QString::fromStdString(wide), QString::fromStdString(data_.File("gone.bmp")), QString()});
    const QImage rows = Rows();
    const QRect room = skin::InsideCellFrame(Cell(0, 0));
    // 100 × 20 fitted into the cell: full width, a fifth as high, centred.
    EXPECT_EQ(Rgb(rows, room.center()), QColor(Qt::red));
    // Red at the left edge shows that the full width is used; white at the top edge, checked next,
    // shows that the height was not stretched.
    EXPECT_EQ(Rgb(rows, QPoint(room.left() + 1, room.center().y())), QColor(Qt::red));
    EXPECT_EQ(Rgb(rows, QPoint(room.center().x(), room.top() + 1)), QColor(Qt::white));
    const QPixmap fitted = list_->RowPicture(0, room.size());
    EXPECT_EQ(fitted.width(), room.width());
    EXPECT_EQ(fitted.height(), room.width() / 5);
    // A missing file and an empty path end the same way: a null pixmap and a cell with nothing
    // drawn in it.
    for (int row : {1, 2}) {
        EXPECT_TRUE(list_->RowPicture(row, room.size()).isNull());
        const QRect cell = skin::InsideCellFrame(Cell(row, 0));
        for (int y = cell.top(); y <= cell.bottom(); y += 2)
            for (int x = cell.left(); x <= cell.right(); x += 2)
                ASSERT_EQ(Rgb(rows, {x, y}), QColor(Qt::white)) << row;
    }
}

TEST_F(SkinListTest, PicturesGoThroughTheOwnersReaderOncePerCell) {
    const std::string blue = WritePicture("blue.png", {40, 40}, Qt::blue);
    // This file exists and could be read, so an empty cell can only come from the reader's
    // refusal.
    const std::string refused = WritePicture("refused.png", {40, 40}, Qt::green);
    std::vector<QString> asked;
    list_->SetPictureReader([&](const QString& path) {
        asked.push_back(path);
        // The owner's reader decides: this one refuses the second file and
        // hands over its own picture for the first.
        if (path.endsWith("refused.png"))
            return QImage();
        // Differs from the file in both colour and shape, so the checks can tell the reader's
        // picture from the one on disk.
        QImage own(20, 10, QImage::Format_RGB32);
        own.fill(Qt::magenta);
        return own;
    });
    list_->SetPicturePaths({QString::fromStdString(blue), QString::fromStdString(refused),
                            QString::fromStdString(data_.File("gone.bmp"))});
    const QRect room = skin::InsideCellFrame(Cell(0, 0));
    const QImage rows = Rows();
    EXPECT_EQ(Rgb(rows, room.center()), QColor(Qt::magenta));
    // The size follows the picture the reader returned, 2 to 1, and not the square file.
    EXPECT_EQ(list_->RowPicture(0, room.size()).size(),
              QSize(20, 10).scaled(room.size(), Qt::KeepAspectRatio));
    EXPECT_TRUE(list_->RowPicture(1, room.size()).isNull());
    // A missing file never reaches the reader; what was read (or refused)
    // once is not read again on the next paint.
    const size_t reads = asked.size();
    // Two reads, for the blue and the refused file, although each row was painted and rows 0 and 1
    // were then asked for again. A refusal has to be remembered like a picture, or it would be
    // repeated with each paint.
    EXPECT_EQ(reads, 2u);
    EXPECT_TRUE(list_->RowPicture(2, room.size()).isNull());
    Rows();
    EXPECT_EQ(asked.size(), reads);
}

TEST_F(SkinListTest, ColumnZeroNeverShowsText) {
    // The text is put in the item directly, so the model does hold it; it's the painting that must
    // leave it out.
    list_->item(1, 0)->setText("hidden");
    const QImage rows = Rows();
    const QRect cell = skin::InsideCellFrame(Cell(1, 0));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ASSERT_EQ(Rgb(rows, {x, y}), QColor(Qt::white));
}

TEST_F(SkinListTest, TextColourOfACellBeatsItsColumnsAndTheLists) {
    // With no colour set at all the text is black. The three calls below then add one level each,
    // and the narrowest one that applies to a cell wins.
    EXPECT_EQ(list_->CellTextColour(0, 1), QColor(Qt::black));
    list_->SetTextColour(Qt::darkBlue);
    list_->SetColumnColour(2, Qt::darkRed);
    list_->SetCellColour(1, 2, Qt::yellow);
    // Cell (0, 1) has only the list's colour, (0, 2) also has its column's, and (1, 2) has all
    // three.
    EXPECT_EQ(list_->CellTextColour(0, 1), QColor(Qt::darkBlue));
    EXPECT_EQ(list_->CellTextColour(0, 2), QColor(Qt::darkRed));
    EXPECT_EQ(list_->CellTextColour(1, 2), QColor(Qt::yellow));
    // Drawn: the yellow text shows in its cell.
    const QImage rows = Rows();
    const QRect cell = skin::InsideCellFrame(Cell(1, 2));
    bool yellow = false;
    for (int y = cell.top(); y <= cell.bottom() && !yellow; ++y)
        for (int x = cell.left(); x <= cell.right() && !yellow; ++x) {
            const QColor c = Rgb(rows, {x, y});
            // Limits instead of an exact match, because smoothed glyph edges are mixed with the
            // blue row and thin strokes may hold no pure yellow.
            yellow = c.red() > 200 && c.green() > 200 && c.blue() < 90;
        }
    EXPECT_TRUE(yellow);
}

TEST_F(SkinListTest, CheckBoxesFlipWhenClicked) {
    list_->SetCheckBoxes(true);
    // The same rectangle serves for the colour check, the click and the search for the tick, so
    // the test follows the box if its place in the cell changes.
    const QRect box = skin::CheckBoxRect(Cell(1, 0));
    // Checked before the first click, as the tick may cover the centre afterwards.
    EXPECT_EQ(Rgb(Rows(), box.center()), skin::kCheckBoxFill);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(list_->IsChecked(1));
    EXPECT_FALSE(list_->IsChecked(0));
    // The tick, in red.
    const QImage rows = Rows();
    bool red = false;
    // One pixel in the exact red is enough; the smoothed edges of the tick may have other shades.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            red = red || Rgb(rows, {x, y}) == skin::kTickRed;
    EXPECT_TRUE(red);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(list_->IsChecked(1));
    // Beside the box the click only selects.
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, Cell(2, 0).topRight() + QPoint(-3, 5));
    // The click was 3 pixels inside the right edge of column 0: in the right cell but outside the
    // box.
    EXPECT_FALSE(list_->IsChecked(2));
}

TEST_F(SkinListTest, HeaderColumnsCannotBeResized) {
    CHeaderCtrlCl* header = list_->Header();
    ASSERT_NE(header, nullptr);
    const int before = header->sectionSize(1);
    // The last pixel of column 1, where a header with movable dividers would start a drag.
    const int edge = header->sectionViewportPosition(1) + before - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    EXPECT_EQ(header->sectionSize(1), before);
    // A double click on a divider normally fits the column to its contents, so this way of
    // resizing must be closed as well.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    EXPECT_EQ(header->sectionSize(1), before);
    for (int c = 0; c < header->count(); ++c)
        EXPECT_EQ(header->sectionResizeMode(c), QHeaderView::Fixed);
    EXPECT_FALSE(header->sectionsMovable());
    EXPECT_FALSE(header->sectionsClickable());
}

TEST_F(SkinListTest, HeaderIsGreenWithAGradientAfterTheLastColumn) {
    CHeaderCtrlCl* header = list_->Header();
    const QImage shot = Grab(header->viewport());
    EXPECT_EQ(Rgb(shot, {header->sectionViewportPosition(1) + 2, 2}), skin::kSkinGreen);
    // Three pixels past the end of the last column; the assertion below makes sure that the header
    // still reaches that far.
    const int after = header->sectionViewportPosition(2) + header->sectionSize(2) + 3;
    ASSERT_LT(after, shot.width());
    for (int y : {0, 1, 5, header->height() - 1}) {
        // The grey starts at 166 and loses 8 per row: y = 5 gives 126, y = 20 gives 6, and from y
        // = 21 the result would be negative and is held at 0.
        const int v = std::max(0, 166 - 8 * y);
        EXPECT_EQ(Rgb(shot, {after, y}), QColor(v, v, v)) << y;
    }
    EXPECT_EQ(header->GradientRow(30), QColor(0, 0, 0));
    // Titles as inserted, aligned as the columns.
    EXPECT_EQ(header->AlignmentText(), "002");
    EXPECT_EQ(header->ColumnAlignment(2), Qt::AlignRight);
    // There is no column 7; an index past the end answers with centred instead of failing.
    EXPECT_EQ(header->ColumnAlignment(7), Qt::AlignHCenter);
}

TEST_F(SkinListTest, FontsFollowTheLanguage) {
    list_->SetLanguage(2);
    list_->SetTextSize(20);
    // Language 2 enlarges 20 by a fifth to 24, and the header takes four fifths of that, 19.2,
    // rounded down to 19.
    EXPECT_EQ(list_->font().pixelSize(), 24);
    EXPECT_EQ(list_->Header()->font().pixelSize(), 19);
    // Changing the language alone works the sizes out again from the 20 set earlier, not from the
    // enlarged 24. The header gets 20 * 0.8 = 16.
    list_->SetLanguage(0);
    EXPECT_EQ(list_->font().pixelSize(), 20);
    EXPECT_EQ(list_->Header()->font().pixelSize(), 16);
}

TEST_F(SkinListTest, ItIsATableWidgetWithTheSkinnedScrollbar) {
    // Compiles only as long as the list derives from QTableWidget; the checks below then use it
    // through that type.
    QTableWidget* table = list_;
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(1, 1)->text(), "James Whitfield");
    EXPECT_NE(list_->SkinnedScrollbar(), nullptr);
    EXPECT_EQ(list_->verticalScrollBar()->width(), 12);
    list_->SetSkinnedScrollbar(false);
    EXPECT_EQ(list_->SkinnedScrollbar(), nullptr);
    // Taking the skinned scrollbar away must not disturb the row height.
    EXPECT_EQ(list_->rowHeight(2), 30);
    // Narrow columns keep their width.
    list_->InsertColumn(3, "x", Qt::AlignLeft, 8);
    // QHeaderView has a minimum section size that could otherwise widen a column of 8 pixels.
    EXPECT_EQ(list_->columnWidth(3), 8);
    EXPECT_EQ(list_->columnWidth(0), 60);
}

} // namespace

namespace {

// The leftmost column of `area` holding a dark (text) pixel; -1 if none.
int LeftmostDark(const QImage& image, const QRect& area) {
    // Goes column by column from the left, so the first dark pixel found is the leftmost, whatever
    // its height in the cell.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (QColor(image.pixel(x, y)).lightness() < 100)
                return x;
    // A cell without text thus fails the lower bound in the test below instead of passing as
    // position 0.
    return -1;
}

} // namespace

TEST_F(SkinListTest, LeftAlignedTextKeepsTheListsOwnPaddingFromTheFrame) {
    EXPECT_EQ(skin::CellTextPadding(list_), skin::kCellTextPadding);
    const QRect cell = skin::InsideCellFrame(Cell(0, 1));
    // Measured and not computed, because the first letter may begin a little to the right of the
    // padding.
    const int standard = LeftmostDark(Rows(), cell);
    ASSERT_GE(standard, cell.left() + skin::kCellTextPadding);

    skin::SetCellTextPadding(list_, skin::kCellTextPadding + 6);
    EXPECT_EQ(skin::CellTextPadding(list_), skin::kCellTextPadding + 6);
    // The same text in the same font must move by exactly the 6 pixels added.
    EXPECT_EQ(LeftmostDark(Rows(), cell), standard + 6);
    // Other lists keep the standard padding.
    CMyListCtrl other;
    // The padding belongs to one list, so a list made after the change still starts with the
    // standard value.
    EXPECT_EQ(skin::CellTextPadding(&other), skin::kCellTextPadding);
}
