/*
 * Builds a popup menu on top of QMenu, which keeps the actions, the keys and the popup logic,
 * while sizes and painting are replaced here. A shared proxy style tells QMenu how large rows and
 * margins are; QMenu lays the rows out from that, and paintEvent() draws into the resulting
 * rectangles. Each item's id travels as its action's data and comes out through the command
 * signal. Anything that changes a row's size must therefore change in the style as well as in the
 * painting.
 */
#include "skin/MenuEx.h"

#include "skin/SkinFonts.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace skin {

QColor SwatchColour(int row) {
    switch (row) {
    case 0:
        return Qt::red;
    case 1:
        return Qt::green;
    case 2:
        return Qt::blue;
    default:
        return Qt::white;
    }
}

} // namespace skin

namespace {

constexpr int kTriangleRoom = 20; // right of a submenu item's text
constexpr int kFramePadding = 2;  // between the frame and the rows

// Gives the menu its row sizes and margins; everything is painted by
// CMenuEx itself.
class MenuStyle : public QProxyStyle {
public:
    // One for every menu, living as long as the application.
    static MenuStyle* Shared() {
        // Made on the first call, which needs the QApplication to exist already. setStyle() does
        // not take ownership of a style, so the application object is made its parent.
        static MenuStyle* style = [] {
            auto* s = new MenuStyle;
            s->setParent(qApp);
            return s;
        }();
        return style;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            // Together with the panel width of 1 this puts the rows 2 pixels inside the menu's
            // edge, clear of the frame.
            return kFramePadding - 1;
        case PM_MenuDesktopFrameWidth:
        case PM_SubMenuOverlap:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type != CT_MenuItem)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* menu = qobject_cast<const CMenuEx*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // The look and row height come from CMenuEx, so other widgets get the base style's size.
        if (!menu || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const int textWidth = menu->fontMetrics().horizontalAdvance(item->text);
        const bool submenu = item->menuItemType == QStyleOptionMenuItem::SubMenu;
        const int indent = menu->Look().textIndent;
        // With an indent of 4, a text 60 pixels wide makes a row of 68, or 88 if it opens a
        // submenu.
        return {indent + textWidth + indent + (submenu ? kTriangleRoom : 0), menu->RowHeight()};
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
        case SH_Menu_FlashTriggeredItem:
        case SH_Menu_FadeOutOnHide:
        // With this off, QMenu does not make a disabled item the active one.
        case SH_Menu_AllowActiveAndDisabled:
            return 0;
        case SH_Menu_MouseTracking:
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

} // namespace

CMenuEx::CMenuEx(QWidget* owner, int menuId, const skin::MenuLook& look)
    : QMenu(owner), menuId_(menuId), look_(look) {
    setObjectName("menu");
    setStyle(MenuStyle::Shared());
    setFont(skin::FontForLanguage(skin::CurrentLanguage(), 16));
    // QMenu also emits triggered for items chosen in its submenus, so connecting to the top menu
    // is enough. Actions without data are passed over.
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        const QVariant id = action->data();
        if (id.isValid())
            emit command(id.toInt());
    });
}

QAction* CMenuEx::AppendItem(const QString& text, int id, bool enabled) {
    QAction* action = addAction(text);
    action->setData(id);
    action->setEnabled(enabled);
    adjustSize();
    return action;
}

QAction* CMenuEx::AppendSubmenu(const QString& text, CMenuEx* submenu) {
    // The title becomes the text of the action that addMenu() returns. That action gets no id, and
    // addMenu() does not take ownership of the submenu.
    submenu->setTitle(text);
    QAction* action = addMenu(submenu);
    adjustSize();
    return action;
}

// Counts in the order of actions(), so the result can be passed to ItemRect(), which answers -1
// with an empty rectangle.
int CMenuEx::HitTest(const QPoint& point) const {
    QAction* action = actionAt(point);
    return action ? static_cast<int>(actions().indexOf(action)) : -1;
}

QRect CMenuEx::ItemRect(int index) const {
    const QList<QAction*> items = actions();
    return index >= 0 && index < items.size() ? actionGeometry(items[index]) : QRect();
}

void CMenuEx::SetMenuFont(const QFont& font) {
    setFont(font);
    adjustSize();
}

int CMenuEx::RowHeight() const {
    return fontMetrics().height() + 8;
}

void CMenuEx::ShowAt(const QPoint& globalPos) {
    // Returns at once; the choice arrives later through the signals. Qt may shift the menu to keep
    // it on the screen.
    popup(globalPos);
}

void CMenuEx::resizeEvent(QResizeEvent* event) {
    QMenu::resizeEvent(event);
    // The rounded corners are cut out of the window itself.
    QPainterPath shape;
    // Uses the same radius as the frame in paintEvent(), so the outline follows the cut corners.
    // The mask has a fixed size and is rebuilt on each resize.
    shape.addRoundedRect(QRectF(rect()), look_.frameRadius, look_.frameRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void CMenuEx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), look_.background);
    const QList<QAction*> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction* action = items[i];
        const QRect row = actionGeometry(action);
        const bool hovered = action == activeAction() && action->isEnabled();
        // A swatch keeps its colour under the mouse and gets an outline instead of the hover fill.
        if (look_.swatchMode && i < 4) {
            p.fillRect(row, skin::SwatchColour(i));
            if (hovered) {
                p.setPen(look_.text);
                // The pen adds a pixel at the right and bottom, so the outline lies one pixel
                // inside the row on each side.
                p.drawRect(row.adjusted(1, 1, -2, -2));
            }
        } else if (hovered) {
            p.fillRect(row, look_.hoverRow);
        }
        const QRect text = row.adjusted(look_.textIndent, 0, 0, 0);
        p.setFont(font());
        p.setPen(action->isEnabled() ? look_.text : look_.disabledText);
        if (look_.invertText)
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, action->text());
        // Must be reset before the triangle and the next row's fill, which would otherwise invert
        // what lies below them too.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (action->menu()) {
            // A small filled triangle pointing right, at the row's end.
            const int h = std::max(3, row.height() / 5);
            // In a row 27 pixels high h is 5, so the triangle spans 5 to 10 pixels from the right
            // edge, within the room the style reserves.
            const QPoint tip(row.right() - 5, row.center().y());
            const QPoint points[] = {tip, tip + QPoint(-h, -h), tip + QPoint(-h, h)};
            p.setPen(Qt::NoPen);
            p.setBrush(action->isEnabled() ? look_.text : look_.disabledText);
            p.setRenderHint(QPainter::Antialiasing);
            p.drawPolygon(points, 3);
            p.setRenderHint(QPainter::Antialiasing, false);
            // A brush left set would fill the next hovered swatch's outline and the frame drawn at
            // the end.
            p.setBrush(Qt::NoBrush);
        }
    }
    QPen frame(look_.frame, 1);
    p.setPen(frame);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps the straight edges
    // sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look_.frameRadius,
                      look_.frameRadius);
}
