/*
 * Compares the hairs found in a picture with its known true hairs, counts the differences, and
 * turns the counts of many pictures into figures for the set. Hidden roots have to be taken out of
 * the truth first, as the scoring reads the flags that step sets. Scoring a picture pairs the
 * roots, sorts the unpaired ones into classes, then pairs the shafts. Both pairings are greedy and
 * one to one. They pass results on as indexes into filtered lists, so code that rebuilds such a
 * list must filter alike and keep the order.
 */
#include "CountScoring.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// The far edges are outside: in a picture 640 wide, x = 639.9 is inside and x = 640 is not.
bool Inside(cv::Point2d p, cv::Size size) {
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

// Greedy one-to-one matching of two point sets by distance, nearest first.
std::vector<std::pair<int, int>> MatchPoints(const std::vector<cv::Point2d>& a,
                                             const std::vector<cv::Point2d>& b, double radius) {
    struct Pair {
        double d;
        int i, j;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) {
            const double d = cv::norm(a[i] - b[j]);
            if (d <= radius)
                pairs.push_back({d, static_cast<int>(i), static_cast<int>(j)});
        }
    // A pair is taken when neither of its points is used yet. With a at 0 and 3, b at 2 and radius
    // 4, the pair at distance 1 goes first and takes the point of b, so the a at 0 stays
    // unmatched. Pairs at equal distance come in an unspecified order.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.d < y.d; });
    std::vector<bool> usedA(a.size(), false), usedB(b.size(), false);
    std::vector<std::pair<int, int>> matches;
    for (const Pair& p : pairs) {
        if (usedA[static_cast<size_t>(p.i)] || usedB[static_cast<size_t>(p.j)])
            continue;
        usedA[static_cast<size_t>(p.i)] = usedB[static_cast<size_t>(p.j)] = true;
        matches.emplace_back(p.i, p.j);
    }
    return matches;
}

double DistanceToPolyline(cv::Point2d p, const std::vector<cv::Point2d>& line) {
    // A line of fewer than two points has no segment, so this value is returned and the line
    // counts as far from everything.
    double best = 1e18;
    for (size_t i = 1; i < line.size(); ++i) {
        const cv::Point2d a = line[i - 1], d = line[i] - a;
        // The floor keeps two equal points in a row from dividing by zero; t is then 0 and the
        // distance is that to the point itself.
        const double len2 = std::max(1e-12, d.dot(d));
        // Clamping keeps the nearest point on the segment. For a segment from (0, 0) to (10, 0)
        // and p = (14, 3), 140 / 100 = 1.4 becomes 1, and the distance is 5, measured to the end.
        const double t = std::clamp((p - a).dot(d) / len2, 0.0, 1.0);
        best = std::min(best, cv::norm(p - (a + t * d)));
    }
    return best;
}

// Share of `points` within `radius` of `line`.
double ShareNear(const std::vector<cv::Point2d>& points, const std::vector<cv::Point2d>& line,
                 double radius) {
    if (points.empty())
        return 0;
    int near = 0;
    for (const cv::Point2d& p : points)
        near += DistanceToPolyline(p, line) <= radius;
    return static_cast<double>(near) / static_cast<double>(points.size());
}

// Points along a path every `step` pixels, inside the picture only.
std::vector<cv::Point2d> Samples(const std::vector<cv::Point2d>& path, cv::Size size, double step) {
    std::vector<cv::Point2d> out;
    // Starting at a full step lets the first point inside the picture be taken at once.
    double since = step;
    for (size_t i = 0; i < path.size(); ++i) {
        // Length outside the picture counts too, so a path that comes back in after a step or more
        // is sampled at its first point inside. Only the path's own points are taken, none between
        // them: points 1.5 apart with step 2 give samples 3 apart.
        if (i > 0)
            since += cv::norm(path[i] - path[i - 1]);
        if (since >= step && Inside(path[i], size)) {
            out.push_back(path[i]);
            since = 0;
        }
    }
    return out;
}

cv::Rect2d Bounds(const std::vector<cv::Point2d>& points, double grow) {
    // An empty set gives an empty rectangle, not grown, so it overlaps nothing.
    if (points.empty())
        return {};
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (const cv::Point2d& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0 - grow, y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow};
}

// The pairs in `matches` index the rooted true hairs and the rooted found hairs. Both lists are
// rebuilt here with the filters ScoreCount uses, and a change to one filter must be made in both
// places. Every true path needs at least one point, and so does every found path.
ErrorClasses ClassifyErrors(const analysis::HairCount& count, const std::vector<TruthHair>& truth,
                            const std::vector<std::pair<int, int>>& matches, double radiusPx) {
    ErrorClasses e;
    std::vector<size_t> rooted;
    for (size_t k = 0; k < truth.size(); ++k) {
        if (truth[k].rootInside)
            rooted.push_back(k);
        e.hiddenRoots += truth[k].rootHidden;
    }
    std::vector<const analysis::FoundHair*> marks;
    for (const analysis::FoundHair& h : count.hairs)
        if (h.rooted)
            marks.push_back(&h);
    std::vector<bool> truthMatched(rooted.size(), false), markMatched(marks.size(), false);
    for (const auto& [t, f] : matches) {
        truthMatched[static_cast<size_t>(t)] = true;
        markMatched[static_cast<size_t>(f)] = true;
    }
    auto at = [](cv::Point2f p) { return cv::Point2d(p.x, p.y); };
    for (size_t r = 0; r < rooted.size(); ++r) {
        const TruthHair& hair = truth[rooted[r]];
        const cv::Point2d root = hair.path.front();
        bool covered = false;
        for (size_t o = 0; o < truth.size() && !covered; ++o) {
            const TruthHair& other = truth[o];
            // Roots closer than two widths of this hair count as one opening. With widths 4 and 6
            // and this hair the narrower, another root less than 8 away is passed over.
            if (o == rooted[r] || cv::norm(other.path.front() - root) < 2 * hair.widthPx)
                continue; // itself, or a hair of the same opening
            // Covered means the two strokes touch at the root: with widths 4 and 6, the other
            // centre line comes within 5.
            covered = DistanceToPolyline(root, other.path) <= 0.5 * (other.widthPx + hair.widthPx);
        }
        ++(covered ? e.coveredRoots : e.openRoots);
        (covered ? e.coveredFound : e.openFound) += truthMatched[r];
        // Only open, unmatched roots go on to the classes below, so the four missed counters add
        // up to openRoots - openFound.
        if (covered || truthMatched[r])
            continue;
        // A mark within the radius of a missed root must already belong to another root, or the
        // greedy matching would have paired the two.
        bool markThere = false, endsThere = false, passes = false;
        for (const analysis::FoundHair* m : marks)
            markThere = markThere || cv::norm(at(m->root) - root) <= radiusPx;
        for (const analysis::FoundHair& h : count.hairs) {
            if (cv::norm(at(h.path.front()) - root) <= 3 * radiusPx ||
                cv::norm(at(h.path.back()) - root) <= 3 * radiusPx)
                endsThere = true;
            for (const cv::Point2f& p : h.path)
                passes = passes || cv::norm(at(p) - root) <= 2 * radiusPx;
        }
        // The first test that holds decides, so each missed root is counted once even when a hair
        // both ends near it and passes it.
        ++(markThere   ? e.missedSharedOpening
           : endsThere ? e.missedEndUnrooted
           : passes    ? e.missedRunsPast
                       : e.missedNotFound);
    }
    // The same first-wins order applies to wrong marks, whose four counters add up to the found
    // roots less the matched ones.
    for (size_t f = 0; f < marks.size(); ++f) {
        if (markMatched[f])
            continue;
        const cv::Point2d p = at(marks[f]->root);
        double toRoot = 1e18, toTip = 1e18, toShaft = 1e18;
        for (const TruthHair& t : truth) {
            if (t.rootInside)
                toRoot = std::min(toRoot, cv::norm(t.path.front() - p));
            toTip = std::min(toTip, cv::norm(t.path.back() - p));
            // Measured from the shaft's edge, not its centre line: with width 6 and radius 4, a
            // mark up to 7 from the centre line is on the shaft. Inside the shaft the value is
            // negative.
            toShaft = std::min(toShaft, DistanceToPolyline(p, t.path) - 0.5 * t.widthPx);
        }
        ++(toRoot <= 3 * radiusPx  ? e.wrongNearRoot
           : toTip <= 3 * radiusPx ? e.wrongAtTip
           : toShaft <= radiusPx   ? e.wrongOnShaft
                                   : e.wrongOnSkin);
    }
    return e;
}

// Whether `p` lies within `radius` of the polyline `line`, whose points lie
// `arc` along it: points too far to matter are skipped by their arc length.
bool NearPolyline(cv::Point2d p, const std::vector<cv::Point2d>& line,
                  const std::vector<double>& arc, double radius) {
    // `arc` must be ArcOf of this same line, with one entry a point.
    size_t i = 0;
    while (i < line.size()) {
        const double d = cv::norm(p - line[i]);
        if (d <= radius)
            return true;
        if (i + 1 < line.size()) {
            const cv::Point2d a = line[i], s = line[i + 1] - a;
            const double t = std::clamp((p - a).dot(s) / std::max(1e-12, s.dot(s)), 0.0, 1.0);
            if (cv::norm(p - (a + t * s)) <= radius)
                return true;
        }
        // No point of the line nearer than d - radius along it can come
        // within the radius.
        const double skipTo = arc[i] + (d - radius);
        // Go to the first point at or past skipTo, then back one, so the segment leading up to it
        // is still tested. With d = 50, radius 3 and points 2 apart from arc 0, skipTo is 47, the
        // search stops at arc 48 and the walk resumes at 46. It moves at least one point a turn,
        // so the loop ends.
        size_t next = i + 1;
        while (next < line.size() && arc[next] < skipTo)
            ++next;
        i = next > i + 1 ? next - 1 : next;
    }
    return false;
}

std::vector<double> ArcOf(const std::vector<cv::Point2d>& line) {
    std::vector<double> arc(line.size(), 0.0);
    for (size_t i = 1; i < line.size(); ++i)
        arc[i] = arc[i - 1] + cv::norm(line[i] - line[i - 1]);
    return arc;
}

} // namespace

