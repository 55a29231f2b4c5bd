#pragma once
// How the tools write a figure with its uncertainty into a rating field
// and into the findings: the 95 % interval ("0.072 ± 0.004",
// analysis::FormatWithUncertainty), a borderline rating said so.

#include "tools/ToolTexts.h"

#include <string>
#include <string_view>

namespace tools {

// A rating field's text: the band's text, or for a rating whose interval
// reaches over a band boundary "<band's text> (borderline)"
// ("IDS_RATING_BORDERLINE" with the band's text for %1).
std::string RatingFieldText(std::string_view bandKey, bool borderline, const TextLookup& text);

// A result as the findings keep it: "<rating>(<figure> <unit>)", the
// rating being the band's text or, when borderline, "IDS_BORDERLINE"'s.
// The findings' items hold 31 bytes: a text too long for them drops the
// unit, then the rating, rather than being cut inside the figure.
std::string FindingFigureText(std::string_view bandKey, bool borderline, std::string_view figure,
                              std::string_view unit, const TextLookup& text);

} // namespace tools
