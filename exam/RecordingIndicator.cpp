#include "exam/RecordingIndicator.h"

#include "shell/VelarixApp.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kInset = 14;   // from the live picture's corner
constexpr int kPadding = 12; // inside the pill
constexpr int kDotGap = 8;
const QColor kPill(10, 26, 46, 190);
const QColor kDot(235, 40, 48);
} // namespace

CRecordingIndicator::CRecordingIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName("recordingIndicator");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont font = theApp.LabelFont;
    font.setBold(true);
    setFont(font);
    hide();
}

void CRecordingIndicator::SetText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    resize(sizeHint());
    update();
}

void CRecordingIndicator::SetDotLit(bool lit) {
    if (lit == dotLit_)
        return;
    dotLit_ = lit;
    update();
}

void CRecordingIndicator::PlaceIn(const QRect& live) {
    setGeometry(QRect(live.topLeft() + QPoint(kInset, kInset), sizeHint()));
}

QSize CRecordingIndicator::sizeHint() const {
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 10;
    const int dot = metrics.height() / 2 + 2;
    return {kPadding + dot + kDotGap + metrics.horizontalAdvance(text_) + kPadding, height};
}

void CRecordingIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(kPill);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const QFontMetrics metrics(font());
    const int dot = metrics.height() / 2 + 2;
    const QRectF dotRect(kPadding, (height() - dot) / 2.0, dot, dot);
    p.setPen(Qt::NoPen);
    p.setBrush(dotLit_ ? kDot : QColor(110, 40, 48));
    p.drawEllipse(dotRect);

    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRect(kPadding + dot + kDotGap, 0, width(), height()),
               Qt::AlignLeft | Qt::AlignVCenter, text_);
}
