#pragma once
// The figures of a visit, spot by spot: hair density, mean hair diameter
// and the share of thin hairs, each with its standard uncertainty, from the
// measurements the visit keeps (records/VisitRecord.h). Pure.
//
// - Density: the spot's last density measurement. Its uncertainty holds
//   the scale's part as stored and, where the count's marks are kept, the
//   count's own (Poisson: the density over the square root of the hairs
//   counted), in quadrature.
// - Mean diameter: the spot's last diameter measurement, else the mean of
//   the diameters of its last density count. The uncertainty holds the
//   scale's part as stored and the spread of the single diameters (their
//   standard deviation over the square root of their number).
// - Thin-hair share: of the same single diameters, those below the
//   thin-hair limit (analysis/HairLimits.h, a setting); its uncertainty the binomial one of the
//   Agresti-Coull estimate (never zero for a share of 0 or 1 of a few hairs).
// A figure whose uncertainty is 0 was measured on a scale that states none
// and with nothing counted: its uncertainty is not known.

#include "analysis/CountChange.h"
#include "records/VisitRecord.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>
#include <vector>

namespace report {

struct SpotFigures {
    std::string spot;                        // as stored; "" for pictures whose spot was not named
    std::optional<analysis::Figure> density; // hairs per mm²
    std::optional<analysis::Figure> meanDiameter; // mm
    std::optional<analysis::Figure> thinShare;    // 0 .. 1
    // The density count's picture and root marks (picture pixels), for
    // matching the hairs of two visits; empty when none were kept.
    std::string countPicture;
    std::vector<cv::Point2d> roots;
};

// One measurement as a figure: its value, and its uncertainty with the
// count's part (a density with its marks) or the single diameters' spread
// (a diameter with its singles), as above.
analysis::Figure FigureOf(const records::VisitMeasurement& m);

// The spot a measurement belongs to: its own, else its picture's in the
// visit, else "".
std::string SpotOfMeasurement(const records::Visit& visit, const records::VisitMeasurement& m);

// The share of `diameters` (mm) below `thinHairMm`, with its Agresti-Coull
// uncertainty; `diameters` must not be empty.
analysis::Figure ThinShareOf(const std::vector<double>& diameters, double thinHairMm);

// The visit's spots with any figure, in the order of their first
// measurement; a hair below `thinHairMm` counts as thin.
std::vector<SpotFigures> FiguresOf(const records::Visit& visit, double thinHairMm);

// The figures of `spot` in the visit, or nullopt.
std::optional<SpotFigures> FiguresAt(const records::Visit& visit, const std::string& spot,
                                     double thinHairMm);

// The pictures of the visit taken (or chosen) at `spot`, in order.
std::vector<std::string> PicturesAt(const records::Visit& visit, const std::string& spot);

} // namespace report
