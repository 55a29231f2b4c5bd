#include "detect/rtf/RtfView.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

namespace detect {

bool ShowRtf(QTextBrowser& browser, const QByteArray& rtf, RtfStats* stats) {
    auto* doc = new QTextDocument(&browser);
    bool ok = ReadRtf(rtf, *doc, stats);
    // The browser drops only documents of its own making (setDocument deletes
    // those); one we gave it before goes here.
    QTextDocument* previous = browser.document();
    bool ours = previous && previous->parent() == &browser;
    browser.setDocument(doc);
    if (ours)
        delete previous;
    browser.setReadOnly(true);
    browser.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nothing in these documents is to be followed.
    browser.setOpenLinks(false);
    browser.setOpenExternalLinks(false);
    browser.setTextCursor(QTextCursor(doc));
    browser.verticalScrollBar()->setValue(0);
    browser.horizontalScrollBar()->setValue(0);
    return ok;
}

} // namespace detect
