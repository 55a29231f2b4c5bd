#include "analysis/HairTracker.h"

#include "analysis/HairWalk.h"
#include "analysis/Sampling.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Seeds must be at least this strong.
constexpr float kSeedStrength = 0.06f;
// A seed's line curves along it at most this share of its curvature across.
constexpr float kCleanRatio = 0.25f;
// A trace running on a traced hair at about its direction runs on that hair.
constexpr double kSameHairDeg = 15.0;
// How far to each side of a traced hair its pixels are its own, in widths.
constexpr double kOwnedWidths = 0.6;
// Two hairs crossing at five degrees lie together over eleven widths.
constexpr double kSecondTraceShare = 0.7;
constexpr double kOverlapWidths = 15.0;

cv::Point2f Unit(cv::Point2f v) {
    const float n = std::hypot(v.x, v.y);
    return n > 1e-6f ? v / n : cv::Point2f(1, 0);
}

double AngleDeg(cv::Point2f a, cv::Point2f b) {
    return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)) * 180.0 / kPi;
}

class Tracker {
public:
    explicit Tracker(const RidgeMap& map) : map_(map), size_(map.strength.size()) {
        owner_ = cv::Mat1i(size_, -1);
        ownerIndex_ = cv::Mat1i(size_, 0);
        cv::GaussianBlur(map.darkness, smooth_, cv::Size(), 0.7);
    }

    std::vector<TracedHair> Run(const cv::Mat1b& skeleton, int step, double minLengthPx,
                                double maxGapPx) {
        minLengthPx_ = minLengthPx;
        for (const cv::Point& seed : Seeds(skeleton, step)) {
            // Every hair has seeds away from the hairs that cross it.
            if (owner_(seed) >= 0)
                continue;
            TraceFrom(seed);
        }
        std::vector<TracedHair> kept;
        for (TracedHair& h : hairs_)
            if (h.lengthPx >= minLengthPx)
                kept.push_back(std::move(h));
        LinkGaps(kept, maxGapPx);
        return DropSecondTraces(std::move(kept));
    }

private:
    // Skeleton pixels in the middle of a line, strongest first: each the
    // strongest working pixel of its skeleton pixel's block.
    std::vector<cv::Point> Seeds(const cv::Mat1b& skeleton, int step) const {
        std::vector<cv::Point> seeds;
        for (int y = 1; y < skeleton.rows - 1; ++y)
            for (int x = 1; x < skeleton.cols - 1; ++x) {
                if (!skeleton(y, x))
                    continue;
                int neighbours = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        neighbours += (dx || dy) && skeleton(y + dy, x + dx);
                if (neighbours != 2)
                    continue;
                cv::Point best(-1, -1);
                for (int by = y * step; by < std::min(size_.height, (y + 1) * step); ++by)
                    for (int bx = x * step; bx < std::min(size_.width, (x + 1) * step); ++bx)
                        if (best.x < 0 || map_.strength(by, bx) > map_.strength(best))
                            best = {bx, by};
                if (best.x >= 0 && map_.strength(best) >= kSeedStrength && Clean(best.x, best.y))
                    seeds.push_back(best);
            }
        std::sort(seeds.begin(), seeds.end(), [this](const cv::Point& a, const cv::Point& b) {
            return map_.strength(a) > map_.strength(b);
        });
        return seeds;
    }

    // A line of one direction: curved strongly across it and hardly along
    // it. Where hairs cross, or at an opening, it curves both ways.
    bool Clean(int x, int y) const {
        const float a = map_.dxx(y, x), b = map_.dyy(y, x), c = map_.dxy(y, x);
        const float mean = 0.5f * (a + b), half = std::sqrt(0.25f * (a - b) * (a - b) + c * c);
        const float across = mean - half, along = mean + half;
        return across < 0 && std::fabs(along) <= kCleanRatio * std::fabs(across);
    }

    cv::Point2f DirectionOf(int hair, size_t index) const {
        const auto& pts = hairs_[static_cast<size_t>(hair)].points;
        const size_t a = index >= 4 ? index - 4 : 0;
        const size_t b = std::min(pts.size() - 1, index + 4);
        return Unit(pts[b] - pts[a]);
    }

    bool OnTracedHair(cv::Point p, cv::Point2f along) const {
        if (p.x < 0 || p.y < 0 || p.x >= size_.width || p.y >= size_.height)
            return false;
        const int owner = owner_(p);
        if (owner < 0)
            return false;
        const cv::Point2f d = DirectionOf(owner, static_cast<size_t>(ownerIndex_(p)));
        return std::fabs(d.dot(along)) >= std::cos(kSameHairDeg * kPi / 180.0);
    }

