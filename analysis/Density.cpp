#include "analysis/Density.h"

#include "analysis/Uncertainty.h"

#include <algorithm>
#include <cmath>

namespace analysis {

Density DensityOf(int roots, cv::Size picture, double fieldMm, double fieldMmU) {
    Density d;
    if (picture.width <= 0 || picture.height <= 0 || !(fieldMm > 0))
        return d;
    // The field is fieldMm wide and as high as the picture's shape makes it;
    // both sides scale with the field, so the area's relative uncertainty is
    // twice the field's.
    d.areaMm2 = fieldMm * fieldMm * picture.height / picture.width;
    const double areaRelU = 2.0 * std::max(0.0, fieldMmU) / fieldMm;
    d.areaMm2U = d.areaMm2 * areaRelU;
    const int n = std::max(0, roots);
    d.perCm2 = n / d.areaMm2 * 100.0;
    const double countU = std::sqrt(static_cast<double>(std::max(n, 1)));
    const double countRelU = countU / std::max(n, 1);
    d.perCm2U = std::max(n, 1) / d.areaMm2 * 100.0 * CombineRelative(countRelU, areaRelU);
    return d;
}

} // namespace analysis
