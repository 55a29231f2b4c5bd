#include "tests/synthetic/HairPicture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace synthetic {

namespace {

constexpr int kSuper = 4;

// Smooth mottled skin: a few octaves of blurred noise around a brightness.
cv::Mat Skin(cv::Size size, double brightness, int pores, cv::RNG& rng) {
    cv::Mat skin(size, CV_32F, cv::Scalar(brightness));
    for (double scale : {40.0, 12.0, 3.0}) {
        cv::Mat noise(size, CV_32F);
        rng.fill(noise, cv::RNG::NORMAL, 0.0, 1.0);
        cv::GaussianBlur(noise, noise, cv::Size(0, 0), scale);
        double lo, hi;
        cv::minMaxLoc(noise, &lo, &hi);
        const double sd = std::max(1e-6, (hi - lo) / 6.0);
        skin += noise * (0.02 * brightness / sd);
    }
    cv::Mat pore(size, CV_32F, cv::Scalar(0));
    for (int i = 0; i < pores; ++i)
        cv::circle(pore, {rng.uniform(0, size.width), rng.uniform(0, size.height)},
                   rng.uniform(2, 7), cv::Scalar(rng.uniform(0.05, 0.2)), cv::FILLED, cv::LINE_AA);
    cv::GaussianBlur(pore, pore, cv::Size(0, 0), 2.0);
    skin -= pore * brightness;
    return skin;
}

cv::Mat Colour(const cv::Mat& grey) {
    // Skin and hair in warm tones.
    cv::Mat clean;
    cv::merge(std::vector<cv::Mat>{grey * 0.85, grey * 0.95, cv::min(grey * 1.1, 1.0)}, clean);
    return clean;
}

// Signed distance of a point from the hair's axis: a straight line through
// `crossing`, or a circle of `bend` radius touching it there.
struct Axis {
    cv::Point2d crossing;
    double dx, dy; // along the hair
    double bend;
    double Distance(double x, double y) const {
        const double nx = -dy, ny = dx;
        if (bend <= 0.0)
            return (x - crossing.x) * nx + (y - crossing.y) * ny;
        const double ox = crossing.x + nx * bend, oy = crossing.y + ny * bend;
        return bend - std::hypot(x - ox, y - oy);
    }
};

void PaintHair(cv::Mat& grey, const Axis& axis, double widthPx, double hairBrightness, double shine,
               cv::Rect area) {
    const double half = widthPx / 2.0;
    area &= cv::Rect(0, 0, grey.cols, grey.rows);
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (std::fabs(axis.Distance(x, y)) > half + 1.5)
                continue;
            double cover = 0.0, lit = 0.0;
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const double d =
                        axis.Distance(x - 0.5 + (sx + 0.5) / kSuper, y - 0.5 + (sy + 0.5) / kSuper);
                    if (std::fabs(d) <= half) {
                        cover += 1.0;
                        const double t = d / (0.18 * widthPx + 0.3);
                        lit += std::exp(-0.5 * t * t);
                    }
                }
            cover /= kSuper * kSuper;
            lit /= kSuper * kSuper;
            float& p = grey.at<float>(y, x);
            const double contrast = hairBrightness - p;
            p = static_cast<float>(p + cover * contrast - lit * shine * contrast);
        }
}

} // namespace

