#include "report/FigureRating.h"

#include "analysis/Measurement.h"
#include "records/VisitRecord.h"
#include "report/RatingBands.h"

namespace report {

std::optional<FigureRating> RateFigure(const std::string& kind, const analysis::Figure& figure) {
    RatedKind rated = RatedKind::Density;
    if (kind == records::kDiameterKind)
        rated = RatedKind::Diameter;
    else if (kind == records::kLengthKind)
        rated = RatedKind::Length;
    else if (kind != records::kDensityKind)
        return std::nullopt;
    const RatingBoundaries& bounds = BoundariesOf(rated);
    const analysis::BandRating inBands = analysis::RateInBands(
        {figure.value, figure.u}, std::vector<double>(bounds.begin(), bounds.end()));
    return FigureRating{BandKey(rated, inBands.band), inBands.borderline};
}

} // namespace report
