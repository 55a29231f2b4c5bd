#include "tests/synthetic/Degradation.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace synthetic {

namespace {

cv::Mat LightField(cv::Size size, const Degradation& d) {
    cv::Mat light(size, CV_32F);
    const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
    const double r2max = cx * cx + cy * cy;
    const double a = d.lightDirectionDeg * CV_PI / 180.0;
    const double reach = std::sqrt(r2max);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double vignette = 1.0 - d.vignetting * (dx * dx + dy * dy) / r2max;
            const double slope =
                1.0 + 0.5 * d.lightSlope * (dx * std::cos(a) + dy * std::sin(a)) / reach;
            light.at<float>(y, x) = static_cast<float>(vignette * slope);
        }
    return light;
}

// Opacity of dust on the picture (0 clear .. 1 black).
cv::Mat DustLayer(cv::Size size, const Degradation& d, cv::RNG& rng) {
    cv::Mat dust(size, CV_8U, cv::Scalar(0));
    for (int i = 0; i < d.dustSpecks; ++i) {
        const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const double radius = std::exp(rng.uniform(std::log(1.5), std::log(16.0)));
        const cv::Size axes(static_cast<int>(radius * rng.uniform(0.5, 1.0)) + 1,
                            static_cast<int>(radius) + 1);
        const int opacity = rng.uniform(60, 230);
        cv::ellipse(dust, centre, axes, rng.uniform(0.0, 180.0), 0, 360, cv::Scalar(opacity),
                    cv::FILLED, cv::LINE_AA);
    }
    for (int i = 0; i < d.fibres; ++i) {
        std::vector<cv::Point> path{{rng.uniform(0, size.width), rng.uniform(0, size.height)}};
        double heading = rng.uniform(0.0, 2.0 * CV_PI);
        const int steps = rng.uniform(4, 12);
        for (int s = 0; s < steps; ++s) {
            heading += rng.gaussian(0.4);
            const double step = rng.uniform(8.0, 25.0);
            path.push_back(path.back() + cv::Point(static_cast<int>(step * std::cos(heading)),
                                                   static_cast<int>(step * std::sin(heading))));
        }
        cv::polylines(dust, path, false, cv::Scalar(rng.uniform(80, 200)), rng.uniform(1, 3),
                      cv::LINE_AA);
    }
    cv::Mat opacity;
    dust.convertTo(opacity, CV_32F, 1.0 / 255.0);
    cv::GaussianBlur(opacity, opacity, cv::Size(0, 0), 1.2);
    return opacity;
}

} // namespace

cv::Mat Degrade(const cv::Mat& clean, const Degradation& d) {
    cv::RNG rng(d.seed);
    cv::Mat picture = clean.clone();
    const cv::Mat light = LightField(clean.size(), d);
    cv::Mat keep = light;
    if (d.dustSpecks > 0 || d.fibres > 0)
        keep = light.mul(1.0 - DustLayer(clean.size(), d, rng));
    cv::Mat keep3;
    cv::merge(std::vector<cv::Mat>{keep, keep, keep}, keep3);
    picture = picture.mul(keep3);
    if (d.blurSigmaPx > 0.0)
        cv::GaussianBlur(picture, picture, cv::Size(0, 0), d.blurSigmaPx);
    if (d.noiseSd > 0.0) {
        cv::Mat noise(picture.size(), picture.type());
        rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(d.noiseSd));
        picture += noise;
    }
    cv::Mat out;
    picture.convertTo(out, CV_8UC3, 255.0);
    if (d.jpegQuality > 0) {
        std::vector<unsigned char> bytes;
        cv::imencode(".jpg", out, bytes, {cv::IMWRITE_JPEG_QUALITY, d.jpegQuality});
        out = cv::imdecode(bytes, cv::IMREAD_COLOR);
    }
    return out;
}

std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t salt) {
    // splitmix64
    std::uint64_t z = seed * 0x9e3779b97f4a7c15ULL + salt;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return (z ^ (z >> 31)) | 1;
}

Degradation RandomDegradation(cv::RNG& rng, double maxBlurPx) {
    Degradation d;
    d.vignetting = rng.uniform(0.0, 0.45);
    d.lightSlope = rng.uniform(0.0, 0.4);
    d.lightDirectionDeg = rng.uniform(0.0, 360.0);
    d.dustSpecks = rng.uniform(0, 13);
    d.fibres = rng.uniform(0, 3);
    d.blurSigmaPx = rng.uniform(0.4, maxBlurPx);
    d.noiseSd = rng.uniform(0.004, 0.03);
    d.jpegQuality = rng.uniform(0, 10) == 0 ? 0 : rng.uniform(60, 96);
    d.seed = static_cast<std::uint64_t>(rng.next()) + 1;
    return d;
}

} // namespace synthetic
