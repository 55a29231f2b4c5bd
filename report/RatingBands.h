#pragma once
// The four rating bands of each measured kind, as the result windows rate
// a figure and their legends read, and the language keys of the bands: the
// one place the density and diameter windows and every export that rates
// a stored figure again take them from, so a visit read back is rated as
// the window rated it.
//   density (hairs per mm²): very low below 1, low below 1.25, normal
//                            below 1.5, high from 1.5;
//   diameter, length (mm):   below 0.01, below 0.15, below 0.20, from 0.20.

#include <array>
#include <string_view>

namespace report {

enum class RatedKind { Density, Diameter, Length };

// The three boundaries between the four bands, ascending.
using RatingBoundaries = std::array<double, 3>;
inline constexpr RatingBoundaries kDensityBoundaries{1.0, 1.25, 1.5};
inline constexpr RatingBoundaries kMeasureBoundaries{0.01, 0.15, 0.20};

constexpr const RatingBoundaries& BoundariesOf(RatedKind kind) {
    return kind == RatedKind::Density ? kDensityBoundaries : kMeasureBoundaries;
}

// The band of `value`: 0 below the first boundary, ... 3 from the last.
int BandOf(RatedKind kind, double value);

// The language key of `band` (0 .. 3) of `kind`. Density: "IDS_TFMD_VERYLOW",
// "IDS_TFMD_LOW", "IDS_TFMD_NORMAL", "IDS_TFMD_HIGH"; diameter:
// "IDS_ZJCL_VERYFINE", "IDS_ZJCL_FINE", "IDS_TFMD_NORMAL", "IDS_ZJCL_CURDE";
// length: "IDS_ZJCL_VERYSHORT", "IDS_ZJCL_SHORT", "IDS_TFMD_NORMAL",
// "IDS_ZJCL_LONG".
std::string_view BandKey(RatedKind kind, int band);

} // namespace report
