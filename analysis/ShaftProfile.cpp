#include "analysis/ShaftProfile.h"

#include "analysis/BandSample.h"
#include "analysis/Sampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {
namespace {

constexpr double kStep = 0.5; // across the hair, working pixels

} // namespace

ShaftProfile ProfileAcross(const cv::Mat1f& darkness, cv::Point2f centre, cv::Point2f along,
                           double expectedPx) {
    ShaftProfile result;
    const double norm = std::hypot(along.x, along.y);
    if (darkness.empty() || norm < 1e-6)
        return result;
    const cv::Point2d a(along.x / norm, along.y / norm), n(-a.y, a.x);
    const double w = std::max(1.0, expectedPx);
    const double reach = 1.1 * w + 4.0;
    const double halfLength = std::clamp(0.6 * w, 2.0, 6.0);
    // At the picture's edge the profile runs on over the edge's pixels.
    const BandProfile p = SampleBand(darkness, {centre.x, centre.y}, n, a, -reach, reach, kStep,
                                     halfLength, BandEdge::Repeat);
    if (!p.valid)
        return result;
    const size_t count = p.value.size();
    // Skin on both sides: the lower of the two outer stretches (a hair
    // lying beside this one raises only its own side).
    const size_t outer = static_cast<size_t>(2.0 / kStep);
    const double base = std::max(
        0.0, std::min(Median(std::vector<double>(p.value.begin(), p.value.begin() + outer)),
                      Median(std::vector<double>(p.value.end() - outer, p.value.end()))));
    const double core = 0.6 * w + 2.0;
    size_t peakAt = count / 2;
    for (size_t i = 0; i < count; ++i)
        if (std::fabs(p.t[i]) <= 0.5 * w + 1.0 && p.value[i] > p.value[peakAt])
            peakAt = i;
    result.peak = p.value[peakAt] - base;
    if (result.peak <= 0)
        return result;
    for (size_t i = 0; i < count; ++i)
        if (std::fabs(p.t[i]) <= core)
            result.inkPx += std::max(0.0, p.value[i] - base) * kStep;
    const double half = base + 0.5 * result.peak;
    auto crossing = [&](int direction) {
        for (long i = static_cast<long>(peakAt);
             i + direction >= 0 && i + direction < static_cast<long>(count); i += direction) {
            const double v0 = p.value[static_cast<size_t>(i)];
            const double v1 = p.value[static_cast<size_t>(i + direction)];
            if (v1 < half)
                return p.t[static_cast<size_t>(i)] +
                       direction * kStep * (v0 - half) / std::max(1e-9, v0 - v1);
        }
        return p.t[direction < 0 ? 0 : count - 1];
    };
    result.widthPx = crossing(+1) - crossing(-1);
    result.found = true;
    return result;
}

} // namespace analysis