// Sets the flags in place. The cover test reads only paths and widths, so a root already left out
// still hides others and the order of the hairs does not matter. A second call passes over roots
// left out before and does not count them again.
int LeaveOutHiddenRoots(std::vector<TruthHair>& truth, double withinPx) {
    // Worked out once for each hair, because the cover test walks the same lines for many points.
    std::vector<std::vector<double>> arcs;
    for (const TruthHair& t : truth)
        arcs.push_back(ArcOf(t.path));
    // Whether another hair lies over `p` (the hairs of the opening of hair
    // `self` aside).
    const auto underAnother = [&](size_t self, cv::Point2d p) {
        for (size_t o = 0; o < truth.size(); ++o) {
            const TruthHair& other = truth[o];
            if (o == self ||
                cv::norm(other.path.front() - truth[self].path.front()) < 2 * truth[self].widthPx)
                continue;
            // Only the other hair's half width counts here, so the question is whether this hair's
            // centre line is hidden, not whether the strokes touch.
            if (NearPolyline(p, other.path, arcs[o], 0.5 * other.widthPx))
                return true;
        }
        return false;
    };
    int left = 0;
    for (size_t k = 0; k < truth.size(); ++k) {
        TruthHair& hair = truth[k];
        if (!hair.rootInside)
            continue;
        bool shows = false;
        // The root itself has arc 0 and is tested first; a root in the open ends the loop there.
        // With withinPx 10 and points 2 apart, at most six points are tested.
        for (size_t i = 0; i < hair.path.size() && arcs[k][i] <= withinPx && !shows; ++i)
            shows = !underAnother(k, hair.path[i]);
        if (!shows) {
            hair.rootInside = false;
            hair.rootHidden = true;
            ++left;
        }
    }
    return left;
}

