#include "analysis/HairWalk.h"

#include "analysis/Sampling.h"

#include <algorithm>
#include <cmath>

namespace analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStep = 0.5; // across the way, working pixels
// A hair is seen alone where the dark stretch across it is at most this
// many times its width (and a pixel and a half) wide.
constexpr double kAloneWidths = 1.45;
// Wider than this, it is seen with something beside it on one side.
constexpr double kWidenedWidths = 1.12;
// Darker than this share of the hair's darkness, and than the floor, it
// is still the hair (thinning to its tip, under a flake); lighter, a gap.
constexpr double kFaintShare = 0.3;
constexpr double kFloor = 0.03;
// A hair bends gently: it turns at most this much a step, and its bend
// (radians a pixel) stays below a radius of some 300 working pixels.
constexpr double kMaxTurnDeg = 1.5;
constexpr double kMaxBend = 0.003;

cv::Point2f Unit(cv::Point2f v) {
    const float n = std::hypot(v.x, v.y);
    return n > 1e-6f ? v / n : cv::Point2f(1, 0);
}

cv::Point2f Rotate(cv::Point2f v, double radians) {
    const float c = static_cast<float>(std::cos(radians)),
                s = static_cast<float>(std::sin(radians));
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

double SignedAngle(cv::Point2f from, cv::Point2f to) {
    return std::atan2(from.x * to.y - from.y * to.x, from.dot(to));
}

// The darkness across a place in half-pixel steps, and its dark stretches.
class Across {
public:
    Across(const cv::Mat1f& darkness, cv::Point2f p, cv::Point2f across, double reach)
        : reach_(reach) {
        for (double t = -reach; t <= reach + 1e-6; t += kStep)
            values_.push_back(Bilinear(darkness, p.x + across.x * t, p.y + across.y * t));
    }

    double At(size_t i) const { return values_[i]; }
    double T(double i) const { return -reach_ + kStep * i; }
    size_t Middle() const { return values_.size() / 2; }

    // The highest darkness within `near` of the middle.
    double PeakNear(double near) const {
        double peak = 0;
        for (size_t i = 0; i < values_.size(); ++i)
            if (std::fabs(T(static_cast<double>(i))) <= near)
                peak = std::max(peak, values_[i]);
        return peak;
    }

    struct Stretch {
        double from = 0, to = 0, peak = 0;
        bool holdsMiddle = false;
        double Centre() const { return 0.5 * (from + to); }
        double Width() const { return to - from; }
    };

    // The stretches darker than `level`, their edges between samples.
    std::vector<Stretch> Stretches(double level) const {
        std::vector<Stretch> out;
        const size_t n = values_.size();
        size_t i = 0;
        while (i < n) {
            if (values_[i] < level) {
                ++i;
                continue;
            }
            Stretch s;
            const size_t first = i;
            while (i < n && values_[i] >= level) {
                s.peak = std::max(s.peak, values_[i]);
                ++i;
            }
            const size_t last = i - 1;
            auto edge = [&](size_t inside, size_t outside) {
                const double a = values_[inside], b = values_[outside];
                const double f = (a - level) / std::max(1e-9, a - b);
                return T(static_cast<double>(inside) +
                         f * (static_cast<double>(outside) - static_cast<double>(inside)));
            };
            s.from = first > 0 ? edge(first, first - 1) : T(0);
            s.to = last + 1 < n ? edge(last, last + 1) : T(static_cast<double>(n - 1));
            s.holdsMiddle = first <= Middle() && Middle() <= last;
            out.push_back(s);
        }
        return out;
    }

private:
    double reach_;
    std::vector<double> values_;
};

struct Reading {
    bool alone = false; // a stretch of the hair's own width near the way
    double centre = 0, width = 0, darkness = 0;
    double from = 0, to = 0; // its edges
    bool covered = false;    // something dark over the way itself
};

// What the darkness across the way ahead shows, for a hair `widthPx` wide
// and `darkness` dark: a stretch at most `widest` wide within `tolerance`
// of the way.
Reading Read(const cv::Mat1f& dark, cv::Point2f p, cv::Point2f across, double widthPx,
             double darkness, double tolerance, double narrowest, double widest) {
    Reading r;
    const Across profile(dark, p, across, 1.6 * widthPx + 4.0);
    const double peak = profile.PeakNear(std::max(tolerance, 0.5 * widthPx + 1.5));
    if (peak < std::max(kFloor, kFaintShare * darkness))
        return r;
    double best = 1e9;
    for (const auto& s : profile.Stretches(0.5 * peak)) {
        r.covered = r.covered || s.holdsMiddle;
        if (s.Width() >= narrowest && s.Width() <= widest && std::fabs(s.Centre()) <= tolerance &&
            std::fabs(s.Centre()) < best) {
            best = std::fabs(s.Centre());
            r.alone = true;
            r.centre = s.Centre();
            r.width = s.Width();
            r.darkness = s.peak;
            r.from = s.from;
            r.to = s.to;
        }
    }
    return r;
}

bool Inside(const cv::Mat1f& dark, cv::Point2f p) {
    return p.x >= 0.5f && p.y >= 0.5f && p.x <= static_cast<float>(dark.cols) - 1.5f &&
           p.y <= static_cast<float>(dark.rows) - 1.5f;
}

} // namespace

