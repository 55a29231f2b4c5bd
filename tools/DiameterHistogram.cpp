/*
 * Draws a diameter spread as bars scaled to the fullest bin, above a line of text with the scale.
 * SetSpread stores the values and asks for a repaint; paintEvent works from the stored copy alone.
 */
#include "tools/DiameterHistogram.h"

#include <QPainter>

#include <algorithm>

namespace tools {
namespace {

const QColor kThinColour(231, 140, 0);
const QColor kOtherColour(12, 170, 60);
const QColor kAxisColour(120, 160, 204);
const QColor kTextColour(0x1d, 0x2b, 0x36);

} // namespace

DiameterHistogram::DiameterHistogram(QWidget* parent) : QWidget(parent) {
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiameterHistogram::SetSpread(const DiameterSpread& spread, double thinLimitMm) {
    spread_ = spread;
    thinLimitMm_ = thinLimitMm;
    update();
}

void DiameterHistogram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const QRect plot(1, 1, width() - 2, height() - textHeight - 3);
    p.setPen(kAxisColour);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    const int most = *std::max_element(spread_.bins.begin(), spread_.bins.end());
    const double step = static_cast<double>(plot.width()) / kSpreadBins;
    // With no hairs `most` is 0, so the loop is skipped and nothing is divided by it.
    for (int i = 0; i < kSpreadBins && most > 0; ++i) {
        const int count = spread_.bins[static_cast<size_t>(i)];
        if (count == 0)
            continue;
        // At least one pixel: 1 hair against 200 at a usable height of 40 would otherwise round
        // down to 0.
        const int h = std::max(1, count * (plot.height() - 1) / most);
        const int x0 = plot.left() + static_cast<int>(i * step) + 1;
        const int x1 = plot.left() + static_cast<int>((i + 1) * step) - 1;
        // A bin is thin when its upper edge is within the limit, the small term absorbing
        // rounding. A bin the limit cuts through gets the other colour.
        const bool thin = (i + 1) * kSpreadBinMm <= thinLimitMm_ + 1e-9;
        p.fillRect(
            QRect(QPoint(x0, plot.bottom() - h), QPoint(std::max(x0, x1), plot.bottom() - 1)),
            thin ? kThinColour : kOtherColour);
    }
    p.setPen(kTextColour);
    const QRect scale(plot.left(), plot.bottom() + 2, plot.width(), textHeight);
    p.drawText(scale, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0"));
    p.drawText(scale, Qt::AlignRight | Qt::AlignTop,
               QString::number(kSpreadBins * kSpreadBinMm * 1000, 'f', 0) + QStringLiteral(" µm"));
}

} // namespace tools
