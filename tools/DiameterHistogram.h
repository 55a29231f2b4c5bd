#pragma once
// The small histogram of hair diameters in the density window: one bar per
// ten micrometres, thin hairs (below the thin-hair limit) in the vellus
// marks' orange, the others in the skin's green, the scale in micrometres
// beneath.

#include "tools/DiameterSpread.h"

#include <QWidget>

namespace tools {

class DiameterHistogram : public QWidget {
public:
    explicit DiameterHistogram(QWidget* parent = nullptr);
    void SetSpread(const DiameterSpread& spread, double thinLimitMm);
    const DiameterSpread& Spread() const { return spread_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiameterSpread spread_;
    double thinLimitMm_ = kThinHairLimitMm;
};

} // namespace tools