    void TraceFrom(cv::Point seedPixel) {
        const cv::Point2f seed(static_cast<float>(seedPixel.x), static_cast<float>(seedPixel.y));
        const cv::Point2f along = LineDirection(map_, seed);
        const cv::Point2f across(-along.y, along.x);
        const double scaleWidth = 2.0 * kRidgeScales[map_.scale(seedPixel)];
        const AcrossHair there = ReadAcross(smooth_, seed, across, 1.6 * scaleWidth + 4.0);
        if (there.widthPx <= 0)
            return;
        WalkStart start;
        start.point = seed + across * static_cast<float>(std::clamp(there.centre, -2.0, 2.0));
        start.widthPx = there.widthPx;
        start.darkness = there.darkness;
        start.way = along;
        const Walk forward = WalkAlong(smooth_, start);
        start.way = -along;
        const Walk backward = WalkAlong(smooth_, start);

        TracedHair hair;
        hair.points.assign(backward.points.rbegin(), backward.points.rend());
        hair.points.insert(hair.points.end(), forward.points.begin() + 1, forward.points.end());
        const auto kind = [](WalkEnd end) {
            return end == WalkEnd::Border ? HairEndKind::Border : HairEndKind::Free;
        };
        hair.ends[0].kind = kind(backward.end);
        hair.ends[1].kind = kind(forward.end);
        for (size_t i = 1; i < hair.points.size(); ++i)
            hair.lengthPx += cv::norm(hair.points[i] - hair.points[i - 1]);
        std::vector<float> widths = backward.widths, darkness = backward.darkness;
        widths.insert(widths.end(), forward.widths.begin(), forward.widths.end());
        darkness.insert(darkness.end(), forward.darkness.begin(), forward.darkness.end());
        hair.widthPx = widths.empty() ? there.widthPx : std::max(1.0f, Median(widths));
        hair.darkness = darkness.empty() ? there.darkness : Median(darkness);
        FinishEnds(hair);
        int owned = 0;
        for (size_t i = 0; i < hair.points.size(); ++i) {
            const cv::Point cell(cvRound(hair.points[i].x), cvRound(hair.points[i].y));
            const size_t a = i >= 2 ? i - 2 : 0, b = std::min(hair.points.size() - 1, i + 2);
            owned += OnTracedHair(cell, Unit(hair.points[b] - hair.points[a]));
        }
        // A trace with too little of its own beside hairs traced before it
        // is a piece of them (a second trace of one hair), not a hair; kept
        // out, but its pixels are taken.
        if (static_cast<double>(hair.points.size() - static_cast<size_t>(owned)) < minLengthPx_)
            hair.lengthPx = 0;
        const int id = static_cast<int>(hairs_.size());
        Paint(hair, id);
        hairs_.push_back(std::move(hair));
    }

    // A trace that lies mostly along a longer one is a second trace of that
    // hair (begun where the longer one's seeds were taken by a piece of it):
    // the hairs are looked at again longest first, as if traced so.
    std::vector<TracedHair> DropSecondTraces(std::vector<TracedHair> hairs) {
        std::sort(hairs.begin(), hairs.end(),
                  [](const TracedHair& a, const TracedHair& b) { return a.lengthPx > b.lengthPx; });
        owner_.setTo(-1);
        hairs_.clear();
        for (TracedHair& hair : hairs) {
            size_t owned = 0;
            for (size_t i = 0; i < hair.points.size(); ++i) {
                const cv::Point cell(cvRound(hair.points[i].x), cvRound(hair.points[i].y));
                const size_t a = i >= 2 ? i - 2 : 0, b = std::min(hair.points.size() - 1, i + 2);
                owned += OnTracedHair(cell, Unit(hair.points[b] - hair.points[a]));
            }
            const size_t n = hair.points.size();
            if (static_cast<double>(n - owned) < minLengthPx_ ||
                static_cast<double>(owned) > kSecondTraceShare * static_cast<double>(n))
                continue;
            const int id = static_cast<int>(hairs_.size());
            Paint(hair, id);
            hairs_.push_back(std::move(hair));
        }
        return std::move(hairs_);
    }

    static cv::Point2f Inward(const std::vector<cv::Point2f>& points, double width, bool fromBack) {
        const double reach = std::clamp(3.0 * width, 4.0, 30.0);
        const size_t n = points.size();
        auto at = [&](size_t k) { return fromBack ? points[n - 1 - k] : points[k]; };
        size_t k = 0;
        double run = 0;
        while (k + 1 < n && run < reach) {
            run += cv::norm(at(k + 1) - at(k));
            ++k;
        }
        return Unit(at(k) - at(0));
    }

    static void FinishEnds(TracedHair& hair) {
        hair.ends[0].point = hair.points.front();
        hair.ends[1].point = hair.points.back();
        hair.ends[0].outward = -Inward(hair.points, hair.widthPx, false);
        hair.ends[1].outward = -Inward(hair.points, hair.widthPx, true);
    }

