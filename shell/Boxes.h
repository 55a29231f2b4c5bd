#pragma once
// The small modal boxes every window uses.

#include <QString>

class QWidget;

// Shows `text` in the tip box, modally; returns when the box has closed by
// itself (after 2 seconds).
void ShowTip(const QString& text);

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
