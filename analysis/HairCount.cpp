#include "analysis/HairCount.h"

#include "analysis/HairEnds.h"
#include "analysis/HairTracker.h"
#include "analysis/RidgeMap.h"
#include "analysis/ShaftProfile.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace analysis {
namespace {

// Line strength (darkness units) a hair must reach somewhere, and that
// holds a hair's line together.
constexpr float kStrongLine = 0.06f;
constexpr float kWeakLine = 0.03f;
// Shortest hair counted, in millimetres.
constexpr double kMinHairMm = 0.15;
// Longest stretch over which a hair may hide (under a flake) and be traced on.
constexpr double kMaxGapMm = 0.35;
constexpr int kMinPictureSide = 32;
// The widest hair shaft there is.
constexpr double kMaxHairMm = 0.15;
// Two traces from one root that stay within this many widths of each other
// are one hair.
constexpr double kPictureBlurPx = 0.6;
constexpr double kTraceSmoothingPx = 0.7;
constexpr double kSameHairWidths = 0.35;

// The lines over the weak threshold that reach the strong one somewhere
// and are long enough to be a hair.
cv::Mat1b KeepLines(const cv::Mat1f& strength, double minLengthPx) {
    const cv::Mat1b weak = strength > kWeakLine;
    const cv::Mat1b strong = strength > kStrongLine;
    cv::Mat1i labels;
    cv::Mat stats, centroids;
    const int n = cv::connectedComponentsWithStats(weak, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> keep(static_cast<size_t>(n), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        const uchar* s = strong.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (s[x])
                keep[static_cast<size_t>(l[x])] = 1;
    }
    keep[0] = 0;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (std::hypot(w, h) < minLengthPx)
            keep[static_cast<size_t>(i)] = 0;
    }
    cv::Mat1b lines(labels.size(), uchar(0));
    for (int y = 0; y < labels.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        uchar* out = lines.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x)
            out[x] = keep[static_cast<size_t>(l[x])] ? 255 : 0;
    }
    return lines;
}

// The point at arc length `at` along the path, and the path's direction there.
void PointAlong(const std::vector<cv::Point2f>& path, double at, double span, cv::Point2f& point,
                cv::Point2f& direction) {
    std::vector<double> run(path.size(), 0.0);
    for (size_t i = 1; i < path.size(); ++i)
        run[i] = run[i - 1] + cv::norm(path[i] - path[i - 1]);
    auto index = [&](double s) {
        const auto it = std::lower_bound(run.begin(), run.end(), std::clamp(s, 0.0, run.back()));
        return static_cast<size_t>(std::min<std::ptrdiff_t>(
            it - run.begin(), static_cast<std::ptrdiff_t>(path.size()) - 1));
    };
    point = path[index(at)];
    const cv::Point2f d = path[index(at + span)] - path[index(at - span)];
    const float n = std::hypot(d.x, d.y);
    direction = n > 1e-6f ? d / n : cv::Point2f(1, 0);
}

// The point `at` along a path from its start (its last point beyond its end).
cv::Point2f PointAt(const std::vector<cv::Point2f>& path, double at) {
    double run = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        run += cv::norm(path[i] - path[i - 1]);
        if (run >= at)
            return path[i];
    }
    return path.back();
}

// Whether two rooted hairs are one hair traced twice from its root: they
// leave the root together and lie on each other for several widths. Hairs
// of one opening part within a few widths of it.
bool SameHairFromRoot(const FoundHair& a, const FoundHair& b) {
    const double width = std::max(2.0, std::max(a.diameterPx, b.diameterPx));
    if (cv::norm(a.root - b.root) > 0.5 * width)
        return false;
    for (const double widths : {3.0, 4.5, 6.0, 8.0})
        if (cv::norm(PointAt(a.path, widths * width) - PointAt(b.path, widths * width)) >
            kSameHairWidths * width)
            return false;
    return true;
}

// A line's width where its darkness stays above half its peak, less the
// widening by the picture's own blur (about kPictureBlurPx, a Gaussian's
// sigma, in picture pixels) and the tracing's smoothing (in working
// pixels): they add in quadrature. It matters for the thinnest hairs, a
// pixel or two wide, which the blur widens by half and more.
double UnblurredWidthPx(double widthPx, double factor) {
    const double sigma = std::hypot(kPictureBlurPx * factor, kTraceSmoothingPx);
    const double blur = 2.3548 * sigma;
    return std::sqrt(std::max(widthPx * widthPx - blur * blur, 0.25 * widthPx * widthPx));
}

bool HasDetail(const cv::Mat1b& gray) {
    cv::Scalar mean, sd;
    cv::meanStdDev(gray, mean, sd);
    return mean[0] > 15 && mean[0] < 245 && sd[0] > 1.5;
}

} // namespace

