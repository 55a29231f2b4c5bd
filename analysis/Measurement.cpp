#include "analysis/Measurement.h"

#include "analysis/Uncertainty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace analysis {

double Measured::Expanded() const {
    return kCoverage95 * u;
}

PixelScale PixelScaleOf(const optics::Scale& scale, int pictureWidth) {
    return {scale.MmPerPixel(pictureWidth), scale.RelativeU()};
}

Measured DiameterMm(double diameterPx, double diameterPxU, const PixelScale& scale) {
    Measured m;
    m.value = diameterPx * scale.mmPerPx;
    m.u = CombineAbsolute(diameterPxU * scale.mmPerPx, m.value * scale.relativeU);
    return m;
}

Measured LengthMm(double lengthPx, const PixelScale& scale) {
    Measured m;
    m.value = lengthPx * scale.mmPerPx;
    // One pixel at either end, independently.
    m.u = CombineAbsolute(std::sqrt(2.0) * scale.mmPerPx, m.value * scale.relativeU);
    return m;
}

Measured DensityPerCm2(int count, double areaPx, const PixelScale& scale) {
    Measured m;
    const double areaCm2 = areaPx * scale.mmPerPx * scale.mmPerPx / 100.0;
    if (areaCm2 <= 0.0 || count < 0)
        return m;
    m.value = count / areaCm2;
    // No hair seen still leaves the uncertainty of one.
    const double countU = std::sqrt(std::max(count, 1));
    m.u = CombineAbsolute(countU / areaCm2, m.value * 2.0 * scale.relativeU);
    return m;
}

BandRating RateInBands(const Measured& figure, const std::vector<double>& boundaries) {
    BandRating rating;
    const double reach = figure.Expanded();
    for (double boundary : boundaries) {
        if (figure.value >= boundary)
            ++rating.band;
        if (std::fabs(figure.value - boundary) < reach)
            rating.borderline = true;
    }
    return rating;
}

Measured ShareOf(int hits, int n) {
    if (n <= 0)
        return {};
    const double adjusted = (hits + 2.0) / (n + 4.0);
    return {static_cast<double>(hits) / n, std::sqrt(adjusted * (1 - adjusted) / (n + 4.0))};
}

std::string FormatWithUncertainty(const Measured& figure, int digits) {
    char text[64];
    const double half = figure.Expanded();
    if (!(half > 0.0) || !std::isfinite(half)) {
        std::snprintf(text, sizeof text, "%.*f", std::max(0, digits), figure.value);
        return text;
    }
    // Decimal place of the uncertainty's leading digit, one more unless
    // that digit is 3 or more.
    const int leading = static_cast<int>(std::floor(std::log10(half)));
    const double lead = half / std::pow(10.0, leading);
    int decimals = -leading + (lead < 3.0 ? 1 : 0);
    decimals = std::clamp(decimals, 0, 9);
    std::snprintf(text, sizeof text, "%.*f ± %.*f", decimals, figure.value, decimals, half);
    return text;
}

} // namespace analysis
