/*
 * Composes rating field and finding texts from looked-up language texts, falling back to simpler
 * forms where the full one does not work.
 */
#include "tools/FigureTexts.h"

#include "report/Findings.h"

namespace tools {

std::string RatingFieldText(std::string_view bandKey, bool borderline, const TextLookup& text) {
    const std::string band = text(bandKey);
    if (!borderline)
        return band;
    std::string composed = text("IDS_RATING_BORDERLINE");
    const size_t at = composed.find("%1");
    // A language text without %1 still shows both parts, the band first.
    if (at == std::string::npos)
        return band + " (" + composed + ")";
    return composed.replace(at, 2, band);
}

std::string FindingFigureText(std::string_view bandKey, bool borderline, std::string_view figure,
                              std::string_view unit, const TextLookup& text) {
    const std::string rating = text(borderline ? std::string_view("IDS_BORDERLINE") : bandKey);
    const std::string number(figure);
    const std::string candidates[] = {
        rating + "(" + number + " " + std::string(unit) + ")",
        rating + "(" + number + ")",
        number + " " + std::string(unit),
    };
    // Longest first: the first candidate that FindingText returns unchanged wins; the bare number
    // is returned without that check.
    for (const std::string& candidate : candidates)
        if (report::FindingText(candidate) == candidate)
            return candidate;
    return number;
}

} // namespace tools
