#include "shell/Shortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace shell {

namespace {

const std::vector<ShortcutRow>& Rows() {
    static const std::vector<ShortcutRow> rows = {
        {Shortcut::Snapshot,
         {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_F8)},
         "IDS_KEY_SNAPSHOT"},
        {Shortcut::FullScreen, {QKeySequence(Qt::Key_F11)}, "IDS_KEY_FULLSCREEN"},
        {Shortcut::Escape, {QKeySequence(Qt::Key_Escape)}, "IDS_KEY_ESCAPE"},
        {Shortcut::SavePage, {QKeySequence(Qt::CTRL | Qt::Key_S)}, "IDS_KEY_SAVE"},
        {Shortcut::PrintPage, {QKeySequence(Qt::CTRL | Qt::Key_P)}, "IDS_KEY_PRINT"},
        {Shortcut::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}, "IDS_KEY_UNDO"},
        {Shortcut::Help, {QKeySequence(Qt::Key_F1)}, "IDS_KEY_HELP"},
        {Shortcut::NextControl,
         {QKeySequence(Qt::Key_Tab), QKeySequence(Qt::SHIFT | Qt::Key_Tab)},
         "IDS_KEY_TAB"},
        {Shortcut::PressControl,
         {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)},
         "IDS_KEY_PRESS"},
    };
    return rows;
}

} // namespace

std::span<const ShortcutRow> ShortcutTable() {
    return Rows();
}

const ShortcutRow& ShortcutRowOf(Shortcut shortcut) {
    for (const ShortcutRow& row : Rows())
        if (row.shortcut == shortcut)
            return row;
    return Rows().front();
}

QString ShortcutKeysText(Shortcut shortcut) {
    QStringList keys;
    for (const QKeySequence& key : ShortcutRowOf(shortcut).keys)
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

void BindShortcut(QWidget* window, Shortcut shortcut, std::function<void()> action) {
    for (const QKeySequence& key : ShortcutRowOf(shortcut).keys) {
        auto* bound = new QShortcut(key, window);
        bound->setContext(Qt::WindowShortcut);
        bound->setAutoRepeat(false);
        QObject::connect(bound, &QShortcut::activated, window, action);
    }
}

} // namespace shell