    // Marks the pixels along a traced hair as its own.
    void Paint(const TracedHair& hair, int id) {
        const int r = std::max(1, static_cast<int>(std::lround(kOwnedWidths * hair.widthPx + 1.0)));
        for (size_t i = 0; i < hair.points.size(); ++i) {
            const cv::Point c(cvRound(hair.points[i].x), cvRound(hair.points[i].y));
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const cv::Point q(c.x + dx, c.y + dy);
                    if (dx * dx + dy * dy > r * r || q.x < 0 || q.y < 0 || q.x >= size_.width ||
                        q.y >= size_.height || owner_(q) >= 0)
                        continue;
                    owner_(q) = id;
                    ownerIndex_(q) = static_cast<int>(i);
                }
        }
    }

    // Two free ends facing each other across a short gap, in line and of a
    // like width, are one hair hidden for a stretch (under a flake, or too
    // faint): they join.
    static void LinkGaps(std::vector<TracedHair>& hairs, double maxGapPx) {
        for (;;) {
            struct Link {
                double score;
                size_t i, j;
                int ei, ej;
            };
            bool found = false;
            Link best{0, 0, 0, 0, 0};
            for (size_t i = 0; i < hairs.size(); ++i)
                for (size_t j = i + 1; j < hairs.size(); ++j)
                    for (int ei = 0; ei < 2; ++ei)
                        for (int ej = 0; ej < 2; ++ej) {
                            const HairEnd& a = hairs[i].ends[static_cast<size_t>(ei)];
                            const HairEnd& b = hairs[j].ends[static_cast<size_t>(ej)];
                            if (a.kind != HairEndKind::Free || b.kind != HairEndKind::Free)
                                continue;
                            const cv::Point2f d = b.point - a.point;
                            const double gap = std::hypot(d.x, d.y);
                            const double wi = hairs[i].widthPx, wj = hairs[j].widthPx;
                            if (gap > maxGapPx || std::max(wi, wj) / std::min(wi, wj) > 2.2)
                                continue;
                            const double facing = AngleDeg(a.outward, -b.outward);
                            // Two pieces of one hair lost where it crossed another
                            // at a shallow angle: in line, side by side, their
                            // ends past each other along that hair.
                            const double ahead = d.dot(a.outward);
                            const double aside = std::fabs(a.outward.x * d.y - a.outward.y * d.x);
                            const double w = std::max(wi, wj);
                            if (ahead < 0) {
                                if (-ahead <= kOverlapWidths * w &&
                                    aside <= std::max(2.0, 0.6 * w) && facing <= 20.0) {
                                    const double score = aside / w + facing / 10.0;
                                    if (!found || score < best.score) {
                                        best = {score, i, j, ei, ej};
                                        found = true;
                                    }
                                }
                                continue;
                            }
                            const cv::Point2f u =
                                gap > 1e-3 ? d / static_cast<float>(gap) : a.outward;
                            const double off =
                                std::max(AngleDeg(a.outward, u), AngleDeg(-b.outward, u));
                            const bool close = gap <= std::max(wi, wj);
                            if (facing > 30.0 || (!close && off > 25.0))
                                continue;
                            const double score = gap / std::max(wi, wj) + (facing + off) / 10.0;
                            if (!found || score < best.score) {
                                best = {score, i, j, ei, ej};
                                found = true;
                            }
                        }
            if (!found)
                return;
            Join(hairs, best.i, best.ei, best.j, best.ej);
        }
    }

    static void Join(std::vector<TracedHair>& hairs, size_t i, int ei, size_t j, int ej) {
        TracedHair a = hairs[i], b = hairs[j];
        if (ei == 0) {
            std::reverse(a.points.begin(), a.points.end());
            std::swap(a.ends[0], a.ends[1]);
        }
        if (ej == 1) {
            std::reverse(b.points.begin(), b.points.end());
            std::swap(b.ends[0], b.ends[1]);
        }
        // Where the two pieces lie side by side, the first one's points stand.
        const cv::Point2f last = a.points.back(), way = a.ends[1].outward;
        size_t from = 0;
        while (from + 1 < b.points.size() && (b.points[from] - last).dot(way) < 0)
            ++from;
        TracedHair joined;
        joined.points = a.points;
        joined.points.insert(joined.points.end(), b.points.begin() + static_cast<long>(from),
                             b.points.end());
        joined.ends = {a.ends[0], b.ends[1]};
        joined.lengthPx = a.lengthPx + b.lengthPx + cv::norm(b.points.front() - a.points.back());
        const double total = std::max(1e-9, a.lengthPx + b.lengthPx);
        joined.widthPx = (a.widthPx * a.lengthPx + b.widthPx * b.lengthPx) / total;
        joined.darkness = (a.darkness * a.lengthPx + b.darkness * b.lengthPx) / total;
        hairs[i] = std::move(joined);
        hairs.erase(hairs.begin() + static_cast<long>(j));
    }

    const RidgeMap& map_;
    cv::Size size_;
    cv::Mat1f smooth_;
    double minLengthPx_ = 0;
    cv::Mat1i owner_;
    cv::Mat1i ownerIndex_;
    std::vector<TracedHair> hairs_;
};

} // namespace

std::vector<TracedHair> TrackHairs(const RidgeMap& map, const cv::Mat1b& skeleton, int skeletonStep,
                                   double minLengthPx, double maxGapPx) {
    return Tracker(map).Run(skeleton, skeletonStep, minLengthPx, maxGapPx);
}

} // namespace analysis
