/*
 * Pairs the figures of two visits spot by spot and judges each change against its uncertainty.
 * EarlierVisit picks the visit to compare with, ChangesBetween matches the spots, and ChangeOf
 * gives the verdict for each pair of figures.
 */
#include "report/VisitChanges.h"

#include <algorithm>

namespace report {

FigureChange ChangeOf(const analysis::Figure& earlier, const analysis::Figure& later) {
    FigureChange c{earlier, later, analysis::ChangeBetween(earlier, later)};
    // An uncertainty of 0 or less means unknown, so it is tested before exceedsUncertainty, which
    // would otherwise decide without a known spread.
    if (earlier.u <= 0 || later.u <= 0)
        c.verdict = ChangeVerdict::UnknownSpread;
    else
        c.verdict = c.change.exceedsUncertainty ? ChangeVerdict::Exceeds : ChangeVerdict::Within;
    return c;
}

std::vector<SpotChange> ChangesBetween(const records::Visit& earlier, const records::Visit& later,
                                       double thinHairMm) {
    std::vector<SpotChange> changes;
    const std::vector<SpotFigures> before = FiguresOf(earlier, thinHairMm);
    for (const SpotFigures& now : FiguresOf(later, thinHairMm)) {
        const auto then = std::find_if(before.begin(), before.end(),
                                       [&](const SpotFigures& s) { return s.spot == now.spot; });
        if (then == before.end())
            continue;
        SpotChange change;
        change.spot = now.spot;
        const auto pair =
            [](const std::optional<analysis::Figure>& a,
               const std::optional<analysis::Figure>& b) -> std::optional<FigureChange> {
            if (!a || !b)
                return std::nullopt;
            return ChangeOf(*a, *b);
        };
        change.density = pair(then->density, now.density);
        change.meanDiameter = pair(then->meanDiameter, now.meanDiameter);
        change.thinShare = pair(then->thinShare, now.thinShare);
        // A spot where no figure exists in both visits is dropped, so each entry returned holds at
        // least one change.
        if (change.density || change.meanDiameter || change.thinShare)
            changes.push_back(std::move(change));
    }
    return changes;
}

const records::Visit* EarlierVisit(const std::vector<records::Visit>& visits,
                                   const records::Visit& visit) {
    const records::Visit* best = nullptr;
    for (const records::Visit& v : visits)
        if (v.opening.started < visit.opening.started &&
            (!best || v.opening.started > best->opening.started))
            best = &v;
    return best;
}

} // namespace report
