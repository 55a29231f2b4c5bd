#include "analysis/HairEnds.h"

#include "analysis/Sampling.h"
#include "analysis/ShaftWidth.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace analysis {
namespace {

// An end at least this dark over its last two widths, against the hair's
// body, keeps its full width to the end: a root. A tip fades below it.
constexpr double kRootDarkness = 0.72;
constexpr double kRootWidth = 0.7;
// A hair that ran along another to within this many widths of that
// hair's root grows from the same opening.
constexpr double kJoinedRunWidths = 4.0;
// The shaft ends where its darkness falls below this share of its body's:
// half-way from the shaft to the opening around it, which is darker than
// skin but lighter than a hair.
constexpr double kShaftEnd = 0.7;

double Sample(const cv::Mat1f& image, cv::Point2f p) {
    const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, image.cols - 1);
    const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, image.rows - 1);
    return image(y, x);
}

// Arc length from the chosen end to each point.
std::vector<double> RunFrom(const TracedHair& hair, int end) {
    const size_t n = hair.points.size();
    std::vector<double> run(n, 0.0);
    for (size_t k = 1; k < n; ++k) {
        const size_t i = end == 0 ? k : n - 1 - k;
        const size_t j = end == 0 ? k - 1 : n - k;
        run[i] = run[j] + cv::norm(hair.points[i] - hair.points[j]);
    }
    return run;
}

// The hair's darkness along its middle part, away from both ends.
double BodyDarkness(const TracedHair& hair, const cv::Mat1f& darkness) {
    const double keepOff = std::min(2.0 * hair.widthPx, 0.3 * hair.lengthPx);
    const std::vector<double> run = RunFrom(hair, 0);
    std::vector<double> values;
    for (size_t i = 0; i < hair.points.size(); ++i)
        if (run[i] >= keepOff && run[i] <= hair.lengthPx - keepOff)
            values.push_back(Sample(darkness, hair.points[i]));
    if (values.empty())
        for (const cv::Point2f& p : hair.points)
            values.push_back(Sample(darkness, p));
    return Median(values);
}

// Darkness over the last two widths before the end, against the body's.
double EndDarkness(const TracedHair& hair, int end, const cv::Mat1f& darkness, double body) {
    const double skip = 0;
    const double reach = std::max(3.0, 2.0 * hair.widthPx);
    const std::vector<double> run = RunFrom(hair, end);
    std::vector<double> values;
    for (size_t i = 0; i < hair.points.size(); ++i)
        if (run[i] >= skip && run[i] <= skip + reach)
            values.push_back(Sample(darkness, hair.points[i]));
    if (values.empty())
        return 0.0;
    return body > 1e-6 ? Median(values) / body : 0.0;
}

// The centre of the follicle opening, where the shaft leaves it: the end of
// the shaft's darkness, then half the hair's width back (its end is
// rounded).
cv::Point2f RootPoint(const TracedHair& hair, const HairEnd& e, const cv::Mat1f& darkness,
                      double body) {
    // The trace may stop short of the shaft's end or run on into the
    // opening's blur: the end is looked for both ways.
    const double level = kShaftEnd * body;
    const double limit = 1.5 * hair.widthPx + 2.0;
    auto dark = [&](double t) {
        return Sample(darkness, e.point + e.outward * static_cast<float>(t)) >= level;
    };
    double end = 0;
    if (dark(0)) {
        for (double t = 0.5; t <= limit && dark(t); t += 0.5)
            end = t;
    } else {
        for (end = -0.5; end >= -limit && !dark(end); end -= 0.5) {
        }
    }
    const double back = end - 0.5 * hair.widthPx;
    return e.point + e.outward * static_cast<float>(back);
}

// The hair's width one to three widths before the end, against its width
// at the middle.
double EndWidth(const TracedHair& hair, int end, const cv::Mat1b& gray) {
    const double skip = 0;
    const std::vector<double> run = RunFrom(hair, end);
    const size_t n = hair.points.size();
    std::vector<double> widths;
    for (const double at : {1.0, 2.0, 3.0}) {
        const double want = skip + at * hair.widthPx;
        if (want > 0.5 * hair.lengthPx)
            break;
        size_t i = 0;
        double best = 1e18;
        for (size_t k = 0; k < n; ++k)
            if (std::fabs(run[k] - want) < best) {
                best = std::fabs(run[k] - want);
                i = k;
            }
        const size_t a = i >= 3 ? i - 3 : 0, b = std::min(n - 1, i + 3);
        const ShaftWidth w =
            MeasureShaftWidth(gray, hair.points[i], hair.points[b] - hair.points[a], hair.widthPx);
        if (w.found)
            widths.push_back(w.widthPx);
    }
    if (widths.empty())
        return 1.0;
    return Median(widths) / std::max(1.0, hair.widthPx);
}

// Arc length along a hair from its point `index` to its end `side`.
double RunToEnd(const TracedHair& hair, size_t index, int side) {
    double run = 0;
    if (side == 1)
        for (size_t i = index + 1; i < hair.points.size(); ++i)
            run += cv::norm(hair.points[i] - hair.points[i - 1]);
    else
        for (size_t i = std::min(index, hair.points.size() - 1); i > 0; --i)
            run += cv::norm(hair.points[i] - hair.points[i - 1]);
    return run;
}

