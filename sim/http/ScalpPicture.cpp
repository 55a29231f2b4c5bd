/*
 * Makes the upright BGR pictures that the simulator streams. The constructor paints one skin image
 * larger than the stream, and Frame cuts a window out of it whose place depends on the frame
 * number alone. Once LoadFile has succeeded, Frame hands out copies of that still picture instead,
 * without the marker.
 */
#include "sim/http/ScalpPicture.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDrift = 40; // pixels the view wanders in each direction

// One hair: a slightly bent thick stroke leaving a follicle opening.
void DrawHair(cv::Mat& img, cv::RNG& rng) {
    const cv::Point2d root(rng.uniform(0, img.cols), rng.uniform(0, img.rows));
    const double angle = rng.uniform(0.0, 2 * CV_PI);
    const double length = rng.uniform(0.25, 0.9) * std::min(img.cols, img.rows);
    const double bend = rng.uniform(-0.6, 0.6);
    const int thickness = rng.uniform(7, 15);
    const int shade = rng.uniform(10, 70);

    // The direction turns with t, so the 25 points start at the root and curve by up to 0.6
    // radians towards the tip.
    std::vector<cv::Point> pts;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        const double a = angle + bend * t;
        pts.emplace_back(cv::Point(static_cast<int>(root.x + std::cos(a) * length * t),
                                   static_cast<int>(root.y + std::sin(a) * length * t)));
    }
    cv::ellipse(img, cv::Point(root), cv::Size(thickness + 3, thickness + 1), angle * 180 / CV_PI,
                0, 360, cv::Scalar(90, 105, 150), cv::FILLED, cv::LINE_AA);
    cv::polylines(img, pts, false, cv::Scalar(shade, shade + 8, shade + 20), thickness,
                  cv::LINE_AA);
    // Light catching the shaft.
    cv::polylines(img, pts, false, cv::Scalar(shade + 28, shade + 34, shade + 45),
                  std::max(1, thickness / 5), cv::LINE_AA);
}

} // namespace

ScalpPicture::ScalpPicture(cv::Size size) : size_(size) {
    const cv::Size big(size.width + 2 * kDrift, size.height + 2 * kDrift);
    // A fixed seed paints the same scalp for the same size on each run of one build.
    cv::RNG rng(20140501);

    // Skin: warm pink with fine mottling.
    cv::Mat noise(big, CV_32FC1);
    rng.fill(noise, cv::RNG::NORMAL, 0, 1);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 6);
    // Blurring flattens the noise, so it is stretched back to -1..1. That bounds v to 18 either
    // way, and red moves by at most 10.8.
    cv::normalize(noise, noise, -1, 1, cv::NORM_MINMAX);
    scalp_.create(big, CV_8UC3);
    for (int y = 0; y < big.height; ++y) {
        const float* n = noise.ptr<float>(y);
        auto* px = scalp_.ptr<cv::Vec3b>(y);
        for (int x = 0; x < big.width; ++x) {
            const float v = n[x] * 18.0f;
            px[x] = cv::Vec3b(cv::saturate_cast<uchar>(150 + v), cv::saturate_cast<uchar>(168 + v),
                              cv::saturate_cast<uchar>(214 + v * 0.6f));
        }
    }
    // Pores and a few flakes.
    const int area = big.area();
    // Counts follow the area: a 640x480 stream gives 720x560 = 403200 pixels, so 161 pores, 11
    // flakes and 28 hairs.
    for (int i = 0; i < area / 2500; ++i)
        cv::circle(scalp_, cv::Point(rng.uniform(0, big.width), rng.uniform(0, big.height)),
                   rng.uniform(1, 3), cv::Scalar(120, 135, 185), cv::FILLED, cv::LINE_AA);
    for (int i = 0; i < area / 40000 + 1; ++i)
        cv::ellipse(scalp_, cv::Point(rng.uniform(0, big.width), rng.uniform(0, big.height)),
                    cv::Size(rng.uniform(3, 9), rng.uniform(2, 5)), rng.uniform(0, 180), 0, 360,
                    cv::Scalar(225, 235, 240), cv::FILLED, cv::LINE_AA);
    for (int i = 0; i < area / 16000 + 3; ++i)
        DrawHair(scalp_, rng);
    cv::GaussianBlur(scalp_, scalp_, cv::Size(3, 3), 0);
}

// Stretches to size_ without keeping the proportions. On failure still_ stays as it was.
bool ScalpPicture::LoadFile(const std::string& path) {
    cv::Mat img = cv::imread(path, cv::IMREAD_COLOR);
    if (img.empty())
        return false;
    cv::resize(img, still_, size_, 0, 0, cv::INTER_AREA);
    return true;
}

cv::Mat ScalpPicture::Frame(long frame) const {
    if (!still_.empty())
        return still_.clone();
    // The hand holding the camera wanders slowly in a circle.
    const double t = frame * 0.05;
    // The offsets run from 1 to 79, which keeps the window inside the 80 spare pixels. The factor
    // 0.7 slows the vertical swing to about 180 frames against 126.
    const int dx = kDrift + static_cast<int>(std::lround(std::cos(t) * (kDrift - 1)));
    const int dy = kDrift + static_cast<int>(std::lround(std::sin(t * 0.7) * (kDrift - 1)));
    // Without the clone the marker would be painted into scalp_ itself and leave a trail as the
    // view moves.
    cv::Mat view = scalp_(cv::Rect(dx, dy, size_.width, size_.height)).clone();
    const cv::Rect marker = OrientationMarker(size_);
    cv::rectangle(view, marker, kMarkerColour, cv::FILLED);
    return view;
}
