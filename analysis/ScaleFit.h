#pragma once
// From the located division lines to the spacing at the picture's centre:
// a least-squares polynomial of line position against index (cubic when
// there are lines enough), lines that stray set aside, the spacing read
// where the scale passes the centre and corrected for a slight barrel
// distortion, with its standard uncertainty.

#include <optional>
#include <vector>

namespace analysis {

struct IndexedPosition {
    int index = 0;
    double position = 0.0; // pixels along the scale
};

struct CentreSpacing {
    double spacingPx = 0.0;
    double spacingU = 0.0;   // standard uncertainty
    double residualPx = 0.0; // scatter of the lines about the fit
    std::vector<bool> used;  // per line: in the fit (false: set aside)
};

// `centre`: the position of the picture's centre along the scale;
// `rowsMeanSquare`: the mean square distance of the profile's rows from
// the centre, across the scale. nullopt when fewer than `minLines` lines
// stay in the fit.
std::optional<CentreSpacing> FitCentreSpacing(const std::vector<IndexedPosition>& lines,
                                              double centre, double rowsMeanSquare, int minLines);

} // namespace analysis