// Which end of `into` a hair joining it at `index` runs towards: it came
// along `inward` (the reverse of its end's outward direction is the way it
// ran into `into`... the joined hair runs on beyond its end).
int SideRunInto(const TracedHair& into, size_t index, cv::Point2f runsAlong) {
    const size_t n = into.points.size();
    const size_t a = index >= 2 ? index - 2 : 0, b = std::min(n - 1, index + 2);
    const cv::Point2f d = into.points[b] - into.points[a];
    return d.dot(runsAlong) >= 0 ? 1 : 0;
}

// Whether a dark line carries on straight beyond the end: the median
// darkness over three widths there, past a follicle opening, against the
// body's.
bool CarriesOn(const TracedHair& hair, const HairEnd& e, const cv::Mat1f& darkness, double body) {
    const double start = 1.5 * hair.widthPx;
    const double length = std::max(6.0, 3.0 * hair.widthPx);
    std::vector<double> values;
    for (double t = start; t <= start + length; t += 1.0) {
        const cv::Point2f p = e.point + e.outward * static_cast<float>(t);
        if (p.x < 0 || p.y < 0 || p.x > darkness.cols - 1 || p.y > darkness.rows - 1)
            break;
        values.push_back(Sample(darkness, p));
    }
    return values.size() >= 3 && Median(values) >= 0.5 * body;
}

// Whether `p` lies on the shaft of a hair other than `self` (within its
// width of its line, away from that hair's own ends).
bool OnOtherHair(const std::vector<TracedHair>& hairs, size_t self, cv::Point2f p) {
    for (size_t h = 0; h < hairs.size(); ++h) {
        if (h == self)
            continue;
        const TracedHair& o = hairs[h];
        const float reach = static_cast<float>(0.6 * o.widthPx + 1.0);
        // Not near that hair's own ends: hairs of one opening end together.
        const size_t keepOff = static_cast<size_t>(2.0 * o.widthPx + 2.0);
        if (o.points.size() <= 2 * keepOff)
            continue;
        for (size_t i = keepOff; i + keepOff < o.points.size(); i += 2) {
            const cv::Point2f d = o.points[i] - p;
            if (std::fabs(d.x) <= reach && std::fabs(d.y) <= reach &&
                d.x * d.x + d.y * d.y <= reach * reach)
                return true;
        }
    }
    return false;
}

} // namespace

std::vector<RootFinding> FindRoots(const std::vector<TracedHair>& hairs, const cv::Mat1f& darkness,
                                   const cv::Mat1b& gray) {
    cv::Mat1f smooth;
    cv::GaussianBlur(darkness, smooth, cv::Size(), 1.0);

    std::vector<RootFinding> roots(hairs.size());
    std::vector<double> body(hairs.size());
    std::vector<std::array<double, 2>> score(hairs.size(), {-1.0, -1.0});
    std::vector<size_t> joining;
    for (size_t h = 0; h < hairs.size(); ++h) {
        body[h] = BodyDarkness(hairs[h], smooth);
        bool joins = false;
        for (int end = 0; end < 2; ++end) {
            const HairEnd& e = hairs[h].ends[static_cast<size_t>(end)];
            joins = joins || e.kind == HairEndKind::Joined;
            if (e.kind != HairEndKind::Free)
                continue;
            // An end on another hair's shaft is mostly where the trace lost
            // this one in a crossing; a root hidden there cannot be told
            // from it (marking them cost more wrong marks than it found
            // roots). An end whose line carries on beyond is no end.
            if (OnOtherHair(hairs, h, e.point) || CarriesOn(hairs[h], e, smooth, body[h]))
                continue;
            // A root keeps its darkness and its width to the end; a tip
            // loses both.
            const double dark = EndDarkness(hairs[h], end, smooth, body[h]);
            const double wide = EndWidth(hairs[h], end, gray);
            score[h][static_cast<size_t>(end)] = std::min(dark, wide * kRootDarkness / kRootWidth);
        }
        if (joins)
            joining.push_back(h);
    }
    auto decideOwn = [&](size_t h) {
        const int best = score[h][0] >= score[h][1] ? 0 : 1;
        if (score[h][static_cast<size_t>(best)] < kRootDarkness)
            return;
        roots[h].end = best;
        roots[h].point =
            RootPoint(hairs[h], hairs[h].ends[static_cast<size_t>(best)], smooth, body[h]);
    };
    for (size_t h = 0; h < hairs.size(); ++h)
        decideOwn(h);
    // A hair that runs into another and along it towards that hair's root,
    // close by, grows from the same opening. Joins may chain (three hairs
    // of one opening), so this runs a few rounds.
    for (int round = 0; round < 3; ++round)
        for (const size_t h : joining)
            for (int end = 0; end < 2; ++end) {
                const HairEnd& e = hairs[h].ends[static_cast<size_t>(end)];
                if (e.kind != HairEndKind::Joined || e.joinedHair < 0)
                    continue;
                const size_t into = static_cast<size_t>(e.joinedHair);
                const int side = SideRunInto(hairs[into], e.joinedIndex, e.outward);
                const RootFinding& theirs = roots[into];
                const double limit = kJoinedRunWidths * hairs[into].widthPx;
                if (theirs.end == side && RunToEnd(hairs[into], e.joinedIndex, side) <= limit) {
                    roots[h].end = end;
                    roots[h].point = theirs.point;
                }
            }
    return roots;
}

} // namespace analysis
