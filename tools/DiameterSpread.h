#pragma once
// The spread of the hair diameters the counting measured on a picture: the
// mean shaft diameter, the share of thin hairs (below a limit, a setting)
// and a histogram in steps of ten micrometres.

#include "tools/ToolTexts.h"

#include <array>
#include <string>
#include <vector>

namespace tools {

// Below this diameter a hair counts as thin, unless the setting says otherwise.
inline constexpr double kThinHairLimitMm = 0.040;
// Bins of 10 micrometres from 0; the last holds everything from 110 on.
inline constexpr int kSpreadBins = 12;
inline constexpr double kSpreadBinMm = 0.010;

struct DiameterSpread {
    int hairs = 0;
    double meanMm = 0;
    // Standard uncertainty of the mean: the hairs' spread (s / sqrt N) and
    // the scale's; 0 for fewer than two hairs on the nominal scale.
    double meanU = 0;
    double thinShare = 0;  // 0..1
    double thinShareU = 0; // its standard uncertainty (analysis::ShareOf)
    std::array<int, kSpreadBins> bins{};
};

// `scaleRelativeU`: the relative standard uncertainty of the scale the
// diameters were measured with.
DiameterSpread SpreadOf(const std::vector<double>& diametersMm, double thinLimitMm,
                        double scaleRelativeU = 0);

// "0.072 ± 0.004" in millimetres (the mean's 95 % interval; "0.072"
// without one; the window's caption names the unit) and "12 ± 9 %" as the
// window shows them; "" for no hair.
std::string MeanDiameterText(const DiameterSpread& spread);
std::string ThinShareText(const DiameterSpread& spread);

// The findings' text of the spread, from "IDS_TFMD_SPREAD_FINDING" ("Mean
// diameter %1 mm, thin hairs (below %2 µm) %3 %", the mean with its
// interval as MeanDiameterText writes it); "" for no hair.
std::string SpreadFinding(const DiameterSpread& spread, double thinLimitMm, const TextLookup& text);

} // namespace tools
