/*
 * Rates a value by counting the boundaries it has reached, and maps the resulting band to a
 * language key. Both steps must be given the same kind, because the band number is the index into
 * that kind's key table.
 */
#include "report/RatingBands.h"

#include <algorithm>

namespace report {

int BandOf(RatedKind kind, double value) {
    const RatingBoundaries& boundaries = BoundariesOf(kind);
    // A value equal to a boundary has reached it: density 1.25 passes 1.0 and 1.25, giving band 2.
    return static_cast<int>(std::count_if(boundaries.begin(), boundaries.end(),
                                          [&](double boundary) { return value >= boundary; }));
}

std::string_view BandKey(RatedKind kind, int band) {
    static constexpr std::array<std::string_view, 4> kDensityKeys{
        "IDS_TFMD_VERYLOW", "IDS_TFMD_LOW", "IDS_TFMD_NORMAL", "IDS_TFMD_HIGH"};
    static constexpr std::array<std::string_view, 4> kDiameterKeys{
        "IDS_ZJCL_VERYFINE", "IDS_ZJCL_FINE", "IDS_TFMD_NORMAL", "IDS_ZJCL_CURDE"};
    static constexpr std::array<std::string_view, 4> kLengthKeys{
        "IDS_ZJCL_VERYSHORT", "IDS_ZJCL_SHORT", "IDS_TFMD_NORMAL", "IDS_ZJCL_LONG"};
    // Keeps the index inside the tables: band -1 reads the first key, 7 the last.
    const auto index = static_cast<size_t>(std::clamp(band, 0, 3));
    switch (kind) {
    case RatedKind::Density:
        return kDensityKeys[index];
    case RatedKind::Diameter:
        return kDiameterKeys[index];
    case RatedKind::Length:
        return kLengthKeys[index];
    }
    return kDensityKeys[index];
}

} // namespace report
