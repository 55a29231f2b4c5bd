// Dark lines by a multi-scale Hessian: the curvature across a line, of the
// darkness smoothed at each scale, normalised by the scale squared so that
// a thin and a thick line of the same contrast answer alike (the answer
// peaks where the scale is about 0.4 of the line's width). OpenCV's ridge
// filter (ximgproc) works at one fixed scale; vellus and terminal hairs
// differ by a factor of eight in width, so the scales are run here, each
// by OpenCV's Gaussian blur and derivative filters.
#include "analysis/RidgeMap.h"

#include "analysis/Sampling.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace analysis {
namespace {

// Width of the skin's closing in millimetres: wider than the widest hair
// and its follicle opening, so that the closing is the skin without hairs.
constexpr double kSkinWindowMm = 0.22;
// Width of the opening that takes the flakes (bright, up to about half a
// millimetre) out of the skin.
constexpr double kFlakeWindowMm = 0.7;

void AddScale(const cv::Mat1f& smooth, int index, RidgeMap& map) {
    const double sigma = kRidgeScales[index];
    static const cv::Mat1f second = (cv::Mat1f(1, 3) << 1.f, -2.f, 1.f);
    static const cv::Mat1f first = (cv::Mat1f(1, 3) << -0.5f, 0.f, 0.5f);
    static const cv::Mat1f one = (cv::Mat1f(1, 1) << 1.f);
    cv::Mat1f dxx, dyy, dxy;
    cv::sepFilter2D(smooth, dxx, CV_32F, second, one, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    cv::sepFilter2D(smooth, dyy, CV_32F, one, second, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    cv::sepFilter2D(smooth, dxy, CV_32F, first, first, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    const float norm = static_cast<float>(sigma * sigma);
    for (int y = 0; y < smooth.rows; ++y) {
        const float* a = dxx.ptr<float>(y);
        const float* b = dyy.ptr<float>(y);
        const float* c = dxy.ptr<float>(y);
        float* s = map.strength.ptr<float>(y);
        float* ha = map.dxx.ptr<float>(y);
        float* hb = map.dyy.ptr<float>(y);
        float* hc = map.dxy.ptr<float>(y);
        uchar* k = map.scale.ptr<uchar>(y);
        for (int x = 0; x < smooth.cols; ++x) {
            const float mean = 0.5f * (a[x] + b[x]);
            const float half = 0.5f * (a[x] - b[x]);
            // The most negative eigenvalue: the curvature across a bright
            // line of the darkness picture.
            const float lowest = mean - std::sqrt(half * half + c[x] * c[x]);
            if (-lowest * norm > s[x]) {
                s[x] = -lowest * norm;
                ha[x] = a[x] * norm;
                hb[x] = b[x] * norm;
                hc[x] = c[x] * norm;
                k[x] = static_cast<uchar>(index);
            }
        }
    }
}

} // namespace

RidgeMap MakeRidgeMap(const cv::Mat& bgr, double mmPerPixel) {
    RidgeMap map;
    double factor = mmPerPixel / kWorkingMmPerPixel;
    if (factor > 0.85 && factor < 1.2)
        factor = 1.0;
    map.factor = factor;

    cv::Mat gray;
    if (bgr.channels() == 3)
        cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    else
        gray = bgr;
    if (factor == 1.0)
        map.gray = gray;
    else
        cv::resize(gray, map.gray, cv::Size(), factor, factor,
                   factor < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);

    // The skin without its hairs or flakes, at a quarter of the working
    // scale (it varies slowly): a closing wider than any hair and its
    // opening takes the hairs, an opening wider than a flake the flakes.
    const double quarter = 0.25;
    cv::Mat small;
    cv::resize(map.gray, small, cv::Size(), quarter, quarter, cv::INTER_AREA);
    const double smallMm = kWorkingMmPerPixel / quarter;
    auto rect = [smallMm](double mm) {
        const int side = std::max(3, static_cast<int>(mm / smallMm) | 1);
        return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side));
    };
    cv::morphologyEx(small, small, cv::MORPH_CLOSE, rect(kSkinWindowMm));
    cv::morphologyEx(small, small, cv::MORPH_OPEN, rect(kFlakeWindowMm));
    cv::Mat1f skinSmall, skin, g;
    small.convertTo(skinSmall, CV_32F);
    cv::GaussianBlur(skinSmall, skinSmall, cv::Size(), 1.0);
    cv::resize(skinSmall, skin, map.gray.size(), 0, 0, cv::INTER_LINEAR);
    map.gray.convertTo(g, CV_32F);
    map.darkness = (skin - g) / cv::max(skin, 8.0f);
    map.darkness = cv::max(map.darkness, 0.0f);
    map.skin = skin;

    map.strength = cv::Mat1f(map.darkness.size(), 0.0f);
    map.dxx = cv::Mat1f(map.darkness.size(), 0.0f);
    map.dyy = cv::Mat1f(map.darkness.size(), 0.0f);
    map.dxy = cv::Mat1f(map.darkness.size(), 0.0f);
    map.scale = cv::Mat1b(map.darkness.size(), uchar(0));
    cv::Mat1f smooth = map.darkness;
    double reached = 0.0;
    for (int i = 0; i < static_cast<int>(std::size(kRidgeScales)); ++i) {
        const double sigma = kRidgeScales[i];
        cv::Mat1f next;
        cv::GaussianBlur(smooth, next, cv::Size(), std::sqrt(sigma * sigma - reached * reached));
        smooth = next;
        reached = sigma;
        AddScale(smooth, i, map);
    }
    return map;
}

float SteeredStrength(const RidgeMap& map, cv::Point2f p, cv::Point2f along) {
    // The curvature across the line: along the normal n = (-along.y, along.x).
    const float nx = -along.y, ny = along.x;
    const float a = static_cast<float>(Bilinear(map.dxx, p.x, p.y));
    const float b = static_cast<float>(Bilinear(map.dyy, p.x, p.y));
    const float c = static_cast<float>(Bilinear(map.dxy, p.x, p.y));
    return -(nx * nx * a + 2.0f * nx * ny * c + ny * ny * b);
}

cv::Point2f LineDirection(const RidgeMap& map, cv::Point2f p) {
    const float a = static_cast<float>(Bilinear(map.dxx, p.x, p.y));
    const float b = static_cast<float>(Bilinear(map.dyy, p.x, p.y));
    const float c = static_cast<float>(Bilinear(map.dxy, p.x, p.y));
    // The eigenvector of the larger eigenvalue: along a bright line the
    // curvature is least negative.
    const float angle = 0.5f * std::atan2(2.0f * c, a - b);
    return {std::cos(angle), std::sin(angle)};
}

} // namespace analysis
