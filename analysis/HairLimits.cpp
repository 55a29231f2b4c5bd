/*
 * Reads both diameter limits through one helper, which checks each by itself and turns micrometres
 * into millimetres.
 */
#include "analysis/HairLimits.h"

#include "platform/IniProfile.h"

namespace analysis {

namespace {

double LimitMm(const std::string& setupIni, const char* key, int defaultUm) {
    const int um = platform::ReadIniInt(setupIni, "analysis", key, defaultUm);
    // The divisor must stay a double: 30 gives 0.03, where whole-number division would give 0.
    return (um > 0 && um < 1000 ? um : defaultUm) / 1000.0;
}

} // namespace

HairLimits ReadHairLimits(const std::string& setupIni) {
    return {LimitMm(setupIni, "vellus_limit_um", kDefaultVellusLimitUm),
            LimitMm(setupIni, "thin_hair_limit_um", kDefaultThinHairLimitUm)};
}

} // namespace analysis
