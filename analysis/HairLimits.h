#pragma once
// The diameters below which a hair counts as vellus (the counting's kinds)
// and as thin (the share of thin hairs every page, chart, PDF and table
// gives): one setting each, in Setup.ini section "analysis", whole
// micrometres, read here and nowhere else.

#include <string>

namespace analysis {

inline constexpr int kDefaultVellusLimitUm = 30;
inline constexpr int kDefaultThinHairLimitUm = 40;

struct HairLimits {
    double vellusMm = kDefaultVellusLimitUm / 1000.0;
    double thinMm = kDefaultThinHairLimitUm / 1000.0;
};

// `vellus_limit_um` and `thin_hair_limit_um` of the section "analysis" of
// `setupIni`; a missing key, or a value outside 1..999, gives the default.
HairLimits ReadHairLimits(const std::string& setupIni);

} // namespace analysis
