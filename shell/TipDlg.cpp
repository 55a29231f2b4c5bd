#include "shell/TipDlg.h"

#include "platform/Paths.h"
#include "resources/ResourceTable.h"
#include "shell/Boxes.h"
#include "shell/DialogUnits.h"
#include "shell/Fonts.h"
#include "shell/KeySwallower.h"
#include "shell/Language.h"
#include "shell/TabOrder.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {
std::atomic<int> tipDurationMs{2000};
// The tip after a save: its button, within the strip.
constexpr int kOpenFolderMargin = 4;
constexpr int kOpenFolderMinWidth = 120;
constexpr int kOpenFolderCaptionHeight = 15;

QFont TipFont(int languageIndex) {
    return LanguageFont(languageIndex, languageIndex == 2 ? 26 : 20);
}
} // namespace

void SetTipDurationMs(int ms) {
    tipDurationMs = ms;
}
int TipDurationMs() {
    return tipDurationMs;
}

CTipDlg::CTipDlg(const QString& text, QWidget* parent, const QString& folderToOpen)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), text_(text), folder_(folderToOpen) {
    setModal(true);
    setFont(TipFont(theApp.LanguageIndex));
    shell::SwallowEnterAndEscape(this);
    shell::KeepTabsInReadingOrder(this);
    QSize size = shell::DluSize(587, 23);
    int buttonRoom = 0;
    if (!folder_.isEmpty()) {
        openFolder_ = new CGdipButton(this);
        openFolder_->setObjectName("openFolder");
        openFolder_->SetPictures(kResConfirmButtonSkin);
        openFolder_->SetCaption(GetLangText("IDS_OPEN_FOLDER"), theApp.LanguageIndex, 0,
                                kOpenFolderCaptionHeight, CGdipButton::Align::Centre);
        const int width =
            std::max(kOpenFolderMinWidth,
                     openFolder_->fontMetrics().horizontalAdvance(openFolder_->text()) + 32);
        openFolder_->setFixedSize(width, size.height() - 2 * kOpenFolderMargin);
        buttonRoom = width + 2 * kOpenFolderMargin;
        connect(openFolder_, &QAbstractButton::clicked, this, [this] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder_));
            accept();
        });
    }
    // The strip is as wide as its layout size, wider only when a long text
    // (a database message, a file's path) would not fit on its one line.
    const QFontMetrics metrics(font());
    const int oneLine = metrics.horizontalAdvance(text_) + 40 + buttonRoom;
    int textWidth = oneLine;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        textWidth = std::min(textWidth, screen->availableGeometry().width() - 20);
    int height = size.height();
    if (textWidth < oneLine) {
        // Broken between words (and between the characters of Chinese and
        // Korean), unless a word alone is wider than the room.
        const int room = textWidth - 40 - buttonRoom;
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, text_);
        if (wrapped.width() <= room) {
            lines_ = std::max(1, wrapped.height() / metrics.lineSpacing());
            height = std::max(height, wrapped.height() + size.height() - metrics.height());
        }
    }
    setFixedSize(std::max(size.width(), textWidth), height);
    if (openFolder_)
        openFolder_->move(width() - openFolder_->width() - kOpenFolderMargin,
                          (height - openFolder_->height()) / 2);
}

QRect CTipDlg::TextRect() const {
    if (!openFolder_)
        return rect();
    return QRect(0, 0, openFolder_->x() - kOpenFolderMargin, height());
}

void CTipDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area = anchor && anchor != this ? anchor->frameGeometry()
                 : QGuiApplication::primaryScreen()
                     ? QGuiApplication::primaryScreen()->availableGeometry()
                     : QRect(0, 0, 1024, 768);
    move(area.center() - rect().center());
    // Time to read a path and reach for the button.
    // Each further line of a long text, half a tip's time more.
    const int readingMs = TipDurationMs() + (lines_ - 1) * TipDurationMs() / 2;
    QTimer::singleShot(openFolder_ ? 3 * readingMs : readingMs, this, &QDialog::reject);
}

void CTipDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(187, 211, 238));
    p.setPen(QColor(255, 0, 0));
    p.setFont(font());
    // What no break can split keeps its end, where a file's name is.
    const QRect room = TextRect().adjusted(8, 0, -8, 0);
    if (lines_ > 1) {
        p.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, text_);
        return;
    }
    const QString shown = p.fontMetrics().elidedText(text_, Qt::ElideMiddle, room.width());
    p.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void ShowTip(const QString& text) {
    CTipDlg box(text, QApplication::activeWindow());
    box.exec();
}

void ShowSavedTip(const QString& text, const std::string& writtenFile) {
    CTipDlg box(text, QApplication::activeWindow(),
                QString::fromStdString(platform::ParentOf(writtenFile)));
    box.exec();
}
