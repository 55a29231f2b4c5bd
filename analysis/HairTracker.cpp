// Hand-written: OpenCV finds and thins lines (the Hessian filters here,
// ximgproc's thinning) but has no tracing of curvilinear lines through
// their crossings. This is ridge following with a steered second
// derivative, the usual technique for vessels and fibres.
#include "analysis/HairTracker.h"

#include "analysis/Sampling.h"
#include "analysis/ShaftWidth.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

namespace analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A step is on the line while its strength stays above this share of the
// line's recent strength, and above an absolute floor.
constexpr float kKeepShare = 0.35f;
constexpr float kFloor = 0.025f;
// Seeds must be at least this strong.
constexpr float kSeedStrength = 0.06f;
// Turning: the line's own direction is followed when it is within this
// angle of the way the hair runs (beyond it, another hair crosses), by at
// most kMaxTurnDeg a step (a pixel): a hair bends gently.
constexpr double kFollowDeg = 25.0;
constexpr double kMaxTurnDeg = 1.0;
constexpr double kResumeDeg = 12.0;
// Lying along a traced hair: directions within this angle.
constexpr double kAlongDeg = 12.0;
// A trace running on a traced hair at about its direction runs on that hair.
constexpr double kSameHairDeg = 15.0;
// A seed's line curves along it at most this share of its curvature across.
constexpr float kCleanRatio = 0.25f;
// How far to each side of a traced hair its pixels are its own, in widths:
// over its edges, where a hair crossing it is disturbed.
constexpr double kOwnedWidths = 0.6;
// Two hairs crossing at five degrees lie side by side over eleven widths.
constexpr double kOverlapWidths = 15.0;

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

struct Walk {
    std::vector<cv::Point2f> points; // from the start, outward
    HairEnd end;
};

class Tracker {
public:
    Tracker(const RidgeMap& map) : map_(map), size_(map.strength.size()) {
        owner_ = cv::Mat1i(size_, -1);
        ownerIndex_ = cv::Mat1i(size_, 0);
    }

    std::vector<TracedHair> Run(const cv::Mat1b& skeleton, int step, double minLengthPx,
                                double maxGapPx) {
        minLengthPx_ = minLengthPx;
        for (const cv::Point& seed : Seeds(skeleton, step)) {
            const cv::Point2f p(static_cast<float>(seed.x), static_cast<float>(seed.y));
            // Every hair has seeds away from the hairs that cross it.
            if (owner_(seed) >= 0)
                continue;
            const cv::Point2f along = LineDirection(map_, p);
            TraceFrom(p, along);
        }
        std::vector<TracedHair> kept;
        std::vector<int> newIndex(hairs_.size(), -1);
        for (size_t i = 0; i < hairs_.size(); ++i)
            if (hairs_[i].lengthPx >= minLengthPx) {
                newIndex[i] = static_cast<int>(kept.size());
                kept.push_back(hairs_[i]);
            }
        for (TracedHair& h : kept)
            for (HairEnd& e : h.ends)
                if (e.kind == HairEndKind::Joined) {
                    e.joinedHair = newIndex[static_cast<size_t>(e.joinedHair)];
                    if (e.joinedHair < 0)
                        e.kind = HairEndKind::Free;
                }
        for (TracedHair& h : kept)
            MeasureWidth(h);
        LinkGaps(kept, maxGapPx);
        return kept;
    }

