#include "tools/DiameterSpread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

DiameterSpread SpreadOf(const std::vector<double>& diametersMm, double thinLimitMm) {
    DiameterSpread s;
    double sum = 0;
    int thin = 0;
    for (const double d : diametersMm) {
        if (!(d > 0))
            continue;
        ++s.hairs;
        sum += d;
        thin += d < thinLimitMm;
        const int bin = std::min(kSpreadBins - 1, static_cast<int>(d / kSpreadBinMm));
        ++s.bins[static_cast<size_t>(bin)];
    }
    if (s.hairs > 0) {
        s.meanMm = sum / s.hairs;
        s.thinShare = static_cast<double>(thin) / s.hairs;
    }
    return s;
}

std::string MeanDiameterText(const DiameterSpread& spread) {
    if (spread.hairs == 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.3f mm", spread.meanMm);
    return text;
}

std::string ThinShareText(const DiameterSpread& spread) {
    if (spread.hairs == 0)
        return {};
    return FormatInt(std::lround(spread.thinShare * 100)) + " %";
}

std::string SpreadFinding(const DiameterSpread& spread, double thinLimitMm,
                          const TextLookup& text) {
    if (spread.hairs == 0)
        return {};
    char mean[16];
    std::snprintf(mean, sizeof mean, "%.3f", spread.meanMm);
    std::string s = text("IDS_TFMD_SPREAD_FINDING");
    auto put = [&s](const char* placeholder, const std::string& value) {
        const size_t at = s.find(placeholder);
        if (at != std::string::npos)
            s.replace(at, 2, value);
    };
    put("%1", mean);
    put("%2", FormatInt(std::lround(thinLimitMm * 1000)));
    put("%3", FormatInt(std::lround(spread.thinShare * 100)));
    return s;
}

} // namespace tools