double HairCount::MeanDiameterMm() const {
    double sum = 0;
    int n = 0;
    for (const FoundHair& h : hairs)
        if (h.diameterMm > 0) {
            sum += h.diameterMm;
            ++n;
        }
    return n > 0 ? sum / n : 0.0;
}

CountOutcome CountHairs(const cv::Mat& bgr, double mmPerPixel, const HairCountSettings& settings,
                        CountSteps* steps) {
    CountOutcome outcome;
    if (bgr.empty() || bgr.depth() != CV_8U || (bgr.channels() != 3 && bgr.channels() != 1) ||
        !(mmPerPixel > 0)) {
        outcome.failure = CountFailure::NoPicture;
        return outcome;
    }
    if (bgr.cols < kMinPictureSide || bgr.rows < kMinPictureSide) {
        outcome.failure = CountFailure::TooSmall;
        return outcome;
    }
    cv::Mat1b gray;
    if (bgr.channels() == 3)
        cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    else
        gray = bgr;
    if (!HasDetail(gray)) {
        outcome.failure = CountFailure::NoDetail;
        return outcome;
    }

    const RidgeMap map = MakeRidgeMap(gray, mmPerPixel);
    const double workMm = mmPerPixel / map.factor;
    const double minLengthPx = kMinHairMm / workMm;
    const cv::Mat1b lines = KeepLines(map.strength, minLengthPx);
    // The skeleton only gives the tracing its starting points: thinned at
    // half the working scale it costs a quarter and finds every hair.
    cv::Mat1b half, skeleton;
    cv::resize(lines, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    cv::threshold(half, half, 127, 255, cv::THRESH_BINARY);
    cv::ximgproc::thinning(half, skeleton, cv::ximgproc::THINNING_ZHANGSUEN);
    const std::vector<TracedHair> traced =
        TrackHairs(map, skeleton, 2, minLengthPx, kMaxGapMm / workMm);
    const std::vector<RootFinding> roots = FindRoots(traced, map);

    // Working pixel centres to picture pixel centres (the resampling keeps
    // the pictures' edges together).
    const float toPicture = static_cast<float>(1.0 / map.factor);
    const auto picturePoint = [toPicture](cv::Point2f p) {
        return (p + cv::Point2f(0.5f, 0.5f)) * toPicture - cv::Point2f(0.5f, 0.5f);
    };
    HairCount& count = outcome.count;
    for (size_t i = 0; i < traced.size(); ++i) {
        const TracedHair& t = traced[i];
        if (t.widthPx * workMm > kMaxHairMm)
            continue; // the edge of something wide (a flake, a fold), no hair
        FoundHair hair;
        hair.path.reserve(t.points.size());
        for (const cv::Point2f& p : t.points)
            hair.path.push_back(picturePoint(p));
        if (roots[i].end >= 0) {
            hair.rooted = true;
            hair.root = picturePoint(roots[i].point);
            if (roots[i].end == 1)
                std::reverse(hair.path.begin(), hair.path.end());
        }
        const double widthPx = UnblurredWidthPx(t.widthPx, map.factor) * toPicture;
        double length = 0;
        for (size_t k = 1; k < hair.path.size(); ++k)
            length += cv::norm(hair.path[k] - hair.path[k - 1]);
        cv::Point2f direction;
        PointAlong(hair.path, 0.5 * length, std::max(2.0, widthPx), hair.middle, direction);
        hair.diameterPx = widthPx;
        hair.diameterMm = hair.diameterPx * mmPerPixel;
        hair.kind =
            hair.diameterMm < settings.vellusLimitMm ? HairKind::Vellus : HairKind::Terminal;
        if (hair.rooted) {
            ++count.roots;
            ++(hair.kind == HairKind::Vellus ? count.vellus : count.terminal);
        }
        count.hairs.push_back(std::move(hair));
    }
    // One hair traced twice from its root (the traces part later, at a
    // crossing) keeps one root: the longer trace's.
    for (size_t i = 0; i < count.hairs.size(); ++i)
        for (size_t j = 0; j < count.hairs.size(); ++j) {
            FoundHair& a = count.hairs[i];
            const FoundHair& b = count.hairs[j];
            if (i == j || !a.rooted || !b.rooted || a.path.size() > b.path.size() ||
                (a.path.size() == b.path.size() && i < j) || !SameHairFromRoot(a, b))
                continue;
            a.rooted = false;
            --count.roots;
            --(a.kind == HairKind::Vellus ? count.vellus : count.terminal);
        }
    if (steps) {
        steps->factor = map.factor;
        steps->darkness = map.darkness;
        steps->lines = lines;
        steps->skeleton = skeleton;
        steps->traced = traced;
        steps->roots = roots;
    }
    return outcome;
}

} // namespace analysis
