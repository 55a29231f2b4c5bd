#include "report/ProgressSeries.h"

#include "report/VisitFigures.h"

#include <algorithm>

namespace report {

std::vector<ProgressSeries> SeriesOf(const std::vector<records::Visit>& visits,
                                     ProgressFigure figure, double thinHairMm) {
    std::vector<const records::Visit*> oldestFirst;
    for (const records::Visit& v : visits)
        oldestFirst.push_back(&v);
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const records::Visit* a, const records::Visit* b) {
                         return a->opening.started < b->opening.started;
                     });
    std::vector<ProgressSeries> series;
    for (const records::Visit* visit : oldestFirst)
        for (const SpotFigures& s : FiguresOf(*visit, thinHairMm)) {
            const std::optional<analysis::Figure>& f = figure == ProgressFigure::Density ? s.density
                                                       : figure == ProgressFigure::MeanDiameter
                                                           ? s.meanDiameter
                                                           : s.thinShare;
            if (!f)
                continue;
            auto it = std::find_if(series.begin(), series.end(),
                                   [&](const ProgressSeries& p) { return p.spot == s.spot; });
            if (it == series.end()) {
                series.push_back({s.spot, {}});
                it = series.end() - 1;
            }
            it->points.push_back({visit->opening.started, *f});
        }
    return series;
}

} // namespace report
