#pragma once
// The program's keyboard shortcuts, in one table: the keys, what they do
// (a language text), and where. The windows bind their actions by the
// table's rows, and the credits box lists the same rows, so what it says
// is what the keys do.

#include <QKeySequence>
#include <QString>
#include <functional>
#include <span>
#include <vector>

class QWidget;

namespace shell {

enum class Shortcut {
    Snapshot,     // the examination window
    FullScreen,   // the examination window: on and off
    Escape,       // leaves full screen; closes the picture viewer
    SavePage,     // tool and report windows
    PrintPage,    // tool and report windows
    Undo,         // the density and diameter windows
    Help,         // the credits box: version, licence, these keys
    NextControl,  // Tab, Shift+Tab: listed only (Qt moves the focus)
    PressControl, // Enter, Space on a marked button: listed only
};

struct ShortcutRow {
    Shortcut shortcut;
    std::vector<QKeySequence> keys;
    const char* textKey; // what it does, where
};

// Every row, in the order the credits box lists them.
std::span<const ShortcutRow> ShortcutTable();
const ShortcutRow& ShortcutRowOf(Shortcut shortcut);

// The keys as the desktop writes them ("Space, F8").
QString ShortcutKeysText(Shortcut shortcut);

// Binds every key of `shortcut` in `window` (while it is the active
// window) to `action`.
void BindShortcut(QWidget* window, Shortcut shortcut, std::function<void()> action);

} // namespace shell
