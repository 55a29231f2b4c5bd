#include "analysis/HairEnds.h"

#include "analysis/Sampling.h"
#include "analysis/ShaftProfile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Skin this much brighter than the skin around it lies under a flake; a
// hair's end with a few such places just beyond it runs on under one.
constexpr double kFlakeBright = 0.15;
constexpr int kFlakeSamples = 2;

// An end that keeps at least this share of its body's ink over its last
// few widths is blunt: a root (or a hair cut off by the picture or by a
// hair lying over it). A tip thins and fades below it.
constexpr double kBluntInk = 0.6;
// Within this angle of another hair, an end lies along it.
constexpr double kAlongsideDeg = 35.0;
// A hair that ran along another to within this many widths of that
// hair's root grows from the same opening.
constexpr double kJoinedRunWidths = 4.0;
// The shaft ends where its darkness falls below this share of its body's:
// half-way from the shaft to the opening around it, which is darker than
// skin but lighter than a hair.
constexpr double kShaftEnd = 0.7;
// A line carries on beyond an end when the stretch there carries at least
// this share of the hair's own ink.
constexpr double kCarryShare = 0.5;
// The darkness around a root in the open, against its shaft's, read on a
// ring a little wider than the hair (OpeningAround): below kBareOpening it
// is bare skin (no root); from kClearOpening an opening (a root, when the
// end keeps kOpeningInk of its ink); an end lying along another hair needs
// kAlongsideOpening, as that hair's edge darkens the ring too.
constexpr double kBareOpening = 0.03;
constexpr double kClearOpening = 0.2;
constexpr double kAlongsideOpening = 0.35;
constexpr double kOpeningInk = 0.3;

cv::Point2f Unit(cv::Point2f v) {
    const float n = std::hypot(v.x, v.y);
    return n > 1e-6f ? v / n : cv::Point2f(1, 0);
}

// The traced hairs' points, bucketed for finding the hairs near a place.
class PointGrid {
public:
    explicit PointGrid(const std::vector<TracedHair>& hairs) : hairs_(hairs) {
        for (size_t h = 0; h < hairs.size(); ++h)
            for (size_t i = 0; i < hairs[h].points.size(); ++i)
                cells_[Key(hairs[h].points[i])].push_back({static_cast<int>(h), i});
    }

    struct Near {
        int hair = -1;
        size_t index = 0;
        double distance = 0; // from the hair's centre line
    };

    // The nearest hair other than `self` (and `also`) whose centre line
    // passes within its half width and `slack` of `p`.
    std::optional<Near> OnOther(cv::Point2f p, int self, double slack, int also = -1) const {
        std::optional<Near> best;
        const int cx = Cell(p.x), cy = Cell(p.y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const auto it = cells_.find(Pack(cx + dx, cy + dy));
                if (it == cells_.end())
                    continue;
                for (const Entry& entry : it->second) {
                    if (entry.hair == self || entry.hair == also)
                        continue;
                    const TracedHair& o = hairs_[static_cast<size_t>(entry.hair)];
                    const double d = cv::norm(o.points[entry.index] - p);
                    if (d <= 0.5 * o.widthPx + slack && (!best || d < best->distance))
                        best = Near{entry.hair, entry.index, d};
                }
            }
        return best;
    }

private:
    struct Entry {
        int hair;
        size_t index;
    };
    static constexpr float kCell = 16.0f; // wider than half the widest hair and its slack
    static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    static long long Pack(int x, int y) {
        return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(y);
    }
    static long long Key(cv::Point2f p) { return Pack(Cell(p.x), Cell(p.y)); }

    const std::vector<TracedHair>& hairs_;
    std::unordered_map<long long, std::vector<Entry>> cells_;
};

// The index of the point `k` points in from end `end`.
size_t FromEnd(const TracedHair& hair, int end, size_t k) {
    return end == 0 ? k : hair.points.size() - 1 - k;
}

// The hair's direction at point `i` (unit), over a few points.
cv::Point2f DirectionAt(const TracedHair& hair, size_t i) {
    const size_t n = hair.points.size();
    const size_t a = i >= 3 ? i - 3 : 0, b = std::min(n - 1, i + 3);
    return Unit(hair.points[b] - hair.points[a]);
}

// The point index `run` along the hair from point `from` towards the other
// end of end `end`.
size_t Inwards(const TracedHair& hair, int end, size_t from, double run) {
    const size_t n = hair.points.size();
    size_t i = from;
    double s = 0;
    while (s < run) {
        const size_t next = end == 0 ? i + 1 : i - 1;
        if ((end == 0 && next >= n) || (end == 1 && i == 0))
            break;
        s += cv::norm(hair.points[next] - hair.points[i]);
        i = next;
    }
    return i;
}

