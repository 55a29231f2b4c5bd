#pragma once
// What changed at each spot from one visit to a later one: the change of
// density and of mean diameter with the standard uncertainty of the change
// (analysis/CountChange.h: the two visits' uncertainties in quadrature),
// and whether the change is larger than its own 95 % interval. A change
// whose uncertainty is not known (a figure of either visit states none) is
// said so rather than called larger or smaller. Pure.

#include "analysis/CountChange.h"
#include "records/VisitRecord.h"
#include "report/VisitFigures.h"

#include <optional>
#include <string>
#include <vector>

namespace report {

enum class ChangeVerdict {
    Exceeds,       // larger than its 95 % interval
    Within,        // within it: not shown to be a change
    UnknownSpread, // the uncertainty of either figure is not known
};

struct FigureChange {
    analysis::Figure earlier;
    analysis::Figure later;
    analysis::Change change;
    ChangeVerdict verdict = ChangeVerdict::UnknownSpread;
};

struct SpotChange {
    std::string spot;
    std::optional<FigureChange> density;
    std::optional<FigureChange> meanDiameter;
    std::optional<FigureChange> thinShare;
};

FigureChange ChangeOf(const analysis::Figure& earlier, const analysis::Figure& later);

// The spots both visits have figures of, in the later visit's order; a
// hair below `thinHairMm` counts as thin.
std::vector<SpotChange> ChangesBetween(const records::Visit& earlier, const records::Visit& later,
                                       double thinHairMm);

// The visit before `visit` among `visits` (any order): the latest begun
// before it; nullptr when there is none.
const records::Visit* EarlierVisit(const std::vector<records::Visit>& visits,
                                   const records::Visit& visit);

} // namespace report
