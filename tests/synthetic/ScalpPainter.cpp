#include "tests/synthetic/ScalpPainter.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace synthetic {
namespace {

constexpr float kFar = std::numeric_limits<float>::max();

void Blend(cv::Vec3f& pixel, const cv::Vec3f& colour, double alpha) {
    const float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    pixel = pixel * (1.0f - a) + colour * a;
}

// The path again with points no further apart than `step` at each point.
// (and how far along the path each point lies).
void Resample(const std::vector<cv::Point2d>& path, const std::vector<double>& halfWidth,
              std::vector<cv::Point2d>& outPath, std::vector<double>& outHalf,
              std::vector<double>& outArc) {
    outPath.clear();
    outHalf.clear();
    outArc.clear();
    if (path.empty())
        return;
    outPath.push_back(path.front());
    outHalf.push_back(halfWidth.front());
    outArc.push_back(0);
    double since = 0, arc = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const double step = cv::norm(path[i] - path[i - 1]);
        since += step;
        arc += step;
        if (since >= std::max(0.7, 0.3 * halfWidth[i]) || i + 1 == path.size()) {
            outPath.push_back(path[i]);
            outHalf.push_back(halfWidth[i]);
            outArc.push_back(arc);
            since = 0;
        }
    }
}

} // namespace

ScalpPainter::ScalpPainter(cv::Mat3f& picture)
    : picture_(picture), edgeDistance_(picture.size(), kFar), across_(picture.size(), 0.0f),
      arc_(picture.size(), 0.0f) {}

void ScalpPainter::Stroke(const std::vector<cv::Point2d>& rawPath,
                          const std::vector<double>& rawHalf, const StrokeLook& look, double fromPx,
                          double toPx) {
    std::vector<cv::Point2d> path;
    std::vector<double> half, arcs;
    Resample(rawPath, rawHalf, path, half, arcs);
    if (path.size() < 2)
        return;
    const int w = picture_.cols, h = picture_.rows;
    touched_.clear();
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const cv::Point2d a = path[i], b = path[i + 1];
        const double ha = half[i], hb = half[i + 1];
        const double reach = std::max(ha, hb) + 1.5;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
        if (x0 > x1 || y0 > y1)
            continue;
        const cv::Point2d d = b - a;
        const double len2 = std::max(1e-12, d.dot(d));
        for (int y = y0; y <= y1; ++y) {
            float* edge = edgeDistance_.ptr<float>(y);
            float* across = across_.ptr<float>(y);
            for (int x = x0; x <= x1; ++x) {
                const cv::Point2d q(x + 0.5, y + 0.5);
                const double t = std::clamp((q - a).dot(d) / len2, 0.0, 1.0);
                const cv::Point2d c = a + t * d;
                const double dist = cv::norm(q - c);
                const double hw = ha + t * (hb - ha);
                const double e = dist - hw;
                if (e < 0.5 && e < edge[x]) {
                    if (edge[x] == kFar)
                        touched_.push_back(y * w + x);
                    edge[x] = static_cast<float>(e);
                    arc_(y, x) = static_cast<float>(arcs[i] + t * (arcs[i + 1] - arcs[i]));
                    const double side = d.x * (q.y - a.y) - d.y * (q.x - a.x);
                    across[x] = static_cast<float>(
                        std::clamp((side >= 0 ? dist : -dist) / std::max(hw, 0.3), -1.0, 1.0));
                }
            }
        }
    }
    for (const int index : touched_) {
        const int y = index / w, x = index % w;
        float& edge = edgeDistance_(y, x);
        const double arc = arc_(y, x);
        if (arc < fromPx || arc >= toPx) {
            edge = kFar;
            across_(y, x) = 0.0f;
            continue;
        }
        const double coverage = std::clamp(0.5 - edge, 0.0, 1.0);
        const double u = across_(y, x);
        // A round hair is darkest where it is thickest; light passes its edges.
        const double light = look.edgeLight * (1.0 - std::sqrt(std::max(0.0, 1.0 - u * u)));
        cv::Vec3f colour = look.colour;
        cv::Vec3f& pixel = picture_(y, x);
        colour = colour * static_cast<float>(1.0 - light) + pixel * static_cast<float>(light);
        if (look.shine > 0) {
            const double s = std::exp(-std::pow((u + 0.4) / 0.12, 2.0));
            colour = colour * static_cast<float>(1.0 - look.shine * s) +
                     look.shineColour * static_cast<float>(look.shine * s);
        }
        Blend(pixel, colour, coverage * look.opacity);
        edge = kFar;
        across_(y, x) = 0.0f;
    }
}

void ScalpPainter::Spot(cv::Point2d centre, double radius, double soft, cv::Vec3f colour,
                        double opacity) {
    const double reach = radius + soft + 1.0;
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - reach)));
    const int x1 = std::min(picture_.cols - 1, static_cast<int>(std::ceil(centre.x + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - reach)));
    const int y1 = std::min(picture_.rows - 1, static_cast<int>(std::ceil(centre.y + reach)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double r = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
            double a;
            if (r <= radius)
                a = 1.0;
            else if (soft > 0)
                a = std::exp(-0.5 * std::pow((r - radius) / (0.5 * soft), 2.0));
            else
                a = std::clamp(radius + 0.5 - r, 0.0, 1.0);
            if (a > 0.004)
                Blend(picture_(y, x), colour, a * opacity);
        }
}

void ScalpPainter::Polygon(const std::vector<cv::Point2d>& corners, cv::Vec3f colour,
                           double opacity) {
    // Painted at four times the resolution into a mask and averaged down:
    // a soft edge of about a pixel.
    cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end()));
    box.x -= 2;
    box.y -= 2;
    box.width += 4;
    box.height += 4;
    box &= cv::Rect(0, 0, picture_.cols, picture_.rows);
    if (box.empty())
        return;
    constexpr int kFine = 4;
    cv::Mat1b fine(box.height * kFine, box.width * kFine, uchar(0));
    std::vector<cv::Point> points;
    for (const cv::Point2d& c : corners)
        points.emplace_back(cvRound((c.x - box.x) * kFine), cvRound((c.y - box.y) * kFine));
    cv::fillPoly(fine, std::vector<std::vector<cv::Point>>{points}, cv::Scalar(255), cv::LINE_AA);
    cv::Mat1b mask;
    cv::resize(fine, mask, box.size(), 0, 0, cv::INTER_AREA);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            if (mask(y, x) > 0)
                Blend(picture_(box.y + y, box.x + x), colour, opacity * mask(y, x) / 255.0);
}

} // namespace synthetic