// A counter added to the struct must be added here too, or it stays at zero in the totals of a
// set.
void ErrorClasses::Add(const ErrorClasses& o) {
    hiddenRoots += o.hiddenRoots;
    coveredRoots += o.coveredRoots;
    coveredFound += o.coveredFound;
    openRoots += o.openRoots;
    openFound += o.openFound;
    missedSharedOpening += o.missedSharedOpening;
    missedEndUnrooted += o.missedEndUnrooted;
    missedRunsPast += o.missedRunsPast;
    missedNotFound += o.missedNotFound;
    wrongNearRoot += o.wrongNearRoot;
    wrongAtTip += o.wrongAtTip;
    wrongOnShaft += o.wrongOnShaft;
    wrongOnSkin += o.wrongOnSkin;
}

std::vector<std::pair<int, int>> MatchRoots(const analysis::HairCount& count,
                                            const std::vector<TruthHair>& truth, double radiusPx) {
    std::vector<cv::Point2d> truthRoots, foundRoots;
    for (const TruthHair& t : truth)
        if (t.rootInside)
            truthRoots.push_back(t.path.front());
    for (const analysis::FoundHair& h : count.hairs)
        if (h.rooted)
            foundRoots.emplace_back(h.root.x, h.root.y);
    return MatchPoints(truthRoots, foundRoots, radiusPx);
}

