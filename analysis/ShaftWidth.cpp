#include "analysis/ShaftWidth.h"

#include "analysis/Sampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {
namespace {

constexpr double kStep = 0.25; // profile spacing across the hair, pixels

} // namespace

ShaftWidth MeasureShaftWidth(const cv::Mat1b& gray, cv::Point2f centre, cv::Point2f along,
                             double expectedPx) {
    ShaftWidth result;
    const double norm = std::hypot(along.x, along.y);
    if (gray.empty() || norm < 1e-6)
        return result;
    const double ax = along.x / norm, ay = along.y / norm;
    const double nx = -ay, ny = ax;
    const double reach = std::max(4.0, 1.5 * expectedPx + 3.0);
    const double band = std::clamp(expectedPx, 2.0, 8.0);
    const int samples = static_cast<int>(2 * reach / kStep) + 1;
    std::vector<double> profile(static_cast<size_t>(samples), 0.0);
    int rows = 0;
    for (double t = -band; t <= band + 1e-9; t += 1.0, ++rows)
        for (int i = 0; i < samples; ++i) {
            const double s = -reach + i * kStep;
            profile[static_cast<size_t>(i)] +=
                Bilinear(gray, centre.x + ax * t + nx * s, centre.y + ay * t + ny * s);
        }
    for (double& v : profile)
        v /= rows;

    // Skin on the brighter side of the two outer stretches.
    const int outer = std::max(2, static_cast<int>(2.0 / kStep));
    std::vector<double> left(profile.begin(), profile.begin() + outer);
    std::vector<double> right(profile.end() - outer, profile.end());
    const double skin = std::max(Median(left), Median(right));
    // The hair at its darkest near the centre.
    const int mid = samples / 2;
    const int search = static_cast<int>((0.6 * expectedPx + 1.0) / kStep);
    int darkest = mid;
    for (int i = std::max(0, mid - search); i <= std::min(samples - 1, mid + search); ++i)
        if (profile[static_cast<size_t>(i)] < profile[static_cast<size_t>(darkest)])
            darkest = i;
    const double hair = profile[static_cast<size_t>(darkest)];
    if (skin - hair < 4.0)
        return result;
    const double half = 0.5 * (skin + hair);
    auto crossing = [&](int direction) -> double {
        for (int i = darkest; i + direction >= 0 && i + direction < samples; i += direction) {
            const double a = profile[static_cast<size_t>(i)];
            const double b = profile[static_cast<size_t>(i + direction)];
            if (b >= half) {
                const double f = (half - a) / std::max(1e-9, b - a);
                return (-reach + (i + direction * f) * kStep);
            }
        }
        return std::nan("");
    };
    const double a = crossing(-1), b = crossing(+1);
    if (std::isnan(a) || std::isnan(b))
        return result;
    result.found = true;
    result.widthPx = b - a;
    result.edgeA = centre + cv::Point2f(static_cast<float>(nx * a), static_cast<float>(ny * a));
    result.edgeB = centre + cv::Point2f(static_cast<float>(nx * b), static_cast<float>(ny * b));
    return result;
}

} // namespace analysis
