#pragma once
// A figure of each spot over the visits, oldest first, for the progress
// charts and their page. Pure.

#include "analysis/CountChange.h"
#include "records/VisitRecord.h"

#include <string>
#include <vector>

namespace report {

enum class ProgressFigure { Density, MeanDiameter, ThinShare };

struct ProgressPoint {
    records::VisitTime time = 0; // the visit's start
    analysis::Figure figure;
};

struct ProgressSeries {
    std::string spot;
    std::vector<ProgressPoint> points; // oldest first
};

// One series per spot that has the figure in any of `visits` (any order),
// in the order of the spots' first appearance, oldest visit first; a hair
// below `thinHairMm` counts as thin.
std::vector<ProgressSeries> SeriesOf(const std::vector<records::Visit>& visits,
                                     ProgressFigure figure, double thinHairMm);

} // namespace report
