#pragma once
// The small modal boxes every window uses.

#include <QString>
#include <string>

class QWidget;

// Shows `text` in the tip box, modally; returns when the box has closed by
// itself (after 2 seconds).
void ShowTip(const QString& text);

// After a save: the tip box with `text` (which names the file written) and
// a button that opens the folder of `writtenFile` in the desktop's file
// manager; it stays three times as long as a tip, or until the button is
// pressed.
void ShowSavedTip(const QString& text, const std::string& writtenFile);

// Asks `text` in the confirmation box: 1 for OK, 2 for Cancel. Callers act
// only on 1.
int AskConfirm(const QString& text);

namespace shell {

// Makes the tip box show what the layers below the windows report to the
// operator (platform::ReportToOperator): the text of the key followed by
// the detail. Part of preparing the data folder.
void InstallOperatorTips();

} // namespace shell

// Test-only: how long a tip box stays open. The program always uses 2000 ms.
void SetTipDurationMs(int ms);
int TipDurationMs();
