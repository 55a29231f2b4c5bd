#pragma once
// Visits with known figures for the history tests: a density count with
// its marks and single diameters at a spot, a diameter measurement, and a
// visit of several spots.

#include "records/VisitRecord.h"

#include <string>
#include <vector>

namespace history_samples {

// A density count of `hairs` hairs over `areaMm2` at `spot` on `picture`,
// with a scale whose relative uncertainty is `scaleRelU` (0: nominal), and
// `diameters` of single hairs (mm).
records::VisitMeasurement Count(const std::string& spot, int hairs, double areaMm2,
                                double scaleRelU, std::vector<double> diameters = {},
                                const std::string& picture = "");

// A mean-diameter measurement at `spot`.
records::VisitMeasurement Diameter(const std::string& spot, double meanMm, double uMm,
                                   std::vector<double> singles = {});

// A visit begun `day` days after 2027-01-01 with the measurements (and a
// picture named at each of their spots).
records::Visit VisitOn(int day, std::vector<records::VisitMeasurement> measurements,
                       const std::string& number = "");

} // namespace history_samples
