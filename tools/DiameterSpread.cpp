/*
 * Turns a list of diameters into bins, a mean and a share of thin hairs, and words these for
 * display. SpreadOf does the arithmetic; the text functions read its result and give an empty text
 * when no hair was counted.
 */
#include "tools/DiameterSpread.h"

#include "tools/HairMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

namespace {

// "0.072 ± 0.004", or "0.072" without an uncertainty.
std::string MeanText(const DiameterSpread& spread) {
    return analysis::FormatWithUncertainty({spread.meanMm, spread.meanU}, 3);
}

// In per cent, whole: "40 ± 33".
std::string ThinShareFigure(const DiameterSpread& spread) {
    return analysis::FormatWithUncertainty({spread.thinShare * 100, spread.thinShareU * 100}, 0);
}

} // namespace

DiameterSpread SpreadOf(const std::vector<double>& diametersMm, double thinLimitMm,
                        double scaleRelativeU) {
    DiameterSpread s;
    double sum = 0;
    int thin = 0;
    std::vector<MeasuredValue> values;
    for (const double d : diametersMm) {
        // Written this way round, the test drops NaN as well as zero and negative diameters.
        if (!(d > 0))
            continue;
        values.push_back({d, 0.0, scaleRelativeU});
        ++s.hairs;
        sum += d;
        // A hair exactly at the limit is not thin.
        thin += d < thinLimitMm;
        // With bins of 0.01 mm, 0.072 falls into bin 7; anything beyond the scale is gathered in
        // the last bin.
        const int bin = std::min(kSpreadBins - 1, static_cast<int>(d / kSpreadBinMm));
        ++s.bins[static_cast<size_t>(bin)];
    }
    // Without a hair both divisions would be by zero, so the figures keep their defaults.
    if (s.hairs > 0) {
        s.meanMm = sum / s.hairs;
        const analysis::Measured share = analysis::ShareOf(thin, s.hairs);
        s.thinShare = share.value;
        s.thinShareU = share.u;
        s.meanU = AverageFigure(values)->u;
    }
    return s;
}

std::string MeanDiameterText(const DiameterSpread& spread) {
    if (spread.hairs == 0)
        return {};
    return MeanText(spread);
}

std::string ThinShareText(const DiameterSpread& spread) {
    if (spread.hairs == 0)
        return {};
    return ThinShareFigure(spread) + " %";
}

std::string SpreadFinding(const DiameterSpread& spread, double thinLimitMm,
                          const TextLookup& text) {
    if (spread.hairs == 0)
        return {};
    const std::string mean = MeanText(spread);
    std::string s = text("IDS_TFMD_SPREAD_FINDING");
    // Replaces the first occurrence of a two-character placeholder; a text that lacks it stays as
    // it is.
    auto put = [&s](const char* placeholder, const std::string& value) {
        const size_t at = s.find(placeholder);
        if (at != std::string::npos)
            s.replace(at, 2, value);
    };
    put("%1", mean);
    // Millimetres to whole micrometres: 0.04 becomes 40.
    put("%2", FormatInt(std::lround(thinLimitMm * 1000)));
    put("%3", ThinShareFigure(spread));
    return s;
}

} // namespace tools
