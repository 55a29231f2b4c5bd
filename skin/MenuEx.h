#pragma once
// The program's popup menu (the examination window's magnification menu):
// a light-blue panel with a thin rounded frame, one row per item, the row
// under the mouse lit, a small triangle on items that open a submenu, and
// optionally four colour swatches (red, green, blue, white) as the first
// rows.
//
//   auto* menu = new CMenuEx(this);                      // the look below
//   menu->AppendItem(QStringLiteral(" 50  X "), ID_MAGNIFICATION_50);
//   menu->AppendItem(QStringLiteral(" 200 X "), ID_MAGNIFICATION_200);
//   connect(menu, &CMenuEx::command, this, &CVelarixDlg::ChooseMagnification);
//   menu->ShowAt(bottomLeftCorner - QPoint(0, menu->sizeHint().height()));
//
// It is a QMenu: actions(), triggered(QAction*), popup() and the keys work
// as for any menu, and it hides itself when an item is chosen. command(id)
// carries the chosen item's id (an item of a submenu too) to the owner.

#include <QColor>
#include <QMenu>

namespace skin {

// How a CMenuEx looks; the defaults are the magnification menu's.
struct MenuLook {
    bool swatchMode = false;
    int frameRadius = 2;
    int textIndent = 4;
    QColor text{Qt::black};
    QColor disabledText{210, 210, 210};
    QColor frame{Qt::white};
    QColor background{147, 204, 251};
    QColor hoverRow{82, 186, 255};
    bool invertText = false;
};

// The colours of the swatch rows 0 to 3.
QColor SwatchColour(int row);

} // namespace skin

class CMenuEx : public QMenu {
    Q_OBJECT
public:
    explicit CMenuEx(QWidget* owner, int menuId = 0, const skin::MenuLook& look = {});

    int MenuId() const { return menuId_; }
    const skin::MenuLook& Look() const { return look_; }

    // Appends an item; its id comes back through command(id).
    QAction* AppendItem(const QString& text, int id, bool enabled = true);
    // Appends an item that opens `submenu` beside it.
    QAction* AppendSubmenu(const QString& text, CMenuEx* submenu);
    int ItemCount() const { return static_cast<int>(actions().size()); }
    // The item at `point` (menu coordinates), or -1.
    int HitTest(const QPoint& point) const;
    // The row of item `index` (menu coordinates).
    QRect ItemRect(int index) const;

    // The font of the items (default: the language's face, 16 pixels).
    void SetMenuFont(const QFont& font);
    int RowHeight() const;

    // Shows the menu with its top-left corner at `globalPos`.
    void ShowAt(const QPoint& globalPos);

signals:
    void command(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int menuId_;
    skin::MenuLook look_;
};
