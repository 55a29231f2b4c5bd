#include "shell/TipDlg.h"

#include "shell/Boxes.h"
#include "shell/DialogUnits.h"
#include "shell/Fonts.h"
#include "shell/KeySwallower.h"
#include "shell/VelarixApp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
std::atomic<int> tipDurationMs{2000};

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

CTipDlg::CTipDlg(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), text_(text) {
    setModal(true);
    setFont(TipFont(theApp.LanguageIndex));
    shell::SwallowEnterAndEscape(this);
    // The strip is as wide as its layout size, wider only when a long text
    // (a database message, say) would not fit on its one line.
    QSize size = shell::DluSize(587, 23);
    int textWidth = QFontMetrics(font()).horizontalAdvance(text_) + 40;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        textWidth = std::min(textWidth, screen->availableGeometry().width() - 20);
    setFixedSize(std::max(size.width(), textWidth), size.height());
}

void CTipDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area = anchor && anchor != this ? anchor->frameGeometry()
                 : QGuiApplication::primaryScreen()
                     ? QGuiApplication::primaryScreen()->availableGeometry()
                     : QRect(0, 0, 1024, 768);
    move(area.center() - rect().center());
    QTimer::singleShot(TipDurationMs(), this, &QDialog::reject);
}

void CTipDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(187, 211, 238));
    p.setPen(QColor(255, 0, 0));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void ShowTip(const QString& text) {
    CTipDlg box(text, QApplication::activeWindow());
    box.exec();
}
