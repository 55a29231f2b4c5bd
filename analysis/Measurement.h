#pragma once
// The figures the tools print, in millimetres and with their standard
// uncertainty from the picture and from the scale:
//   - a diameter: the edges' uncertainty and the scale's;
//   - a length: one pixel at either end of the drag and the scale's;
//   - a density: the count's own (square root of the count, as for any
//     count of things scattered at random) and the area's from the scale
//     (twice the scale's relative uncertainty).
// And how a figure falls among rating bands: a figure whose 95 % interval
// reaches over a band's boundary is borderline.

#include "optics/Scale.h"

#include <string>
#include <vector>

namespace analysis {

struct Measured {
    double value = 0.0;
    double u = 0.0; // standard uncertainty
    // Half the 95 % interval.
    double Expanded() const;
};

// Millimetres per pixel of one picture, and their relative standard
// uncertainty.
struct PixelScale {
    double mmPerPx = 0.0;
    double relativeU = 0.0;
};
// `pictureWidth`: the width in pixels of the picture the pixels are of.
PixelScale PixelScaleOf(const optics::Scale& scale, int pictureWidth);

Measured DiameterMm(double diameterPx, double diameterPxU, const PixelScale& scale);
Measured LengthMm(double lengthPx, const PixelScale& scale);
// Hairs per square centimetre from `count` hairs in `areaPx` square pixels.
Measured DensityPerCm2(int count, double areaPx, const PixelScale& scale);

// The share of `hits` in a sample of `n` (0..1) with its standard
// uncertainty: the binomial one of the Agresti-Coull interval (two hits
// and two misses added), which stays honest for small samples and for
// shares of 0 or 1. {0, 0} for an empty sample.
Measured ShareOf(int hits, int n);

struct BandRating {
    int band = 0;            // 0 below the first boundary, 1 above it, ...
    bool borderline = false; // the 95 % interval reaches over a boundary
};

// `boundaries` ascending.
BandRating RateInBands(const Measured& figure, const std::vector<double>& boundaries);

// "0.072 ± 0.004": the 95 % interval's half width to two significant
// figures (one when it begins with 3 or more), the value to the same
// decimal place. Without an uncertainty the value alone, to `digits`
// decimals.
std::string FormatWithUncertainty(const Measured& figure, int digits);

} // namespace analysis
