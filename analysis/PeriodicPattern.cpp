#include "analysis/PeriodicPattern.h"
#include "analysis/SampleStatistics.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

// Moves the zero frequency to the centre of the spectrum.
void CentreSpectrum(cv::Mat& magnitude) {
    const int cx = magnitude.cols / 2;
    const int cy = magnitude.rows / 2;
    cv::Mat shifted(magnitude.size(), magnitude.type());
    const int w = magnitude.cols, h = magnitude.rows;
    magnitude(cv::Rect(0, 0, w - cx, h - cy)).copyTo(shifted(cv::Rect(cx, cy, w - cx, h - cy)));
    magnitude(cv::Rect(w - cx, 0, cx, h - cy)).copyTo(shifted(cv::Rect(0, cy, cx, h - cy)));
    magnitude(cv::Rect(0, h - cy, w - cx, cy)).copyTo(shifted(cv::Rect(cx, 0, w - cx, cy)));
    magnitude(cv::Rect(w - cx, h - cy, cx, cy)).copyTo(shifted(cv::Rect(0, 0, cx, cy)));
    magnitude = shifted;
}

} // namespace

std::optional<PeriodicPattern> FindPeriodicPattern(const cv::Mat& flat, double minPeriodPx,
                                                   double maxPeriodPx) {
    if (flat.empty() || flat.rows < 16 || flat.cols < 16 || minPeriodPx < 2.0)
        return std::nullopt;
    cv::Mat window;
    cv::createHanningWindow(window, flat.size(), CV_32F);
    cv::Mat windowed = flat.mul(window);
    // A square transform: equal frequencies then lie on circles of bins.
    const int rows = cv::getOptimalDFTSize(std::max(flat.rows, flat.cols));
    const int cols = rows;
    cv::copyMakeBorder(windowed, windowed, 0, rows - flat.rows, 0, cols - flat.cols,
                       cv::BORDER_CONSTANT, 0);
    cv::Mat spectrum;
    cv::dft(windowed, spectrum, cv::DFT_COMPLEX_OUTPUT);
    cv::Mat planes[2];
    cv::split(spectrum, planes);
    cv::Mat magnitude;
    cv::magnitude(planes[0], planes[1], magnitude);
    CentreSpectrum(magnitude);

    // Rings of equal frequency in polar form: each ring's median is the
    // level of everything that is not an evenly spaced pattern (it falls
    // with the frequency); a ruling stands far above its ring.
    const cv::Point2f centre(static_cast<float>(cols / 2), static_cast<float>(rows / 2));
    const double maxRadius = 0.5 * std::min(rows, cols);
    const int radii = static_cast<int>(maxRadius);
    const int angles = 1440;
    cv::Mat polar;
    cv::warpPolar(magnitude, polar, cv::Size(radii, angles), centre, maxRadius,
                  static_cast<int>(cv::INTER_LINEAR) | static_cast<int>(cv::WARP_POLAR_LINEAR));
    // The spectrum of a real picture is symmetric: half the circle suffices.
    const cv::Mat half = polar.rowRange(0, angles / 2);
    const double fMin = 1.0 / maxPeriodPx, fMax = 1.0 / minPeriodPx;
    // A ring of radius r bins holds the frequency r / size cycles per pixel.
    const double binsPerCycle = cols;
    const int rLo = std::max(2, static_cast<int>(std::floor(fMin * binsPerCycle)));
    const int rHi = std::min(radii - 2, static_cast<int>(std::ceil(fMax * binsPerCycle)));
    if (rLo >= rHi)
        return std::nullopt;
    double best = 0.0;
    int bestAngle = 0, bestRadius = 0;
    std::vector<float> ring(half.rows);
    for (int r = rLo; r <= rHi; ++r) {
        for (int a = 0; a < half.rows; ++a)
            ring[a] = half.at<float>(a, r);
        const double level = Percentile(ring, 0.5) + 1e-9;
        for (int a = 0; a < half.rows; ++a) {
            const double prominence = ring[a] / level;
            if (prominence > best) {
                best = prominence;
                bestAngle = a;
                bestRadius = r;
            }
        }
    }
    if (best <= 0.0)
        return std::nullopt;

    // The direction: the peak of a ruling of short lines is drawn out
    // along its ring (the lines' length is short), its brightest bin
    // falling anywhere along it; the centroid of its power along the ring,
    // where it stays above half its height, is the ruling's direction.
    auto power = [&](int a) {
        const int row = ((a % angles) + angles) % angles;
        double sum = 0.0;
        for (int r = std::max(0, bestRadius - 2); r <= std::min(radii - 1, bestRadius + 2); ++r)
            sum += double(polar.at<float>(row, r)) * polar.at<float>(row, r);
        return sum;
    };
    const double top = power(bestAngle);
    double weight = 0.0, moment = 0.0;
    for (int step : {-1, +1})
        for (int d = step > 0 ? 1 : 0; std::abs(d) < angles / 8; d += step) {
            const double p = power(bestAngle + d);
            if (p < 0.5 * top)
                break;
            weight += p;
            moment += p * d;
        }
    const double angleBins = bestAngle + (weight > 0.0 ? moment / weight : 0.0);
    const double theta = 2.0 * CV_PI * angleBins / angles;

    // The spacing: the brightest bin near the polar peak, refined to a
    // fraction of a bin.
    const double radiusBins = bestRadius * maxRadius / radii;
    int px = static_cast<int>(std::lround(centre.x + radiusBins * std::cos(theta)));
    int py = static_cast<int>(std::lround(centre.y + radiusBins * std::sin(theta)));
    float peak = -1.0f;
    int qx = px, qy = py;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int x = px + dx, y = py + dy;
            if (x < 1 || y < 1 || x >= cols - 1 || y >= rows - 1)
                continue;
            if (magnitude.at<float>(y, x) > peak) {
                peak = magnitude.at<float>(y, x);
                qx = x;
                qy = y;
            }
        }
    if (qx < 1 || qy < 1 || qx >= cols - 1 || qy >= rows - 1)
        return std::nullopt;
    const double fx =
        (qx - centre.x +
         ParabolaOffset(magnitude.at<float>(qy, qx - 1), peak, magnitude.at<float>(qy, qx + 1))) /
        cols;
    const double fy =
        (qy - centre.y +
         ParabolaOffset(magnitude.at<float>(qy - 1, qx), peak, magnitude.at<float>(qy + 1, qx))) /
        rows;
    const double f = std::hypot(fx, fy);
    if (f <= 0.0)
        return std::nullopt;
    PeriodicPattern pattern;
    pattern.periodPx = 1.0 / f;
    // Picture rows grow downwards; "counterclockwise as seen" turns the
    // row frequency's sign.
    double angle = -theta * 180.0 / CV_PI;
    while (angle <= -90.0)
        angle += 180.0;
    while (angle > 90.0)
        angle -= 180.0;
    pattern.angleDeg = angle;
    pattern.prominence = best;
    return pattern;
}

} // namespace analysis
