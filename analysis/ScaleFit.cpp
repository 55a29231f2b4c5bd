#include "analysis/ScaleFit.h"

#include "analysis/PolynomialFit.h"
#include "analysis/SampleStatistics.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr int kCubicLines = 12;
// Contiguous blocks of lines left out in turn for the jackknife.
constexpr int kJackknifeBlocks = 8;

std::optional<PolynomialFit> FitSome(const std::vector<IndexedPosition>& lines,
                                     const std::vector<bool>& take, int degree) {
    std::vector<double> k, u;
    for (size_t i = 0; i < lines.size(); ++i)
        if (take[i]) {
            k.push_back(lines[i].index);
            u.push_back(lines[i].position);
        }
    return PolynomialFit::Fit(k, u, degree);
}

struct Reading {
    double spacing = 0.0;
    double analyticU = 0.0;
};

// The spacing where the fitted scale passes `centre`. A lens draws the
// slide smaller the farther out: by a part kappa r^2 at r pixels from the
// centre (barrel distortion). Along the scale that bends the positions by
// -kappa s^3 t^3 (s the spacing, t the index from the centre), which the
// cubic measures; across it, the profile's rows lie off the centre, and
// their mean reads the spacing smaller by kappa <y^2>. Corrected to the
// centre.
std::optional<Reading> ReadAtCentre(const PolynomialFit& fit, double kLo, double kHi, double centre,
                                    double rowsMeanSquare) {
    double kc = std::clamp((centre - fit.Value(0.0)) / fit.Slope(0.0), kLo, kHi);
    for (int i = 0; i < 8; ++i) {
        const double slope = fit.Slope(kc);
        if (std::fabs(slope) < 1e-9)
            return std::nullopt;
        kc = std::clamp(kc - (fit.Value(kc) - centre) / slope, kLo, kHi);
    }
    const double slope = std::fabs(fit.Slope(kc));
    if (!std::isfinite(slope) || slope <= 0.0)
        return std::nullopt;
    double correction = 0.0, correctionU = 0.0;
    if (fit.Degree() >= 3) {
        const double slope3 = slope * slope * slope;
        const double sign = fit.Slope(kc) > 0 ? 1.0 : -1.0;
        correction = -fit.Derivative(kc, 3) / 6.0 * sign / slope3 * rowsMeanSquare;
        correctionU = fit.DerivativeU(kc, 3) / 6.0 / slope3 * rowsMeanSquare;
    }
    Reading reading;
    reading.spacing = slope / (1.0 - correction);
    reading.analyticU = std::hypot(fit.SlopeU(kc), reading.spacing * correctionU);
    return reading;
}

} // namespace

std::optional<CentreSpacing> FitCentreSpacing(const std::vector<IndexedPosition>& lines,
                                              double centre, double rowsMeanSquare, int minLines) {
    const int n = static_cast<int>(lines.size());
    if (n < minLines || n < 3)
        return std::nullopt;
    const int degree = n >= kCubicLines ? 3 : 1;
    const double kLo = lines.front().index, kHi = lines.back().index;
    // Lines that stray (half under dust) are set aside until the set
    // stays the same.
    CentreSpacing result;
    result.used.assign(n, true);
    std::optional<PolynomialFit> fit;
    for (int round = 0; round < 6; ++round) {
        fit = FitSome(lines, result.used, degree);
        if (!fit)
            return std::nullopt;
        std::vector<double> deviations;
        for (const IndexedPosition& line : lines)
            deviations.push_back(std::fabs(fit->Residual(line.index, line.position)));
        const double spacing = std::fabs(fit->Slope(0.5 * (kLo + kHi)));
        const double limit = std::max(4.0 * 1.4826 * Median(deviations), 0.01 * spacing);
        std::vector<bool> keep(n);
        for (int i = 0; i < n; ++i)
            keep[i] = deviations[i] <= limit;
        if (keep == result.used)
            break;
        result.used = keep;
    }
    const int used = static_cast<int>(std::count(result.used.begin(), result.used.end(), true));
    if (used < minLines)
        return std::nullopt;
    const auto reading = ReadAtCentre(*fit, kLo, kHi, centre, rowsMeanSquare);
    if (!reading)
        return std::nullopt;
    result.spacingPx = reading->spacing;
    result.residualPx = fit->ResidualSd();

    // The fit's own uncertainty assumes each line errs on its own; where a
    // line falls between pixels biases its centre alike for neighbours, so
    // errors drift along the scale. Leaving out contiguous blocks of lines
    // in turn (delete-a-group jackknife) measures the spread that drift
    // gives; the larger of the two stands.
    double jackknifeU = 0.0;
    const int blocks = std::min(kJackknifeBlocks, used / 4);
    if (blocks >= 4) {
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            if (result.used[i])
                order.push_back(i);
        std::vector<double> readings;
        for (int b = 0; b < blocks; ++b) {
            std::vector<bool> take = result.used;
            const size_t from = order.size() * b / blocks, to = order.size() * (b + 1) / blocks;
            for (size_t j = from; j < to; ++j)
                take[order[j]] = false;
            const auto partial = FitSome(lines, take, degree);
            if (!partial)
                continue;
            if (const auto r = ReadAtCentre(*partial, kLo, kHi, centre, rowsMeanSquare))
                readings.push_back(r->spacing);
        }
        if (readings.size() >= 4) {
            double mean = 0.0;
            for (double r : readings)
                mean += r;
            mean /= readings.size();
            double sum = 0.0;
            for (double r : readings)
                sum += (r - mean) * (r - mean);
            const double g = static_cast<double>(readings.size());
            jackknifeU = std::sqrt((g - 1.0) / g * sum);
        }
    }
    result.spacingU = std::max(reading->analyticU, jackknifeU);
    return result;
}

} // namespace analysis