    // The hair's width from its profile across at a few places along its
    // middle (the scale a line answers most at says it only roughly).
    void MeasureWidth(TracedHair& hair) const {
        std::vector<float> widths;
        const size_t n = hair.points.size();
        for (const double at : {0.2, 0.35, 0.5, 0.65, 0.8}) {
            const size_t i = static_cast<size_t>(at * static_cast<double>(n - 1));
            const size_t a = i >= 3 ? i - 3 : 0, b = std::min(n - 1, i + 3);
            const ShaftWidth w = MeasureShaftWidth(map_.gray, hair.points[i],
                                                   hair.points[b] - hair.points[a], hair.widthPx);
            if (w.found)
                widths.push_back(static_cast<float>(w.widthPx));
        }
        if (!widths.empty())
            hair.widthPx = std::max(1.0f, Median(widths));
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

    // Whether point `index` of a traced hair lies within a few widths of
    // one of its ends.
    bool NearEnd(int hair, size_t index, double widthPx) const {
        const size_t n = hairs_[static_cast<size_t>(hair)].points.size();
        const size_t near = static_cast<size_t>(
            2.0 * std::max(widthPx, hairs_[static_cast<size_t>(hair)].widthPx) + 2.0);
        return index <= near || index + near >= n;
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

    float Strength(cv::Point2f p, cv::Point2f along) const {
        return SteeredStrength(map_, p, along);
    }

    bool Inside(cv::Point2f p) const {
        return p.x >= 0.5f && p.y >= 0.5f && p.x <= static_cast<float>(size_.width) - 1.5f &&
               p.y <= static_cast<float>(size_.height) - 1.5f;
    }

    // The middle of the line across `at`: the centre of the stretch where
    // the strength stays near its peak (a wide hair answers flatly across
    // its middle), moved by at most a pixel a step.
    cv::Point2f Centre(cv::Point2f at, cv::Point2f d, double widthPx, float maxMove,
                       float& strength) const {
        const cv::Point2f side(-d.y, d.x);
        const float reach = std::max(maxMove, static_cast<float>(0.4 * widthPx));
        std::vector<float> values;
        for (float o = -reach; o <= reach + 1e-3f; o += 0.5f)
            values.push_back(Strength(at + side * o, d));
        const size_t peak =
            static_cast<size_t>(std::max_element(values.begin(), values.end()) - values.begin());
        const float top = 0.85f * values[peak];
        size_t lo = peak, hi = peak;
        while (lo > 0 && values[lo - 1] >= top)
            --lo;
        while (hi + 1 < values.size() && values[hi + 1] >= top)
            ++hi;
        const float centre = -reach + 0.25f * static_cast<float>(lo + hi);
        cv::Point2f q = at + side * std::clamp(centre, -maxMove, maxMove);
        if (!Inside(q))
            q = at;
        strength = Strength(q, d);
        return q;
    }

    Walk WalkFrom(cv::Point2f start, cv::Point2f along, double widthPx) const {
        Walk walk;
        walk.points.push_back(start);
        cv::Point2f p = start, d = along;
        std::deque<float> recent{Strength(start, along)};
        const int gapSteps = std::max(3, static_cast<int>(1.5 * widthPx));
        const int resumeSteps = std::max(3, static_cast<int>(0.5 * widthPx));
        const int joinSteps = std::max(4, static_cast<int>(1.5 * widthPx));
        const int maxCrossing = std::max(30, static_cast<int>(25.0 * widthPx));
        const int maxSteps = 4 * (size_.width + size_.height);
        const float alongCos = static_cast<float>(std::cos(kAlongDeg * kPi / 180.0));
        size_t lastGood = 0;
        int misses = 0, resumed = 0, parallel = 0, crossing = 0;
        size_t parallelStart = 0;
        int parallelHair = -1;
        size_t parallelIndex = 0;
        int lastOwner = -1; // the traced hair last run through
        size_t lastOwnerIndex = 0, lastOwnerPoint = 0;
        walk.end.kind = HairEndKind::Free;
        for (int step = 0; step < maxSteps; ++step) {
            const cv::Point2f ahead = p + d;
            if (!Inside(ahead)) {
                walk.end.kind = HairEndKind::Border;
                break;
            }
            const cv::Point cell(cvRound(ahead.x), cvRound(ahead.y));
            const int owner = owner_(cell);
            const cv::Point2f ownerWay =
                owner >= 0 ? DirectionOf(owner, static_cast<size_t>(ownerIndex_(cell))) : d;
            const bool alongOwner = owner >= 0 && std::fabs(ownerWay.dot(d)) >= alongCos;
            // Inside a crossing the line there is the two hairs together: it
            // curves both ways, or it is a hair traced before. The hair runs
            // straight on through it.
            // (Something dark must be there: beyond a hair's end, which
            // curves both ways too, there is skin.)
            const float reference0 = Median(std::vector<float>(recent.begin(), recent.end()));
            const bool dark = map_.strength(cell) >= std::max(kFloor, kKeepShare * reference0);
            const bool twoWays = !Clean(cell.x, cell.y);
            if (dark && (owner >= 0 || (twoWays && misses == 0 && step > 0))) {
                if (++crossing > maxCrossing)
                    break;
                walk.points.push_back(ahead);
                p = ahead;
                if (owner >= 0) {
                    lastOwner = owner;
                    lastOwnerIndex = static_cast<size_t>(ownerIndex_(cell));
                    lastOwnerPoint = walk.points.size() - 1;
                }
                // Lying along the traced hair: if this one ends while lying
                // along it, it joined it (hairs of one opening); if the two
                // part again, it was a shallow crossing.
                if (alongOwner) {
                    if (parallel++ == 0) {
                        parallelStart = walk.points.size() - 1;
                        parallelHair = owner;
                        parallelIndex = static_cast<size_t>(ownerIndex_(cell));
                    }
                } else {
                    parallel = 0;
                }
                continue;
            }
            if (crossing > 0 && parallel > 0 && !dark) {
                // The traced hair ended with this one lying along it.
                break;
            }
            parallel = 0;
            const bool leftCrossing = crossing > 0;
            crossing = 0;

            float strength = 0;
            // Out of a crossing or a gap the hair may lie a little aside of
            // the straight way: it is looked for further to each side.
            const float maxMove = misses > 0 || leftCrossing
                                      ? std::max(1.5f, static_cast<float>(0.5 * widthPx))
                                      : 1.0f;
            const cv::Point2f best = Centre(ahead, d, widthPx, maxMove, strength);
            const float reference = Median(std::vector<float>(recent.begin(), recent.end()));
            cv::Point2f lineWay = LineDirection(map_, best);
            if (lineWay.dot(d) < 0)
                lineWay = -lineWay;
            const double turn = SignedAngle(d, lineWay);
            const bool ownWay = std::fabs(turn) < kFollowDeg * kPi / 180.0;
            bool onLine = strength >= std::max(kFloor, kKeepShare * reference) && ownWay;
            // Across a gap the line must come back running the hair's way
            // for a few steps on end: another hair met beyond a root or a
            // tip is not this one.
            if (onLine && misses > 0) {
                const bool same = std::fabs(turn) <= kResumeDeg * kPi / 180.0;
                resumed = same ? resumed + 1 : 0;
                onLine = same && resumed >= resumeSteps;
                if (same && !onLine) {
                    if (++misses > gapSteps + resumeSteps)
                        break;
                    walk.points.push_back(best);
                    p = best;
                    continue;
                }
            }
            if (onLine) {
                misses = 0;
                resumed = 0;
                recent.push_back(strength);
                if (recent.size() > 30)
                    recent.pop_front();
                d = Unit(Rotate(d, std::clamp(0.5 * turn, -kMaxTurnDeg * kPi / 180.0,
                                              kMaxTurnDeg * kPi / 180.0)));
            } else if (++misses > gapSteps) {
                break;
            }
            walk.points.push_back(best);
            if (onLine)
                lastGood = walk.points.size() - 1;
            p = best;
        }
        if (parallel >= joinSteps) {
            // Joined where it met the hair; the point of that hair where it
            // was last seen along it tells how far it went with it.
            walk.points.resize(parallelStart + 1);
            walk.end.kind = HairEndKind::Joined;
            walk.end.joinedHair = parallelHair;
            walk.end.joinedIndex = lastOwner == parallelHair ? lastOwnerIndex : parallelIndex;
        } else if (walk.end.kind == HairEndKind::Free && lastOwner >= 0 &&
                   lastOwnerPoint > lastGood && NearEnd(lastOwner, lastOwnerIndex, widthPx)) {
            // It ran through a traced hair to where that hair ends, and no
            // further: the two end together (hairs of one opening).
            walk.points.resize(lastOwnerPoint + 1);
            walk.end.kind = HairEndKind::Joined;
            walk.end.joinedHair = lastOwner;
            walk.end.joinedIndex = lastOwnerIndex;
        } else if (walk.end.kind == HairEndKind::Free) {
            walk.points.resize(lastGood + 1);
        }
        return walk;
    }

    void TraceFrom(cv::Point2f seed, cv::Point2f along) {
        const double widthPx = 2.0 * kRidgeScales[map_.scale(cvRound(seed.y), cvRound(seed.x))];
        Walk forward = WalkFrom(seed, along, widthPx);
        Walk backward = WalkFrom(seed, -along, widthPx);
        TracedHair hair;
        hair.points.assign(backward.points.rbegin(), backward.points.rend());
        hair.points.insert(hair.points.end(), forward.points.begin() + 1, forward.points.end());
        hair.ends = {backward.end, forward.end};
        for (size_t i = 1; i < hair.points.size(); ++i)
            hair.lengthPx += cv::norm(hair.points[i] - hair.points[i - 1]);
        std::vector<float> widths;
        for (const cv::Point2f& p : hair.points)
            widths.push_back(
                static_cast<float>(2.0 * kRidgeScales[map_.scale(cvRound(p.y), cvRound(p.x))]));
        hair.widthPx = std::max(1.5f, Median(widths));
        FinishEnds(hair);
        int owned = 0;
        for (size_t i = 0; i < hair.points.size(); ++i) {
            const cv::Point cell(cvRound(hair.points[i].x), cvRound(hair.points[i].y));
            const size_t a = i >= 2 ? i - 2 : 0, b = std::min(hair.points.size() - 1, i + 2);
            owned += OnTracedHair(cell, Unit(hair.points[b] - hair.points[a]));
        }
        // A trace with too little of its own beside hairs traced before it
        // is a piece of them (their crossings, a second trace of one hair),
        // not a hair; kept out, but its pixels are taken.
        if (static_cast<double>(hair.points.size() - static_cast<size_t>(owned)) < minLengthPx_)
            hair.lengthPx = 0;
        const int id = static_cast<int>(hairs_.size());
        Paint(hair, id);
        hairs_.push_back(std::move(hair));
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

    static double AngleDeg(cv::Point2f a, cv::Point2f b) {
        return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)) * 180.0 / kPi;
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
                            if (a.kind == HairEndKind::Border || b.kind == HairEndKind::Border)
                                continue;
                            const cv::Point2f d = b.point - a.point;
                            const double gap = std::hypot(d.x, d.y);
                            const double wi = hairs[i].widthPx, wj = hairs[j].widthPx;
                            if (std::max(wi, wj) / std::min(wi, wj) > 2.2)
                                continue;
                            // Two pieces of one hair that crossed another at a
                            // shallow angle: in line, side by side, their ends
                            // past each other along that hair.
                            const double ahead = d.dot(a.outward);
                            const double aside = std::fabs(a.outward.x * d.y - a.outward.y * d.x);
                            const double w = std::max(wi, wj);
                            if (ahead < 0 && -ahead <= kOverlapWidths * w &&
                                aside <= std::max(2.0, 0.6 * w) &&
                                AngleDeg(a.outward, -b.outward) <= 20.0 &&
                                (a.kind == HairEndKind::Joined || b.kind == HairEndKind::Joined)) {
                                const double score =
                                    aside / w + AngleDeg(a.outward, -b.outward) / 10.0;
                                if (!found || score < best.score) {
                                    best = {score, i, j, ei, ej};
                                    found = true;
                                }
                                continue;
                            }
                            if (a.kind != HairEndKind::Free || b.kind != HairEndKind::Free ||
                                gap > maxGapPx)
                                continue;
                            const double facing = AngleDeg(a.outward, -b.outward);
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
        const size_t na = a.points.size(), nb = b.points.size();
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
        joined.widthPx = (a.widthPx * a.lengthPx + b.widthPx * b.lengthPx) /
                         std::max(1e-9, a.lengthPx + b.lengthPx);
        // Point numbers of the two on the joined hair, for the ends that
        // run into them.
        auto renumber = [&](size_t hair, size_t index) -> std::pair<size_t, size_t> {
            if (hair == i)
                return {i, ei == 0 ? na - 1 - index : index};
            if (hair == j) {
                const size_t at = ej == 1 ? nb - 1 - index : index;
                return {i, na + (at >= from ? at - from : 0)};
            }
            return {hair > j ? hair - 1 : hair, index};
        };
        hairs[i] = std::move(joined);
        hairs.erase(hairs.begin() + static_cast<long>(j));
        for (TracedHair& h : hairs)
            for (HairEnd& e : h.ends)
                if (e.kind == HairEndKind::Joined) {
                    const auto [hair, index] =
                        renumber(static_cast<size_t>(e.joinedHair), e.joinedIndex);
                    e.joinedHair = static_cast<int>(hair);
                    e.joinedIndex = index;
                }
    }

    const RidgeMap& map_;
    cv::Size size_;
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
