#pragma once
// The brightness profile across a hair as a blurred bar: the skin's level
// (with a slope, for uneven light), the hair's contrast, its two edges, the
// blur of the optics, and the shine a lamp leaves along a hair's middle,
//     p(t) = base + slope t + contrast (E(t - a) - E(t - b))
//            + shine exp(-(t - (a + b) / 2)^2 / (2 q^2)),
// E an edge blurred by a Gaussian of s and seen through a pixel's width,
// fitted by least squares (OpenCV's Levenberg-Marquardt solver). Both
// edges come to a fraction of a pixel; their standard uncertainties come
// from the profile's noise about the fit, with the lag-one correlation of
// the residuals taken into account (the profile is sampled finer than the
// picture). The blur is held near a typical camera's by a soft prior: on a
// hair narrower than the blur the profile alone cannot part width from
// blur, and the prior's spread then shows in the width's uncertainty. The
// shine, left out, would widen the bar; soft priors keep it small and
// narrow unless the profile shows it.

#include "analysis/BandSample.h"

#include <optional>

namespace analysis {

struct BarFit {
    double base = 0.0, slope = 0.0, contrast = 0.0;
    double edgeA = 0.0, edgeB = 0.0; // edgeA < edgeB, in profile t
    double blur = 1.0;               // Gaussian blur of the optics, pixels
    double shine = 0.0, shineWidth = 1.0;
    double widthU = 0.0, centreU = 0.0, contrastU = 0.0;
    double residualSd = 0.0;
    double Width() const { return edgeB - edgeA; }
    double Centre() const { return 0.5 * (edgeA + edgeB); }
};

struct BarPrior {
    double blurPx = 0.7;    // typical blur of a camera's optics, beyond the pixel
    double blurLogSd = 0.5; // its spread (natural logarithm)
};

// `start` gives the first guess (edges, contrast, base); nullopt when the
// solver does not settle or the covariance is singular.
std::optional<BarFit> FitBlurredBar(const BandProfile& profile, const BarFit& start,
                                    const BarPrior& prior = {});

} // namespace analysis