// With 10 true roots, 9 found, 8 matched and one of those of the wrong kind, this is 1 removal, 2
// additions and 1 switch: 4.
int PictureScore::Corrections() const {
    const int wrongKind = confusion[0][1] + confusion[1][0];
    return (foundRoots - matchedRoots) + (truthRoots - matchedRoots) + wrongKind;
}

// The two output vectors are overwritten, whatever they held.
void MatchShafts(const analysis::HairCount& count, const std::vector<TruthHair>& truth,
                 cv::Size picture, double radiusPx, std::vector<bool>& usedF,
                 std::vector<bool>& usedT) {
    // Shafts: a found shaft matches a true one when nearly all of it lies
    // along that hair and it covers at least half of the hair's visible part.
    std::vector<std::vector<cv::Point2d>> truthSamples, foundSamples;
    std::vector<cv::Rect2d> truthBounds;
    for (const TruthHair& t : truth)
        if (t.visible) {
            truthSamples.push_back(Samples(t.path, picture, 2.0));
            truthBounds.push_back(Bounds(truthSamples.back(), radiusPx));
        }
    for (const analysis::FoundHair& h : count.hairs) {
        std::vector<cv::Point2d> path;
        for (const cv::Point2f& p : h.path)
            path.emplace_back(p.x, p.y);
        foundSamples.push_back(Samples(path, picture, 2.0));
    }
    struct Pair {
        double covered;
        int i, j;
    };
    std::vector<Pair> pairs;
    for (size_t j = 0; j < foundSamples.size(); ++j) {
        // Both boxes are grown by the radius, so they overlap up to a gap of twice the radius. For
        // a radius of 1 or more that is no less than the radius + 1 used below, and the quick test
        // drops no pair that could match.
        const cv::Rect2d fb = Bounds(foundSamples[j], radiusPx);
        for (size_t i = 0; i < truthSamples.size(); ++i) {
            if ((fb & truthBounds[i]).area() <= 0 && !foundSamples[j].empty())
                continue;
            // An empty found shaft gets a share of 0 and stops here, unmatched.
            const double along = ShareNear(foundSamples[j], truthSamples[i], radiusPx + 1.0);
            if (along < 0.8)
                continue;
            const double covered = ShareNear(truthSamples[i], foundSamples[j], radiusPx + 1.0);
            if (covered >= 0.5)
                pairs.push_back({covered, static_cast<int>(i), static_cast<int>(j)});
        }
    }
    // The best covered hair is served first. If a hair was found in two pieces covering 0.6 and
    // 0.5 of it, the first takes the hair and the second stays unmatched.
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return a.covered > b.covered; });
    // Sized even when no pair was found, because ScoreCount takes the numbers of shafts from these
    // sizes.
    usedT.assign(truthSamples.size(), false);
    usedF.assign(foundSamples.size(), false);
    for (const Pair& p : pairs) {
        if (usedT[static_cast<size_t>(p.i)] || usedF[static_cast<size_t>(p.j)])
            continue;
        usedT[static_cast<size_t>(p.i)] = usedF[static_cast<size_t>(p.j)] = true;
    }
}

