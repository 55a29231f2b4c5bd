#include "detect/KnowLedgeDlg.h"

#include "detect/KnowledgeDocument.h"
#include "detect/rtf/RtfView.h"
#include "platform/Log.h"
#include "shell/DialogUnits.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/ScreenFit.h"
#include "shell/TabOrder.h"
#include "shell/VelarixApp.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr int kWidthDlu = 611;
constexpr int kHeightDlu = 440;
constexpr int kTextMargin = 24; // pixels

} // namespace

CKnowLedgeDlg::CKnowLedgeDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);
    setWindowTitle(GetLangText("IDS_MAIN_TPZS"));
    shell::FitResizableWindow(this, shell::DluSize(kWidthDlu, kHeightDlu));
    shell::SwallowEnterAndEscape(this);
    shell::KeepTabsInReadingOrder(this);

    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("idc%1").arg(IDC_TEXT));
    text_->setProperty("controlId", static_cast<int>(IDC_TEXT));
    text_->setFrameShape(QFrame::StyledPanel);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The keyboard's focus mark: the frame turns amber.
    text_->setStyleSheet("QTextBrowser { background: white; border: 2px solid rgb(200, 214, 228); }"
                         "QTextBrowser:focus { border-color: rgb(255, 196, 36); }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);

    documentId_ = detect::KnowledgeDocumentId(theApp.LanguageIndex);
    const QByteArray rtf = detect::KnowledgeDocumentBytes(documentId_);
    if (documentId_ != 0 && rtf.isEmpty())
        platform::Log(platform::LogLevel::Error, "file",
                      "the program carries no knowledge document " + std::to_string(documentId_));
    // An empty text (no document for the language) shows an empty viewer.
    detect::ShowRtf(*text_, rtf);
    // A reader, not an editor: the keys still move and select, but no
    // blinking cursor stands before the title (set after the text, whose
    // read-only set-up resets the cursor).
    text_->setCursorWidth(0);
    // Room around the text, as on a printed page.
    text_->document()->setDocumentMargin(kTextMargin);
}

void CKnowLedgeDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // From the start of the text, ready to scroll with the keys.
    text_->setFocus();
    text_->moveCursor(QTextCursor::Start);
    text_->verticalScrollBar()->setValue(0);
}
