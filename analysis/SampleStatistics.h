#pragma once
// Small statistics the analyses share: the median and a percentile of a
// set of values, and the fraction of a sample by which a peak through three
// samples lies off the middle one.

#include <vector>

namespace analysis {

// 0 for no values.
double Median(std::vector<double> values);
// The value at `fraction` (0..1) of the sorted values; 0 for no values.
double Percentile(std::vector<float> values, double fraction);
// The vertex of the parabola through (-1, left), (0, centre), (1, right),
// within half a sample.
double ParabolaOffset(double left, double centre, double right);

} // namespace analysis