double InkAt(const TracedHair& hair, size_t i, const cv::Mat1f& darkness) {
    const ShaftProfile p =
        ProfileAcross(darkness, hair.points[i], DirectionAt(hair, i), hair.widthPx);
    return p.found ? p.inkPx : 0.0;
}

// The hair's ink and its line strength along its middle, away from its
// ends.
struct Body {
    double ink = 0;
    double strength = 0;
    double darkness = 0;
};

Body BodyOf(const TracedHair& hair, const RidgeMap& map) {
    Body body;
    const size_t n = hair.points.size();
    std::vector<double> inks, strengths, darks;
    for (const double at : {0.3, 0.4, 0.5, 0.6, 0.7}) {
        const size_t i = static_cast<size_t>(at * static_cast<double>(n - 1));
        inks.push_back(InkAt(hair, i, map.darkness));
        strengths.push_back(SteeredStrength(map, hair.points[i], DirectionAt(hair, i)));
        darks.push_back(Bilinear(map.darkness, hair.points[i].x, hair.points[i].y));
    }
    body.ink = Median(inks);
    body.strength = Median(strengths);
    body.darkness = Median(darks);
    return body;
}

// The centre of the follicle opening of an end in the open: the end of the
// shaft's darkness, then half the hair's width back (its end is rounded).
cv::Point2f OpenRootPoint(const TracedHair& hair, cv::Point2f end, cv::Point2f outward,
                          const cv::Mat1f& smooth, double body) {
    // The trace may stop short of the shaft's end or run on into the
    // opening's blur: the end is looked for both ways.
    const double level = kShaftEnd * body;
    const double limit = 1.5 * hair.widthPx + 2.0;
    auto dark = [&](double t) {
        const cv::Point2f p = end + outward * static_cast<float>(t);
        return Bilinear(smooth, p.x, p.y) >= level;
    };
    double last = 0;
    if (dark(0)) {
        for (double t = 0.5; t <= limit && dark(t); t += 0.5)
            last = t;
    } else {
        for (last = -0.5; last >= -limit && !dark(last); last -= 0.5) {
        }
    }
    return end + outward * static_cast<float>(last - 0.5 * hair.widthPx);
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

// Which end of `into` a hair lying along it at `index` runs towards, when
// it runs on beyond its own end `runsAlong`.
int SideRunInto(const TracedHair& into, size_t index, cv::Point2f runsAlong) {
    return DirectionAt(into, index).dot(runsAlong) >= 0 ? 1 : 0;
}

struct EndSite {
    EndReading reading;
    size_t own = 0;       // index of the last point of the hair's own
    int meets = -1;       // as in the reading
    size_t meetIndex = 0; // the point of that hair where it meets it
    cv::Point2f root;     // where its root would be
    bool open = false;    // read as an end in the open
    double score = -1;    // how root-like (candidates only)
};

class EndReader {
public:
    EndReader(const std::vector<TracedHair>& hairs, const RidgeMap& map)
        : hairs_(hairs), map_(map), grid_(hairs) {
        cv::GaussianBlur(map.darkness, smooth_, cv::Size(), 1.0);
        for (const TracedHair& h : hairs)
            bodies_.push_back(BodyOf(h, map));
    }

    const Body& BodyOfHair(size_t h) const { return bodies_[h]; }

    EndSite Read(size_t h, int end) const {
        EndSite site;
        const TracedHair& hair = hairs_[h];
        const HairEnd& e = hair.ends[static_cast<size_t>(end)];
        if (e.kind == HairEndKind::Border) {
            site.reading.border = true;
            return site;
        }
        const size_t n = hair.points.size();
        const int self = static_cast<int>(h);
        // The trace may have run onto a hair it crosses: its own part ends
        // where it leaves that hair. Lying along another hair, it is one of
        // the hairs of an opening (or runs into one) and stays as traced.
        size_t k = 0;
        for (; k < n / 2; ++k) {
            const auto on = grid_.OnOther(hair.points[FromEnd(hair, end, k)], self, 1.0);
            if (!on)
                break;
            site.meets = on->hair;
            site.meetIndex = on->index;
            if (Alongside(h, end, k, *on)) {
                k = 0;
                break;
            }
        }
        site.own = FromEnd(hair, end, k);
        const cv::Point2f ownPoint = hair.points[site.own];
        const cv::Point2f inward = DirectionAt(hair, Inwards(hair, end, site.own, hair.widthPx));
        const cv::Point2f outward = end == 0 ? -inward : inward;
        // Or it stopped at that hair's edge.
        for (double t = 0.5; site.meets < 0 && t <= 0.6 * hair.widthPx + 2.0; t += 1.0)
            if (const auto on =
                    grid_.OnOther(ownPoint + outward * static_cast<float>(t), self, 0.5)) {
                site.meets = on->hair;
                site.meetIndex = on->index;
            }
        // Or it ran into a hair beside it at a shallow angle, where the two
        // became one dark band the walk could not tell apart.
        if (site.meets < 0)
            if (const auto on = grid_.OnOther(ownPoint, self, 0.5 * hair.widthPx + 2.0);
                on && Alongside(h, end, 0, *on)) {
                site.meets = on->hair;
                site.meetIndex = on->index;
            }
        site.reading.meets = site.meets;
        if (site.meets >= 0)
            site.reading.alongside = Alongside(h, end, k, {site.meets, site.meetIndex, 0});

        const Body& body = bodies_[h];
        site.reading.ink = EndInk(h, end, site.own);

        // Lying along a hair that ends there too: hairs of one opening,
        // whose end is read as in the open.
        bool open = site.meets < 0;
        if (site.reading.alongside) {
            const TracedHair& o = hairs_[static_cast<size_t>(site.meets)];
            const int side = SideRunInto(o, site.meetIndex, outward);
            open = RunToEnd(o, site.meetIndex, side) <= kJoinedRunWidths * o.widthPx;
        }
        if (!open && !site.reading.alongside) {
            const TracedHair& o = hairs_[static_cast<size_t>(site.meets)];
            const cv::Point2f theirs = DirectionAt(o, site.meetIndex);
            // Across that hair: where its line would cross it, and whether a
            // line of its way shows on the far side.
            const double sine = std::max(
                0.3, std::fabs(static_cast<double>(theirs.x * outward.y - theirs.y * outward.x)));
            const double across = o.widthPx / sine;
            // The distance along `outward` to that hair's centre line.
            const cv::Point2f to = o.points[site.meetIndex] - ownPoint;
            const cv::Point2f normal(-theirs.y, theirs.x);
            const double reach = to.dot(normal) / std::max(1e-3f, std::fabs(outward.dot(normal))) *
                                 (outward.dot(normal) < 0 ? -1.0 : 1.0);
            const double centre = std::clamp(reach, 0.0, across);
            site.root = ownPoint + outward * static_cast<float>(centre);
            // Or the shaft ends short of that hair, its opening in the open
            // before it: the trace bridged the skin between (and the opening
            // can be read there).
            if (const auto shaftEnd = ShaftEndBefore(h, end, site.own, body.darkness)) {
                site.root = *shaftEnd;
                site.reading.opening = OpeningAround(h, site.root, outward);
            }
            const double far = centre + 0.5 * across + 1.0;
            site.reading.carriesOn = LineThere(h, ownPoint, outward, far + 0.5 * hair.widthPx,
                                               far + 2.5 * hair.widthPx + 2.0);
        } else if (open) {
            site.root = OpenRootPoint(hair, ownPoint, outward, smooth_, body.darkness);
            site.reading.carriesOn =
                LineThere(h, ownPoint, outward, 2.0 * hair.widthPx + 2.0, 4.0 * hair.widthPx + 3.0);
        }
        if (open)
            site.reading.opening = OpeningAround(h, site.root, outward);
        site.reading.underFlake = site.meets < 0 && UnderFlake(ownPoint, outward, hair.widthPx);
        site.reading.candidate = (open || !site.reading.alongside) && !site.reading.carriesOn &&
                                 !site.reading.underFlake && site.reading.ink >= kBluntInk;
        // The follicle opening settles an end in the open the shaft's ink
        // leaves in doubt: bare skin around it (in the open, or where the
        // shaft ends before a hair it runs onto) is a tip or a broken trace, an
        // opening's darkness is a root even where the end looks thinner or a
        // line seems to carry on (a hair of the same opening lying on), and
        // an end lying along another hair whose root is not close by is
        // still a root when its own opening shows.
        if (site.reading.opening >= 0 && site.reading.opening < kBareOpening)
            site.reading.candidate = false;
        if (open && !site.reading.candidate && !site.reading.underFlake &&
            site.reading.opening >= kClearOpening && site.reading.ink >= kOpeningInk)
            site.reading.candidate = true;
        if (!open && site.reading.alongside && site.reading.ink >= kOpeningInk) {
            const cv::Point2f root = OpenRootPoint(hair, ownPoint, outward, smooth_, body.darkness);
            const double opening = OpeningAround(h, root, outward);
            if (opening >= kAlongsideOpening &&
                !LineThere(h, ownPoint, outward, 2.0 * hair.widthPx + 2.0,
                           4.0 * hair.widthPx + 3.0)) {
                site.reading.candidate = true;
                site.reading.opening = opening;
                site.root = root;
                open = true;
            }
        }
        site.open = open;
        if (site.reading.candidate)
            site.score = site.reading.ink + (open ? 0.1 : 0.0);

        return site;
    }

    // Where the shaft's darkness ends when the trace ran on over skin to
    // its point `own` (half a width back: the centre of the opening), if
    // it did for a pixel or more.
    std::optional<cv::Point2f> ShaftEndBefore(size_t h, int end, size_t own, double body) const {
        const TracedHair& hair = hairs_[h];
        const double level = kShaftEnd * body;
        const size_t n = hair.points.size();
        double run = 0;
        size_t i = own;
        for (size_t k = 0; k < n / 2 && run <= 2.5 * hair.widthPx + 2.0; ++k) {
            const cv::Point2f p = hair.points[i];
            if (Bilinear(smooth_, p.x, p.y) >= level) {
                if (run < 1.0)
                    return std::nullopt;
                const cv::Point2f inward =
                    hair.points[Inwards(hair, end, i, 0.5 * hair.widthPx)] - p;
                const float len = std::hypot(inward.x, inward.y);
                return len > 1e-3f ? p + inward * static_cast<float>(0.5 * hair.widthPx / len) : p;
            }
            const size_t next = end == 0 ? i + 1 : i - 1;
            if ((end == 0 && next >= n) || (end == 1 && i == 0))
                break;
            run += cv::norm(hair.points[next] - p);
            i = next;
        }
        return std::nullopt;
    }

    // How dark the skin is around a root in the open, against the shaft:
    // a follicle opening is a dark disc a little wider than its hair,
    // centred on the root; a tip or a shaft broken off by the trace has
    // bare skin there. Read on a ring beside and beyond the root, where no
    // other traced hair lies; the lesser of the two sides and the way on.
    double OpeningAround(size_t h, cv::Point2f root, cv::Point2f outward) const {
        const TracedHair& hair = hairs_[h];
        const cv::Point2f across(-outward.y, outward.x);
        const double radius = 0.7 * hair.widthPx + 0.5;
        std::array<std::vector<double>, 3> sides; // left, beyond, right
        for (const double deg : {-100.0, -75.0, -45.0, -15.0, 15.0, 45.0, 75.0, 100.0}) {
            const double a = deg * kPi / 180.0;
            const cv::Point2f p = root + outward * static_cast<float>(radius * std::cos(a)) +
                                  across * static_cast<float>(radius * std::sin(a));
            if (p.x < 0 || p.y < 0 || p.x > smooth_.cols - 1 || p.y > smooth_.rows - 1 ||
                grid_.OnOther(p, static_cast<int>(h), 1.0))
                continue;
            sides[deg < -60 ? 0 : deg > 60 ? 2 : 1].push_back(Bilinear(smooth_, p.x, p.y));
        }
        double least = 1e9;
        for (const auto& side : sides)
            if (!side.empty())
                least = std::min(least, Median(side));
        const double body = std::max(1e-3, bodies_[h].darkness);
        return least < 1e8 ? least / body : -1.0;
    }

    // Whether the hair runs on under a flake beyond its end: the skin just
    // beyond it is brighter than the skin around (a flake lies there).
    bool UnderFlake(cv::Point2f end, cv::Point2f outward, double widthPx) const {
        const cv::Point2f across(-outward.y, outward.x);
        int bright = 0, seen = 0;
        for (double t = 0.5 * widthPx + 1.0; t <= 3.0 * widthPx + 3.0; t += 0.5 * widthPx + 0.5)
            for (const double side : {-1.0, 0.0, 1.0}) {
                const cv::Point2f p = end + outward * static_cast<float>(t) +
                                      across * static_cast<float>(side * widthPx);
                if (p.x < 0 || p.y < 0 || p.x > map_.gray.cols - 1 || p.y > map_.gray.rows - 1)
                    continue;
                const double skin = std::max(8.0, Bilinear(map_.skin, p.x, p.y));
                ++seen;
                bright += (Bilinear(map_.gray, p.x, p.y) - skin) / skin > kFlakeBright;
            }
        return seen > 0 && bright >= std::max(kFlakeSamples, seen / 4);
    }

    // Whether another traced hair crosses `p` (lying there at more than
    // kAlongsideDeg to `way`).
    bool Crossed(cv::Point2f p, cv::Point2f way, int self) const {
        const auto on = grid_.OnOther(p, self, 0.5);
        return on &&
               std::fabs(DirectionAt(hairs_[static_cast<size_t>(on->hair)], on->index).dot(way)) <
                   std::cos(kAlongsideDeg * kPi / 180.0);
    }

    // Whether hair `h`'s line carries on along `way` from `start` over
    // `from` to `to`: the ink across there, against the hair's own, where
    // no other hair crosses.
    bool LineThere(size_t h, cv::Point2f start, cv::Point2f way, double from, double to) const {
        const TracedHair& hair = hairs_[h];
        std::vector<double> inks;
        for (double t = from; t <= to + 1e-6; t += std::max(1.0, 0.5 * hair.widthPx)) {
            const cv::Point2f p = start + way * static_cast<float>(t);
            if (Crossed(p, way, static_cast<int>(h)))
                continue;
            const ShaftProfile profile = ProfileAcross(map_.darkness, p, way, hair.widthPx);
            inks.push_back(profile.found ? profile.inkPx : 0.0);
        }
        return inks.size() >= 2 && Median(inks) >= kCarryShare * bodies_[h].ink;
    }

    // The end's ink over its last few widths from point `own`, against
    // its body's, where no other hair crosses.
    double EndInk(size_t h, int end, size_t own) const {
        const TracedHair& hair = hairs_[h];
        std::vector<double> inks;
        for (const double widths : {1.0, 1.5, 2.0, 2.5, 3.0}) {
            const double run = std::min(widths * hair.widthPx, 0.45 * hair.lengthPx);
            const size_t i = Inwards(hair, end, own, run);
            if (Crossed(hair.points[i], DirectionAt(hair, i), static_cast<int>(h)))
                continue;
            inks.push_back(InkAt(hair, i, map_.darkness));
        }
        return bodies_[h].ink > 1e-6 && !inks.empty() ? Median(inks) / bodies_[h].ink : 0.0;
    }

    // Whether the end `end` of hair `h`, `k` points in, lies along the
    // hair `on` is near.
    bool Alongside(size_t h, int end, size_t k, const PointGrid::Near& on) const {
        const TracedHair& hair = hairs_[h];
        const cv::Point2f mine = DirectionAt(hair, FromEnd(hair, end, k));
        const cv::Point2f theirs = DirectionAt(hairs_[static_cast<size_t>(on.hair)], on.index);
        return std::fabs(mine.dot(theirs)) >= std::cos(kAlongsideDeg * kPi / 180.0);
    }

private:
    const std::vector<TracedHair>& hairs_;
    const RidgeMap& map_;
    PointGrid grid_;
    cv::Mat1f smooth_;
    std::vector<Body> bodies_;
};

} // namespace

