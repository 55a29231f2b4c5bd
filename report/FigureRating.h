#pragma once
// The rating of a stored measurement, worked out again from its figure and
// the program's bands (report/RatingBands.h): the band the value lies in,
// as the result window rated it when it was saved, and whether the
// figure's 95 % interval reaches over a band's boundary (borderline), as
// analysis::RateInBands judges it. Pure.

#include "analysis/CountChange.h"

#include <optional>
#include <string>
#include <string_view>

namespace report {

struct FigureRating {
    std::string_view key; // the band's language key ("IDS_TFMD_LOW", ...)
    bool borderline = false;
};

// `kind` as stored (records::kDensityKind, ...); nullopt for a kind that
// has no bands.
std::optional<FigureRating> RateFigure(const std::string& kind, const analysis::Figure& figure);

} // namespace report