PictureScore ScoreCount(const analysis::HairCount& count, const std::vector<TruthHair>& truth,
                        cv::Size picture, double radiusPx) {
    PictureScore score;
    // Roots.
    std::vector<cv::Point2d> truthRoots, foundRoots;
    // Kept in step with the root lists, so an index from a match also finds the kind.
    std::vector<int> truthKind, foundKind;
    for (const TruthHair& t : truth)
        if (t.rootInside) {
            truthRoots.push_back(t.path.front());
            truthKind.push_back(t.vellus ? 1 : 0);
        }
    for (const analysis::FoundHair& h : count.hairs)
        if (h.rooted) {
            foundRoots.emplace_back(h.root.x, h.root.y);
            foundKind.push_back(h.kind == analysis::HairKind::Vellus ? 1 : 0);
        }
    score.truthRoots = static_cast<int>(truthRoots.size());
    score.foundRoots = static_cast<int>(foundRoots.size());
    const auto matches = MatchPoints(truthRoots, foundRoots, radiusPx);
    for (const auto& [i, j] : matches) {
        ++score.matchedRoots;
        ++score.confusion[truthKind[static_cast<size_t>(i)]][foundKind[static_cast<size_t>(j)]];
    }
    score.errors = ClassifyErrors(count, truth, matches, radiusPx);

    std::vector<bool> foundMatched, truthMatched;
    MatchShafts(count, truth, picture, radiusPx, foundMatched, truthMatched);
    score.truthShafts = static_cast<int>(truthMatched.size());
    score.foundShafts = static_cast<int>(foundMatched.size());
    // The matching is one to one, so counting the found side gives the same number as the true
    // side.
    score.matchedShafts =
        static_cast<int>(std::count(foundMatched.begin(), foundMatched.end(), true));
    return score;
}

// F1, precision, recall and corrections come from totals, so a picture with many hairs weighs
// more. The root count errors are averaged picture by picture, each with equal weight.
SetScore Summarise(const std::vector<PictureScore>& pictures) {
    SetScore s;
    s.pictures = static_cast<int>(pictures.size());
    long truthRoots = 0, foundRoots = 0, matchedRoots = 0;
    long truthShafts = 0, foundShafts = 0, matchedShafts = 0, corrections = 0;
    int within = 0, counted = 0;
    for (const PictureScore& p : pictures) {
        truthRoots += p.truthRoots;
        foundRoots += p.foundRoots;
        matchedRoots += p.matchedRoots;
        truthShafts += p.truthShafts;
        foundShafts += p.foundShafts;
        matchedShafts += p.matchedShafts;
        corrections += p.Corrections();
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                s.confusion[a][b] += p.confusion[a][b];
        s.errors.Add(p.errors);
        const int error = p.foundRoots - p.truthRoots;
        // The floor of 2 matters below 20 true roots: with 15 an error of 2 passes, with 50 an
        // error of 5.
        within += std::abs(error) <= std::max(2.0, 0.1 * p.truthRoots);
        // A picture without true roots has no relative error and is left out of both means, but it
        // still counts in the tolerance share and the totals.
        if (p.truthRoots > 0) {
            s.meanAbsRootError += std::abs(error) / static_cast<double>(p.truthRoots);
            s.meanRootBias += error / static_cast<double>(p.truthRoots);
            ++counted;
        }
    }
    if (counted > 0) {
        s.meanAbsRootError /= counted;
        s.meanRootBias /= counted;
    }
    s.withinTolerance = s.pictures > 0 ? static_cast<double>(within) / s.pictures : 0;
    // Nothing found gives precision 1 and nothing to find gives recall 1, so an empty set scores
    // F1 = 1. With 10 true and none found, recall is 0 and so is F1. The last test avoids 0 / 0.
    auto f1 = [](long matched, long found, long truth, double& precision, double& recall) {
        precision = found > 0 ? static_cast<double>(matched) / found : 1.0;
        recall = truth > 0 ? static_cast<double>(matched) / truth : 1.0;
        return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0.0;
    };
    s.rootF1 = f1(matchedRoots, foundRoots, truthRoots, s.rootPrecision, s.rootRecall);
    s.shaftF1 = f1(matchedShafts, foundShafts, truthShafts, s.shaftPrecision, s.shaftRecall);
    s.correctionsPerHair = truthRoots > 0 ? static_cast<double>(corrections) / truthRoots : 0;
    return s;
}

} // namespace bench