std::vector<RootFinding> FindRoots(const std::vector<TracedHair>& hairs, const RidgeMap& map) {
    const EndReader reader(hairs, map);
    std::vector<RootFinding> roots(hairs.size());
    std::vector<std::array<EndSite, 2>> sites(hairs.size());
    for (size_t h = 0; h < hairs.size(); ++h) {
        for (int end = 0; end < 2; ++end) {
            sites[h][static_cast<size_t>(end)] = reader.Read(h, end);
            roots[h].ends[static_cast<size_t>(end)] = sites[h][static_cast<size_t>(end)].reading;
        }
        const int best = sites[h][0].score >= sites[h][1].score ? 0 : 1;
        if (sites[h][static_cast<size_t>(best)].score < 0)
            continue;
        roots[h].end = best;
        roots[h].point = sites[h][static_cast<size_t>(best)].root;
    }
    // A hair that runs into another and along it towards that hair's root,
    // close by, grows from the same opening. Joins may chain (three hairs
    // of one opening), so this runs a few rounds.
    for (int round = 0; round < 3; ++round)
        for (size_t h = 0; h < hairs.size(); ++h) {
            if (roots[h].end >= 0)
                continue;
            for (int end = 0; end < 2; ++end) {
                const HairEnd& e = hairs[h].ends[static_cast<size_t>(end)];
                const EndSite& site = sites[h][static_cast<size_t>(end)];
                if (!site.reading.alongside)
                    continue;
                const int into = site.meets;
                const size_t index = site.meetIndex;
                const TracedHair& other = hairs[static_cast<size_t>(into)];
                const int side = SideRunInto(other, index, e.outward);
                const RootFinding& theirs = roots[static_cast<size_t>(into)];
                if (theirs.end == side &&
                    RunToEnd(other, index, side) <= kJoinedRunWidths * other.widthPx) {
                    roots[h].end = end;
                    roots[h].point = theirs.point;
                    break;
                }
            }
        }
    return roots;
}

} // namespace analysis
