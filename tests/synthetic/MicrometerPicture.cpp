#include "tests/synthetic/MicrometerPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace synthetic {

namespace {

constexpr int kSuper = 4; // samples per pixel and direction

double NominalField(bool x200) {
    return x200 ? 2.2 : 9.0;
}

} // namespace

cv::Mat DrawMicrometer(const MicrometerScene& s) {
    cv::RNG rng(s.seed);
    std::vector<double> jitter(s.divisions + 1);
    for (double& j : jitter)
        j = rng.gaussian(s.lineJitterDivisions) * s.divisionMm;
    const double a = s.angleDeg * CV_PI / 180.0;
    const double ex = std::cos(a), ey = -std::sin(a); // across the lines
    const double lx = std::sin(a), ly = std::cos(a);  // along the lines
    const double cx = (s.width - 1) / 2.0, cy = (s.height - 1) / 2.0;
    const double r2max = cx * cx + cy * cy;
    const double d = s.divisionMm;
    const double shortMm = s.shortLineDivisions * d;
    const double halfWidthMm = 0.5 * s.lineWidthDivisions * d;
    // Along the lines: the base lies half a short line from the band's
    // middle; lines rise from it to the one side.
    const double bandMm = s.bandOffsetPx / s.pxPerMm;
    const double upward = s.linesUpwards ? -1.0 : 1.0;
    const double baseMm = bandMm - upward * 0.5 * shortMm;
    const double baseHalfMm = 0.5 * halfWidthMm * 2.0;

    cv::Mat ink(s.height, s.width, CV_32F);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const double px = x - 0.5 + (sx + 0.5) / kSuper - cx;
                    const double py = y - 0.5 + (sy + 0.5) / kSuper - cy;
                    // The lens draws the slide nearer the centre the
                    // farther out it is: the slide point behind this pixel.
                    const double grow = 1.0 + s.barrel * (px * px + py * py) / r2max;
                    const double ux = px * grow, uy = py * grow;
                    const double along = (ux * ex + uy * ey) / s.pxPerMm; // mm
                    const double across = (ux * lx + uy * ly) / s.pxPerMm;
                    const double fromBase = (across - baseMm) * upward;
                    const double k = s.indexAtCentre + along / d;
                    const int index = static_cast<int>(std::lround(k));
                    bool inked = false;
                    if (index >= 0 && index <= s.divisions) {
                        const double offset = (k - index) * d - jitter[index];
                        const double length = shortMm * (index % 10 == 0  ? 2.0
                                                         : index % 5 == 0 ? 1.5
                                                                          : 1.0);
                        inked = std::fabs(offset) <= halfWidthMm && fromBase >= 0.0 &&
                                fromBase <= length;
                    }
                    if (!inked && s.baseLine && std::fabs(fromBase) <= baseHalfMm && k >= -0.2 &&
                        k <= s.divisions + 0.2)
                        inked = true;
                    covered += inked;
                }
            ink.at<float>(y, x) = static_cast<float>(covered) / (kSuper * kSuper);
        }
    cv::Mat grey;
    if (s.darkLines)
        grey = s.slideBrightness * (1.0 - s.contrast * ink);
    else
        grey = s.slideBrightness * (1.0 - s.contrast) + s.slideBrightness * s.contrast * ink;
    // A faint tint, as a lamp gives.
    cv::Mat clean;
    cv::merge(std::vector<cv::Mat>{grey * 0.97, grey, grey * 1.0}, clean);
    return Degrade(clean, s.degradation);
}

cv::Mat SnapshotOfMicrometer(double pxPerMm, double divisionMm, std::uint64_t seed, double angleDeg,
                             int jpegQuality, int dustSpecks) {
    MicrometerScene s;
    s.pxPerMm = pxPerMm;
    s.divisionMm = divisionMm;
    s.angleDeg = angleDeg;
    s.indexAtCentre = 48.3;
    s.degradation.blurSigmaPx = 0.7;
    s.degradation.noiseSd = 0.01;
    s.degradation.jpegQuality = jpegQuality;
    s.degradation.dustSpecks = dustSpecks;
    s.degradation.seed = s.seed = seed;
    return DrawMicrometer(s);
}

MicrometerScene RandomMicrometerScene(std::uint64_t seed) {
    cv::RNG rng(MixSeed(seed, 0x6d6963726f6dULL));
    MicrometerScene s;
    s.seed = seed;
    s.width = rng.uniform(0, 2) == 0 ? 640 : 1280;
    s.height = s.width * 3 / 4;
    const int setup = rng.uniform(0, 3); // 50X 0.1 mm, 200X 0.1 mm, 200X 0.01 mm
    const bool x200 = setup != 0;
    s.divisionMm = setup == 2 ? 0.01 : 0.1;
    s.divisions = 100;
    s.pxPerMm = s.width / NominalField(x200) * rng.uniform(0.87, 1.13);
    s.angleDeg = rng.uniform(-20.0, 20.0) + (rng.uniform(0, 2) == 0 ? 0.0 : 180.0);
    // The 10 mm slide fills the field at 50X; the 1 mm slide at 200X
    // fills about half, placed near the middle.
    const double visibleDivisions = s.width / (s.pxPerMm * s.divisionMm);
    if (visibleDivisions > 80.0)
        s.indexAtCentre = rng.uniform(35.0, 65.0);
    else
        s.indexAtCentre =
            rng.uniform(0.5 * visibleDivisions * 0.6, 100.0 - 0.5 * visibleDivisions * 0.6);
    s.bandOffsetPx = rng.uniform(-0.12, 0.12) * s.height;
    s.shortLineDivisions = rng.uniform(3.0, 8.0);
    const double pitchPx = s.pxPerMm * s.divisionMm;
    s.lineWidthDivisions = std::max(rng.uniform(0.12, 0.3), 0.6 / pitchPx);
    s.baseLine = rng.uniform(0, 2) == 0;
    s.linesUpwards = rng.uniform(0, 2) == 0;
    s.darkLines = rng.uniform(0, 7) != 0;
    s.slideBrightness = s.darkLines ? rng.uniform(0.7, 0.92) : rng.uniform(0.6, 0.9);
    s.contrast = s.darkLines ? rng.uniform(0.4, 0.85) : rng.uniform(0.6, 0.85);
    s.lineJitterDivisions = 0.002;
    s.barrel = rng.uniform(0.0, 0.01);
    s.degradation = RandomDegradation(rng, 1.1);
    return s;
}

std::string MicrometerSceneGroup(const MicrometerScene& s) {
    const bool x200 = s.pxPerMm > s.width / 5.0;
    char text[64];
    std::snprintf(text, sizeof text, "%d %s %gmm", s.width, x200 ? "200X" : "50X", s.divisionMm);
    return text;
}

} // namespace synthetic