AcrossHair ReadAcross(const cv::Mat1f& darkness, cv::Point2f p, cv::Point2f across,
                      double reachPx) {
    AcrossHair out;
    const Across profile(darkness, p, across, reachPx);
    const double peak = profile.PeakNear(1.5);
    if (peak < kFloor)
        return out;
    double best = 1e9;
    for (const auto& s : profile.Stretches(0.5 * peak))
        if (std::fabs(s.Centre()) < best) {
            best = std::fabs(s.Centre());
            out.widthPx = s.Width();
            out.darkness = s.peak;
            out.centre = s.Centre();
        }
    return out;
}

Walk WalkAlong(const cv::Mat1f& dark, const WalkStart& start) {
    Walk walk;
    walk.points.push_back(start.point);
    cv::Point2f p = start.point, d = Unit(start.way);
    double width = std::max(1.5, start.widthPx), darkness = std::max(2 * kFloor, start.darkness);
    double bend = 0;
    std::vector<cv::Point2f> own{p};
    size_t lastDark = 0, lastOwn = 0;
    int misses = 0, together = 0;
    // Out of a crossing or a gap the hair is taken up again only where its
    // own width shows near the way for a few steps on end, steadily: a
    // hair crossing there moves across the way from step to step.
    bool recovering = false;
    int sightings = 0;
    double lastSighting = 0;
    const int maxSteps = 4 * (dark.cols + dark.rows);
    for (int step = 0; step < maxSteps; ++step) {
        const int gapSteps = std::max(3, static_cast<int>(1.5 * width));
        const int maxTogether = std::max(30, static_cast<int>(25.0 * width));
        const int resumeSteps = std::max(3, static_cast<int>(0.5 * width));
        d = Unit(Rotate(d, bend));
        const cv::Point2f ahead = p + d;
        if (!Inside(dark, ahead)) {
            walk.end = misses == 0 ? WalkEnd::Border : WalkEnd::Faded;
            break;
        }
        const cv::Point2f across(-d.y, d.x);
        const Reading r = recovering ? Read(dark, ahead, across, width, darkness, 0.5 * width + 2.0,
                                            0.7 * width - 1.0, 1.3 * width + 1.0)
                                     : Read(dark, ahead, across, width, darkness,
                                            0.35 * width + 1.0, 0.0, kAloneWidths * width + 1.0);
        bool alone = r.alone;
        if (alone && recovering) {
            const bool steady =
                sightings == 0 || std::fabs(r.centre - lastSighting) <= 0.5 + 0.05 * width;
            sightings = steady ? sightings + 1 : 1;
            lastSighting = r.centre;
            alone = sightings >= resumeSteps;
        } else if (recovering) {
            sightings = 0;
        }
        if (alone) {
            // Widened to one side (another hair coming near, or the opening
            // at a root), the hair is where its other edge stays.
            const bool widened = !recovering && r.width > kWidenedWidths * width + 0.5;
            double centre = r.centre;
            if (widened)
                centre = std::fabs(r.from + 0.5 * width) <= std::fabs(r.to - 0.5 * width)
                             ? r.from + 0.5 * width
                             : r.to - 0.5 * width;
            const double move = recovering ? 0.5 * width + 1.0 : 0.5;
            p = ahead + across * static_cast<float>(std::clamp(centre, -move, move));
            walk.points.push_back(p);
            lastDark = lastOwn = walk.points.size() - 1;
            misses = together = sightings = 0;
            recovering = false;
            if (!widened) {
                walk.widths.push_back(static_cast<float>(r.width));
                walk.darkness.push_back(static_cast<float>(r.darkness));
            }
            own.push_back(p);
            // The hair's width and darkness as lately seen alone.
            const size_t recent = std::min<size_t>(walk.widths.size(), 15);
            if (recent > 0) {
                width = std::max(
                    1.0, static_cast<double>(Median(std::vector<float>(
                             walk.widths.end() - static_cast<long>(recent), walk.widths.end()))));
                darkness = Median(std::vector<float>(
                    walk.darkness.end() - static_cast<long>(recent), walk.darkness.end()));
            }
            // Its direction over the last stretch seen alone, and its bend.
            const size_t span = std::max<size_t>(4, static_cast<size_t>(1.5 * width));
            if (own.size() > span) {
                const cv::Point2f seen = Unit(own.back() - own[own.size() - 1 - span]);
                const double limit = kMaxTurnDeg * kPi / 180.0;
                d = Unit(Rotate(d, std::clamp(SignedAngle(d, seen), -limit, limit)));
            }
            const size_t bendSpan = std::max<size_t>(10, static_cast<size_t>(2.0 * width));
            if (own.size() > 2 * bendSpan) {
                const cv::Point2f a =
                    own[own.size() - 1 - bendSpan] - own[own.size() - 1 - 2 * bendSpan];
                const cv::Point2f b = own.back() - own[own.size() - 1 - bendSpan];
                const double seen = SignedAngle(a, b) / static_cast<double>(bendSpan);
                bend = std::clamp(0.7 * bend + 0.3 * seen, -kMaxBend, kMaxBend);
            }
        } else if (r.covered || (r.alone && recovering)) {
            // With another hair: on as this one went.
            if (++together > maxTogether) {
                walk.end = WalkEnd::Lost;
                lastDark = lastOwn;
                break;
            }
            p = ahead;
            walk.points.push_back(p);
            lastDark = walk.points.size() - 1;
            misses = 0;
            recovering = true;
        } else {
            if (++misses > gapSteps)
                break;
            p = ahead;
            walk.points.push_back(p);
            recovering = true;
        }
    }
    if (walk.end != WalkEnd::Border)
        walk.points.resize(lastDark + 1);
    return walk;
}

} // namespace analysis
