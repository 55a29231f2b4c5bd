#pragma once
// Shows an RTF document in a QTextBrowser as a reader expects it: read-only,
// selectable, scrollable, from its start.

#include "detect/rtf/RtfReader.h"

#include <QByteArray>

class QTextBrowser;

namespace detect {

// Reads `rtf` into a new document owned by `browser` (the one it showed
// before goes, when the browser owned it) and shows it from the start.
// Returns what ReadRtf returned; when the bytes are no RTF the browser
// shows an empty document.
bool ShowRtf(QTextBrowser& browser, const QByteArray& rtf, RtfStats* stats = nullptr);

} // namespace detect