HairPicture DrawHair(const HairScene& s) {
    cv::RNG rng(s.seed);
    cv::Mat grey = Skin({s.width, s.height}, s.skinBrightness, s.pores, rng);
    const double a = s.hairAngleDeg * CV_PI / 180.0;
    const Axis axis{s.crossing, std::cos(a), -std::sin(a), s.bendRadiusPx};
    const double w = s.WidthPx();

    // The drag, at its angle to the hair, reaching past both edges.
    const double da = a + s.dragAngleToHairDeg * CV_PI / 180.0;
    const cv::Point2d dir(std::cos(da), -std::sin(da));
    const double sinAngle = std::fabs(std::sin(s.dragAngleToHairDeg * CV_PI / 180.0));
    const double halfCrossing = 0.5 * w / sinAngle;
    HairPicture out;
    const cv::Point2d from = s.crossing - dir * (halfCrossing + s.dragBeforePx);
    const cv::Point2d to = s.crossing + dir * (halfCrossing + s.dragAfterPx);
    out.dragFrom = {std::round(from.x), std::round(from.y)};
    out.dragTo = {std::round(to.x), std::round(to.y)};

    // Other hairs, straight, kept clear of the drag and of the measured
    // place.
    const double clearance = 3.0 * w + 40.0;
    for (int i = 0, tries = 0; i < s.otherHairs && tries < 50; ++tries) {
        const double oa = rng.uniform(0.0, CV_PI);
        const Axis other{{rng.uniform(0.0, double(s.width)), rng.uniform(0.0, double(s.height))},
                         std::cos(oa),
                         -std::sin(oa),
                         0.0};
        const double ow = w * rng.uniform(0.5, 1.5);
        auto farFrom = [&](cv::Point2d p) {
            return std::fabs(other.Distance(p.x, p.y)) > clearance + ow;
        };
        if (!farFrom(s.crossing) || !farFrom(from) || !farFrom(to) ||
            (other.Distance(from.x, from.y) > 0) != (other.Distance(to.x, to.y) > 0))
            continue;
        PaintHair(grey, other, ow, s.hairBrightness * rng.uniform(0.8, 1.2), 0.0,
                  {0, 0, s.width, s.height});
        ++i;
    }
    PaintHair(grey, axis, w, s.hairBrightness, s.shine, {0, 0, s.width, s.height});
    out.picture = Degrade(Colour(cv::max(grey, 0.0)), s.degradation);
    return out;
}

cv::Mat DrawBareSkin(int width, int height, std::uint64_t seed) {
    cv::RNG rng(seed);
    const cv::Mat grey = Skin({width, height}, 0.7, 30, rng);
    Degradation d;
    d.blurSigmaPx = 0.7;
    d.noiseSd = 0.01;
    d.jpegQuality = 85;
    d.seed = seed;
    return Degrade(Colour(grey), d);
}

HairScene RandomHairScene(std::uint64_t seed) {
    cv::RNG rng(MixSeed(seed, 0x68616972ULL));
    HairScene s;
    s.seed = seed;
    s.width = rng.uniform(0, 2) == 0 ? 640 : 1280;
    s.height = s.width * 3 / 4;
    const bool x200 = rng.uniform(0, 2) == 0;
    s.pxPerMm = s.width / (x200 ? 2.2 : 9.0);
    s.widthUm = rng.uniform(10.0, 120.0);
    s.crossing = {s.width * rng.uniform(0.3, 0.7), s.height * rng.uniform(0.3, 0.7)};
    s.hairAngleDeg = rng.uniform(0.0, 360.0);
    s.bendRadiusPx = rng.uniform(0, 2) == 0 ? 0.0 : rng.uniform(0.6, 4.0) * s.width;
    s.darkHair = rng.uniform(0, 5) != 0;
    s.skinBrightness = rng.uniform(0.55, 0.8);
    s.hairBrightness = s.darkHair ? rng.uniform(0.08, 0.35)
                                  : std::min(0.97, s.skinBrightness + rng.uniform(0.12, 0.25));
    s.shine = s.darkHair && rng.uniform(0, 2) == 0 ? rng.uniform(0.1, 0.3) : 0.0;
    s.otherHairs = rng.uniform(0, 4);
    s.pores = rng.uniform(0, 40);
    s.dragAngleToHairDeg = rng.uniform(35.0, 145.0);
    const double w = s.WidthPx();
    s.dragBeforePx = rng.uniform(4.0, 10.0) + w * rng.uniform(0.2, 1.0);
    s.dragAfterPx = rng.uniform(4.0, 10.0) + w * rng.uniform(0.2, 1.0);
    s.degradation = RandomDegradation(rng, 1.0);
    // Slide dust does not lie on skin; the skin's pores stand in for it.
    s.degradation.dustSpecks = 0;
    s.degradation.fibres = 0;
    s.degradation.vignetting *= 0.5;
    return s;
}

std::string HairSceneGroup(const HairScene& s) {
    const bool x200 = s.pxPerMm > s.width / 5.0;
    char text[32];
    std::snprintf(text, sizeof text, "%d %s", s.width, x200 ? "200X" : "50X");
    return text;
}

} // namespace synthetic
