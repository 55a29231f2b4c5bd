#include "analysis/SampleStatistics.h"

#include <algorithm>
#include <cmath>

namespace analysis {

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double Percentile(std::vector<float> values, double fraction) {
    if (values.empty())
        return 0.0;
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(std::max(0.0, fraction) * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

double ParabolaOffset(double left, double centre, double right) {
    const double denominator = left - 2.0 * centre + right;
    if (std::fabs(denominator) < 1e-12)
        return 0.0;
    return std::clamp(0.5 * (left - right) / denominator, -0.5, 0.5);
}

} // namespace analysis
