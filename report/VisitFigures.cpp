/*
 * Turns a visit's stored measurements into figures with standard uncertainties, gathered by spot.
 * FiguresOf goes over the measurements once to find the last density and the last diameter
 * measurement of each spot, then works out the spot's figures from those two; FiguresAt picks one
 * spot out of its result. Separate parts of an uncertainty are joined with hypot, the root of the
 * sum of their squares. Nothing is kept between calls.
 */
#include "report/VisitFigures.h"

#include "analysis/Measurement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

// Mean and the standard uncertainty of the mean of single values.
analysis::Figure MeanOf(const std::vector<double>& values) {
    // The list must not be empty, or the division gives NaN; the callers test that first. For 0.06
    // and 0.08 the mean is 0.07, the standard deviation sqrt(0.0002 / 1) = 0.0141 and the
    // uncertainty 0.0141 / sqrt(2) = 0.01.
    const double n = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    // A single value shows no spread, and n - 1 would be a division by zero below.
    if (values.size() < 2)
        return {mean, 0};
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return {mean, std::sqrt(squares / (n - 1)) / std::sqrt(n)};
}

} // namespace

analysis::Figure ThinShareOf(const std::vector<double>& diameters, double thinHairMm) {
    // The comparison is strict: a hair exactly at the limit is not thin.
    const auto thin =
        std::count_if(diameters.begin(), diameters.end(), [&](double d) { return d < thinHairMm; });
    const analysis::Measured share =
        analysis::ShareOf(static_cast<int>(thin), static_cast<int>(diameters.size()));
    return {share.value, share.u};
}

analysis::Figure FigureOf(const records::VisitMeasurement& m) {
    // A value of 1.2 with 100 marks and a stored uncertainty of 0.05 has a count part of 1.2 / 10
    // = 0.12, so the result is hypot(0.05, 0.12) = 0.13.
    if (m.kind == records::kDensityKind && !m.marks.empty())
        return {m.value, std::hypot(m.uncertainty,
                                    m.value / std::sqrt(static_cast<double>(m.marks.size())))};
    if (m.kind == records::kDiameterKind && !m.diameters.empty())
        return {m.value, std::hypot(m.uncertainty, MeanOf(m.diameters).u)};
    return {m.value, m.uncertainty};
}

std::string SpotOfMeasurement(const records::Visit& visit, const records::VisitMeasurement& m) {
    if (!m.spot.empty())
        return m.spot;
    for (const records::VisitPicture& picture : visit.pictures)
        if (picture.path == m.picture)
            return picture.spot;
    return {};
}

std::vector<SpotFigures> FiguresOf(const records::Visit& visit, double thinHairMm) {
    std::vector<SpotFigures> spots;
    // The last measurement of each kind per spot, in the order spots first appear.
    struct Last {
        const records::VisitMeasurement* density = nullptr;
        const records::VisitMeasurement* diameter = nullptr;
    };
    // Runs parallel to spots: last[i] belongs to spots[i], so both must grow together.
    std::vector<Last> last;
    for (const records::VisitMeasurement& m : visit.measurements) {
        if (m.kind != records::kDensityKind && m.kind != records::kDiameterKind)
            continue;
        const std::string spot = SpotOfMeasurement(visit, m);
        auto it = std::find_if(spots.begin(), spots.end(),
                               [&](const SpotFigures& s) { return s.spot == spot; });
        if (it == spots.end()) {
            spots.emplace_back().spot = spot;
            last.emplace_back();
            // Growing the vector may move its elements, so the iterator is taken anew.
            it = spots.end() - 1;
        }
        // A later measurement of the same kind overwrites the pointer, which is how the last one
        // wins.
        Last& l = last[static_cast<size_t>(it - spots.begin())];
        (m.kind == records::kDensityKind ? l.density : l.diameter) = &m;
    }
    for (size_t i = 0; i < spots.size(); ++i) {
        SpotFigures& s = spots[i];
        if (const records::VisitMeasurement* d = last[i].density) {
            s.density = FigureOf(*d);
            s.countPicture = d->picture;
            for (const records::VisitMark& mark : d->marks)
                s.roots.emplace_back(mark.x, mark.y);
        }
        const records::VisitMeasurement* diameter = last[i].diameter;
        const std::vector<double>* singles = nullptr;
        if (diameter && !diameter->diameters.empty())
            singles = &diameter->diameters;
        else if (last[i].density && !last[i].density->diameters.empty())
            singles = &last[i].density->diameters;
        if (diameter) {
            // Singles borrowed from the density count are not those behind this diameter value, so
            // they add no spread to it; they still give the thin share below.
            const double spread =
                singles && singles == &diameter->diameters ? MeanOf(*singles).u : 0;
            s.meanDiameter =
                analysis::Figure{diameter->value, std::hypot(diameter->uncertainty, spread)};
        } else if (singles) {
            // The scale's relative uncertainty carries over to the mean: a field of 2.0 mm known
            // to 0.02 mm is 1 %, which adds 0.0007 to a mean of 0.07. A field of 0 adds nothing
            // and avoids the division.
            const analysis::Figure mean = MeanOf(*singles);
            s.meanDiameter = analysis::Figure{
                mean.value,
                std::hypot(mean.u, mean.value * (last[i].density->scale.fieldMm > 0
                                                     ? last[i].density->scale.fieldMmU /
                                                           last[i].density->scale.fieldMm
                                                     : 0))};
        }
        if (singles)
            s.thinShare = ThinShareOf(*singles, thinHairMm);
    }
    return spots;
}

std::optional<SpotFigures> FiguresAt(const records::Visit& visit, const std::string& spot,
                                     double thinHairMm) {
    for (SpotFigures& s : FiguresOf(visit, thinHairMm))
        if (s.spot == spot)
            return s;
    return std::nullopt;
}

std::vector<std::string> PicturesAt(const records::Visit& visit, const std::string& spot) {
    std::vector<std::string> paths;
    for (const records::VisitPicture& picture : visit.pictures)
        if (picture.spot == spot)
            paths.push_back(picture.path);
    return paths;
}

} // namespace report
