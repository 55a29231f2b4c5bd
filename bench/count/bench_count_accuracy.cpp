// How well the hair counting finds roots and shafts: on the synthetic set
// with known truth (tests/synthetic) and on the camera simulator's own scalp
// pictures. Prints the figures as Markdown tables, and where the misses and
// the wrong marks are.
//
//   bench_count_accuracy [--pictures N] [--sim-seeds N] [--threads N] [--dump DIR]
//                        [--dump-count K] [--crop X,Y,W,H]
// --dump writes the first K pictures with the marks, the shafts and the
// truth drawn on them (and the crop, twice as large).
#include "CountScoring.h"

#include "analysis/HairCount.h"
#include "sim/wifi/FrameSource.h"
#include "sim/wifi/ScalpPicture.h"
#include "tests/synthetic/HairSceneSet.h"

#include <QGuiApplication>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Kept in millimetres and turned into pixels for each picture, so the tolerance is the same on the
// skin at every scale. At 9 mm across 640 pixels it is about 3.6 pixels, across 1280 about 7.1.
constexpr double kMatchRadiusMm = 0.05;
constexpr double kMinShaftMm = 0.15; // the shortest hair the count takes
// A root under another hair is one to find when its own hair shows within
// this far of it: beside the shaft lying over it (the widest hair is
// 0.115 mm), not after a long run hidden under it.
constexpr double kRootShowsWithinMm = 0.1;

// An empty `dump` writes no pictures, and a `crop` without area writes no enlarged ones.
struct Options {
    int pictures = 240;
    int simSeeds = 6;
    std::string dump;
    int dumpCount = 12;
    cv::Rect crop;
    int threads = 1;
};

// Arguments are read in pairs of name and value. An unknown name is passed over with its value,
// and a last name without a value is ignored. The number of threads is held at 1 or more, because
// with none ForEachPicture would do no work at all.
Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pictures") == 0)
            o.pictures = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--sim-seeds") == 0)
            o.simSeeds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--dump") == 0)
            o.dump = argv[i + 1];
        else if (std::strcmp(argv[i], "--threads") == 0)
            o.threads = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--dump-count") == 0)
            o.dumpCount = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--crop") == 0)
            std::sscanf(argv[i + 1], "%d,%d,%d,%d", &o.crop.x, &o.crop.y, &o.crop.width,
                        &o.crop.height);
    }
    return o;
}

// Runs `work` for pictures 0 to n - 1 on `threads` threads; each picture's
// figures depend on that picture alone, so the result does not depend on
// the threads.
void ForEachPicture(int n, int threads, const std::function<void(int)>& work) {
    // Taking a number and raising the counter is one atomic step, so no two threads get the same
    // picture. A slow picture holds up only its own thread while the others go on taking numbers.
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Each thread stops at its first number of n or more; with n = 0 none of them calls
            // `work`.
            for (int i = next++; i < n; i = next++)
                work(i);
        });
    // The threads hold references to `next`, `n` and `work`, so they must end before this function
    // returns. The callers also read their results right after it.
    for (std::thread& t : pool)
        t.join();
}

// Keeps one entry for each hair of the scene, in the same order; ScoringHoldsOnTheTruth indexes
// both with the same k. The braces fill TruthHair by position, and three of the values are bools,
// so a change of field order there would mix them up without an error. The last field, rootHidden,
// starts false and is set by LeaveOutHiddenRoots, whose result is not needed here because the
// scoring counts those flags itself.
std::vector<bench::TruthHair> TruthOf(const synthetic::HairScene& scene) {
    std::vector<bench::TruthHair> truth;
    for (const synthetic::SyntheticHair& h : scene.hairs)
        truth.push_back({h.path, h.widthMm / scene.MmPerPixel(), h.rootInside, h.vellus,
                         h.visibleLengthMm >= kMinShaftMm});
    (void)bench::LeaveOutHiddenRoots(truth, kRootShowsWithinMm / scene.MmPerPixel());
    return truth;
}

// The truth itself as a count scores perfectly, or the scoring is wrong.
bool ScoringHoldsOnTheTruth(const synthetic::HairScene& scene) {
    // Builds the count a faultless finder would return: each hair long enough to be a shaft, cut
    // to the picture, with its true root and kind. Scoring it takes the same way as a real count,
    // so a slip in the lists, indexes or matching shows up before any figure is printed.
    analysis::HairCount perfect;
    const cv::Rect inside(0, 0, scene.picture.cols, scene.picture.rows);
    const std::vector<bench::TruthHair> truth = TruthOf(scene);
    for (size_t k = 0; k < scene.hairs.size(); ++k) {
        const synthetic::SyntheticHair& h = scene.hairs[k];
        // The same limit as for `visible` in TruthOf, so the found shafts here are just the true
        // shafts to be matched.
        if (h.visibleLengthMm < kMinShaftMm)
            continue;
        analysis::FoundHair f;
        for (const cv::Point2d& p : h.path)
            if (inside.contains(cv::Point(static_cast<int>(p.x), static_cast<int>(p.y))))
                f.path.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        // Taken from the truth after the hidden roots were left out. The scene's own flag would
        // mark hidden roots too, and those would count as wrong marks.
        f.rooted = truth[k].rootInside;
        f.root = cv::Point2f(static_cast<float>(h.Root().x), static_cast<float>(h.Root().y));
        f.kind = h.vellus ? analysis::HairKind::Vellus : analysis::HairKind::Terminal;
        perfect.hairs.push_back(f);
    }
    const bench::PictureScore s = bench::ScoreCount(perfect, truth, scene.picture.size(),
                                                    kMatchRadiusMm / scene.MmPerPixel());
    // Matched roots are compared with the found ones, not the true ones: a hair too short to be a
    // shaft gets no mark above, yet its root may still be one to find.
    return s.matchedShafts == s.truthShafts && s.matchedShafts == s.foundShafts &&
           s.matchedRoots == s.foundRoots && s.confusion[0][1] == 0 && s.confusion[1][0] == 0;
}

// Draws at the enlarged size and crops last, so lines and marks keep the same thickness at any
// zoom. The matching is done again in picture pixels, with the radius the scoring uses, and the
// drawing therefore shows the same matches as the figures.
void DrawOverlay(const cv::Mat& picture, const analysis::HairCount& count,
                 const std::vector<bench::TruthHair>& truth, double mmPerPixel,
                 const std::string& path, double zoom, cv::Rect crop) {
    cv::Mat out;
    cv::resize(picture, out, cv::Size(), zoom, zoom, cv::INTER_LINEAR);
    const auto at = [zoom](cv::Point2d p) {
        return cv::Point(cvRound(p.x * zoom), cvRound(p.y * zoom));
    };
    const double radius = kMatchRadiusMm / mmPerPixel;
    // True shafts thin blue (thick where no found shaft matches them);
    // found shafts green when they match one, magenta when not.
    std::vector<bool> foundShaft, truthShaft;
    bench::MatchShafts(count, truth, picture.size(), radius, foundShaft, truthShaft);
    // truthShaft has an entry only for visible hairs, so it needs its own index, moved on after
    // each visible hair. Testing t.visible first also keeps the index from being read past the end
    // when the last hairs are not visible.
    size_t visible = 0;
    for (const bench::TruthHair& t : truth) {
        std::vector<cv::Point> line;
        for (const cv::Point2d& p : t.path)
            line.push_back(at(p));
        const bool missed = t.visible && !truthShaft[visible];
        visible += t.visible;
        cv::polylines(out, line, false, cv::Scalar(255, 160, 60), missed ? 3 : 1);
    }
    for (size_t k = 0; k < count.hairs.size(); ++k) {
        std::vector<cv::Point> line;
        for (const cv::Point2f& p : count.hairs[k].path)
            line.push_back(at(cv::Point2d(p.x, p.y)));
        // foundShaft has one entry for every found hair, rooted or not, so k fits it directly.
        cv::polylines(out, line, false,
                      foundShaft[k] ? cv::Scalar(0, 200, 0) : cv::Scalar(255, 0, 255), 1);
    }
    // Matched marks filled, in the kind's colour; missed true roots as blue
    // rings of the match radius; wrong marks as magenta crosses.
    const auto matches = bench::MatchRoots(count, truth, radius);
    // Both lists repeat the filters and the order of MatchRoots, which the index pairs in
    // `matches` rely on.
    std::vector<cv::Point2d> roots;
    for (const bench::TruthHair& t : truth)
        if (t.rootInside)
            roots.push_back(t.path.front());
    std::vector<const analysis::FoundHair*> marks;
    for (const analysis::FoundHair& h : count.hairs)
        if (h.rooted)
            marks.push_back(&h);
    std::vector<bool> rootMatched(roots.size(), false), markMatched(marks.size(), false);
    for (const auto& [t, f] : matches) {
        rootMatched[static_cast<size_t>(t)] = true;
        markMatched[static_cast<size_t>(f)] = true;
    }
    // The ring scales with the zoom: a radius of 3.6 pixels is drawn as 4 at zoom 1 and as 7 at
    // zoom 2.
    for (size_t t = 0; t < roots.size(); ++t)
        if (!rootMatched[t])
            cv::circle(out, at(roots[t]), cvRound(radius * zoom), cv::Scalar(255, 0, 0), 2);
    for (size_t f = 0; f < marks.size(); ++f) {
        const cv::Point2d p(marks[f]->root.x, marks[f]->root.y);
        // The colour is the kind the count gave the hair, in blue, green, red order: orange for
        // vellus, red for the rest. A matched mark of the wrong kind is therefore filled in the
        // found kind's colour, not the true one.
        const cv::Scalar kind = marks[f]->kind == analysis::HairKind::Vellus
                                    ? cv::Scalar(0, 140, 231)
                                    : cv::Scalar(0, 0, 255);
        if (markMatched[f])
            cv::circle(out, at(p), 3, kind, -1);
        else
            cv::drawMarker(out, at(p), cv::Scalar(255, 0, 255), cv::MARKER_TILTED_CROSS, 12, 2);
        // Drawn around matched and wrong marks alike, so the found kind of a wrong mark can be
        // read as well.
        cv::circle(out, at(p), 5, kind, 1);
    }
    // The crop is given in picture pixels and scaled like the marks: 100,50,200,100 at zoom 2
    // becomes 200,100,400,200. Cutting it with the image's own rectangle matters because OpenCV
    // throws on a region that reaches outside the image.
    if (crop.area() > 0)
        out = out(cv::Rect(cvRound(crop.x * zoom), cvRound(crop.y * zoom),
                           cvRound(crop.width * zoom), cvRound(crop.height * zoom)) &
                  cv::Rect(0, 0, out.cols, out.rows));
    // The folder has to be there already, as imwrite does not make one.
    cv::imwrite(path, out);
}

// The camera simulator's own scalp: views of its moving picture as the
// camera sends them (its JPEG encoder, quality 75), taken as 50X. Its hairs
// are all terminal; its follicles hold one to three.
struct SimView {
    // Picture and truth share one pixel grid: the paths are already moved to the view's own
    // corner.
    cv::Mat picture;
    std::vector<bench::TruthHair> truth;
    double mmPerPixel = 0;
};

// The view and its origin must be asked for with the same frame number, or the true hairs would be
// shifted against the picture.
SimView SimulatorView(const camsim::ScalpPicture& scalp, cv::Size size, uint64_t frame) {
    const QImage view = scalp.View(frame).convertToFormat(QImage::Format_RGB888);
    const std::vector<uint8_t> jpeg = camsim::EncodeFrame(view, 75);
    SimView out;
    // The count gets the decoded JPEG, so the losses of the compression are part of what is
    // measured. Decoding also gives the blue, green, red order OpenCV works with.
    out.picture = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    // The view is taken as 9 mm wide at either size: 0.0141 mm a pixel at 640 and 0.0070 at 1280.
    out.mmPerPixel = 9.0 / size.width;
    const QPoint origin = scalp.ViewOrigin(frame);
    const cv::Rect inside(0, 0, size.width, size.height);
    for (const camsim::PaintedHair& painted : scalp.Hairs()) {
        bench::TruthHair hair;
        hair.widthPx = painted.widthPx;
        // The simulator gives paths in the coordinates of the whole scalp; taking off the origin
        // brings them into the view. Points outside the view are kept, with negative or too large
        // coordinates.
        for (const QPointF& p : painted.path)
            hair.path.emplace_back(p.x() - origin.x(), p.y() - origin.y());
        const cv::Point2d root = hair.path.front();
        hair.rootInside = root.x >= 0 && root.y >= 0 && root.x < size.width && root.y < size.height;
        double visible = 0;
        for (size_t i = 1; i < hair.path.size(); ++i) {
            // A segment counts whole or not at all, by where its middle lies, so the visible
            // length is off by at most half a segment at each crossing of the edge.
            const cv::Point2d mid = 0.5 * (hair.path[i] + hair.path[i - 1]);
            if (mid.x >= 0 && mid.y >= 0 && mid.x < size.width && mid.y < size.height)
                visible += cv::norm(hair.path[i] - hair.path[i - 1]);
        }
        // At 640 wide the limit of 0.15 mm is about 10.7 pixels, at 1280 about 21.3.
        hair.visible = visible * out.mmPerPixel >= kMinShaftMm;
        // The line between the kinds is the count's own default limit, so truth and count are
        // split by the same width.
        hair.vellus =
            painted.widthPx * out.mmPerPixel < analysis::HairCountSettings{}.vellusLimitMm;
        // The scalp is larger than one view, and hairs with neither a root nor enough length in it
        // are dropped. This comes before the hidden roots are looked for, so a dropped hair does
        // not hide a root either.
        if (hair.visible || hair.rootInside)
            out.truth.push_back(std::move(hair));
    }
    (void)bench::LeaveOutHiddenRoots(out.truth, kRootShowsWithinMm / out.mmPerPixel);
    return out;
}

// Goes with PrintSummary: both must keep the same nine columns in the same order.
void PrintHeader() {
    std::printf("| Pictures | n | Root count error (mean abs) | bias | within max(2, 10 %%) | Root "
                "F1 | Shaft F1 | T→T / T→V / V→T / V→V | Corrections per hair |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
}

// The shares are fractions and are turned into percent here. The four kind counts go row by row
// through confusion[truth][found], which gives the order the header names, true kind before found
// kind.
void PrintSummary(const char* name, const bench::SetScore& s) {
    std::printf("| %s | %d | %.1f %% | %+.1f %% | %.0f %% | %.3f (P %.3f, R %.3f) | %.3f (P %.3f, "
                "R %.3f) | %d / %d / %d / %d | %.3f |\n",
                name, s.pictures, 100 * s.meanAbsRootError, 100 * s.meanRootBias,
                100 * s.withinTolerance, s.rootF1, s.rootPrecision, s.rootRecall, s.shaftF1,
                s.shaftPrecision, s.shaftRecall, s.confusion[0][0], s.confusion[0][1],
                s.confusion[1][0], s.confusion[1][1], s.correctionsPerHair);
}

void PrintErrors(const char* name, const bench::ErrorClasses& e) {
    // A class without roots prints as 0 %, which avoids a division by zero; the number printed
    // beside it tells the two cases apart.
    auto share = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    std::printf("| %s | %d | %d, found %.0f %% | %d, found %.0f %% | %d / %d / %d / %d | %d / %d / "
                "%d / %d |\n",
                name, e.hiddenRoots, e.coveredRoots, share(e.coveredFound, e.coveredRoots),
                e.openRoots, share(e.openFound, e.openRoots), e.missedSharedOpening,
                e.missedEndUnrooted, e.missedRunsPast, e.missedNotFound, e.wrongNearRoot,
                e.wrongAtTip, e.wrongOnShaft, e.wrongOnSkin);
}

// The goals, each with its figure and whether it is met.
void PrintGoals(const char* name, const bench::SetScore& s) {
    // `atMost` gives the direction: errors and corrections should stay below their goal, F1 and
    // shares above it. `format` prints both the figure and the goal, so it must take exactly one
    // double.
    struct Goal {
        const char* what;
        double figure;
        double goal;
        bool atMost;
        const char* format;
    };
    const Goal goals[] = {
        {"mean absolute error of the root count", 100 * s.meanAbsRootError, 5, true, "%.1f %%"},
        {"pictures within max(2, 10 %) of the true root count", 100 * s.withinTolerance, 90, false,
         "%.0f %%"},
        {"root F1 at 0.05 mm", s.rootF1, 0.90, false, "%.3f"},
        {"shaft F1 at 0.05 mm", s.shaftF1, 0.90, false, "%.3f"},
        {"corrections an operator would make per hair", s.correctionsPerHair, 0.15, true, "%.3f"},
    };
    std::printf("\nGoals, %s:\n\n", name);
    for (const Goal& g : goals) {
        char figure[32], goal[32];
        std::snprintf(figure, sizeof figure, g.format, g.figure);
        std::snprintf(goal, sizeof goal, g.format, g.goal);
        // Judged on the full figure, not the printed one: an F1 of 0.8996 prints as 0.900 and is
        // still not met. A figure equal to the goal is met.
        const bool met = g.atMost ? g.figure <= g.goal : g.figure >= g.goal;
        // The goal's name goes through %s, so the single percent sign in one of the names is
        // printed as it stands.
        std::printf("- %s: %s (goal %s %s): %s\n", g.what, figure,
                    g.atMost ? "at most" : "at least", goal, met ? "met" : "NOT met");
    }
}

// Goes with PrintErrors, which fills the same six columns; the last two hold four counts each, in
// the order named here.
void PrintErrorHeader() {
    std::printf("| Pictures | roots left out: their hair does not show near them | true roots "
                "another hair lies over | true roots in the open | open roots missed: opening "
                "marked for fewer hairs / a hair ends there unrooted / a hair runs past / nothing "
                "found | wrong marks: near a root / at a tip / on a shaft / on skin |\n");
    std::printf("|---|---|---|---|---|---|\n");
}

} // namespace

// The exit code is 1 only when the check of the scoring fails. Goals that are not met are printed
// but do not change it.
int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    struct Row {
        const char* name;
        std::function<bool(const synthetic::HairSceneSpec&)> member;
    };
    // The first row must stay the one that takes every picture, because the goals below are read
    // from parts[0]. The other rows split the set by field width and picture width.
    const Row rows[] = {
        {"all", [](const auto&) { return true; }},
        {"50X 1280x960", [](const auto& s) { return s.fieldMm > 5 && s.width == 1280; }},
        {"50X 640x480", [](const auto& s) { return s.fieldMm > 5 && s.width == 640; }},
        {"200X 1280x960", [](const auto& s) { return s.fieldMm < 5 && s.width == 1280; }},
        {"200X 640x480", [](const auto& s) { return s.fieldMm < 5 && s.width == 640; }},
    };
    // Both lists get their full size before the threads start. Each call then writes only element
    // i, so no lock is needed and the order of the results does not depend on which thread is
    // faster.
    std::vector<synthetic::HairSceneSpec> specs(static_cast<size_t>(options.pictures));
    std::vector<bench::PictureScore> scores(specs.size());
    // Done once, on the first scene and before the long run, so an error in the scoring stops the
    // program before any table is printed. Without pictures there is no scene to check.
    if (options.pictures > 0 &&
        !ScoringHoldsOnTheTruth(synthetic::MakeHairScene(synthetic::CountingSetSpec(0)))) {
        std::fprintf(stderr, "bench_count_accuracy: the scoring does not score the truth "
                             "perfectly\n");
        return 1;
    }
    ForEachPicture(options.pictures, options.threads, [&](int i) {
        const synthetic::HairSceneSpec spec = synthetic::CountingSetSpec(i);
        const synthetic::HairScene scene = synthetic::MakeHairScene(spec);
        const analysis::CountOutcome outcome =
            analysis::CountHairs(scene.picture, scene.MmPerPixel());
        const std::vector<bench::TruthHair> truth = TruthOf(scene);
        specs[static_cast<size_t>(i)] = spec;
        scores[static_cast<size_t>(i)] = bench::ScoreCount(
            outcome.count, truth, scene.picture.size(), kMatchRadiusMm / scene.MmPerPixel());
        // The number in the name gives every picture its own file, so threads do not write over
        // each other.
        if (!options.dump.empty() && i < options.dumpCount) {
            const std::string stem = options.dump + "/count_" + std::to_string(i);
            DrawOverlay(scene.picture, outcome.count, truth, scene.MmPerPixel(), stem + ".png", 1.0,
                        {});
            if (options.crop.area() > 0)
                DrawOverlay(scene.picture, outcome.count, truth, scene.MmPerPixel(),
                            stem + "_zoom.png", 2.0, options.crop);
        }
    });
    std::printf(
        "Synthetic set (tests/synthetic/HairSceneSet): %d pictures, match radius %.2f mm\n\n",
        options.pictures, kMatchRadiusMm);
    PrintHeader();
    // Filled in the order of `rows`, so that the second table can name its parts by the same
    // index.
    std::vector<bench::SetScore> parts;
    for (const Row& row : rows) {
        std::vector<bench::PictureScore> part;
        // A picture can be in several rows, as each one is in the first; every row is summed up
        // afresh from the pictures' own scores.
        for (size_t i = 0; i < specs.size(); ++i)
            if (row.member(specs[i]))
                part.push_back(scores[i]);
        parts.push_back(bench::Summarise(part));
        PrintSummary(row.name, parts.back());
    }
    std::printf("\nWhere the misses and the wrong marks are\n\n");
    PrintErrorHeader();
    for (size_t r = 0; r < parts.size(); ++r)
        PrintErrors(rows[r].name, parts[r].errors);
    PrintGoals("the synthetic set", parts[0]);

    // The camera simulator's pictures.
    if (options.simSeeds <= 0)
        return 0;
    // Qt picks its platform when the application object is made, so this has to come before it.
    // Offscreen lets the program run without a display; a value already set in the environment is
    // left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const cv::Size sizes[2] = {{640, 480}, {1280, 960}};
    bench::SetScore simParts[2];
    for (int s = 0; s < 2; ++s) {
        // Four views a seed: with 6 seeds there are 24 scores for each size.
        std::vector<bench::PictureScore> simScores(static_cast<size_t>(4 * options.simSeeds));
        // The threads share out the seeds here, not single views, so the four views of a seed are
        // made one after the other from one scalp.
        ForEachPicture(options.simSeeds, options.threads, [&](int k) {
            // Seeds start at 1 and are the same for both sizes and in every run, so figures from
            // two runs can be compared.
            const unsigned seed = static_cast<unsigned>(k + 1);
            const camsim::ScalpPicture scalp(sizes[s].width, sizes[s].height, seed);
            const uint64_t frames[] = {0u, 500u, 1000u, 1500u};
            for (size_t f = 0; f < 4; ++f) {
                const SimView view = SimulatorView(scalp, sizes[s], frames[f]);
                const analysis::CountOutcome outcome =
                    analysis::CountHairs(view.picture, view.mmPerPixel);
                // Seed k owns the four places from 4 * k on: for k = 2 and f = 3 this is place 11.
                // No two seeds share a place.
                simScores[4 * static_cast<size_t>(k) + f] =
                    bench::ScoreCount(outcome.count, view.truth, view.picture.size(),
                                      kMatchRadiusMm / view.mmPerPixel);
                // One drawing for each size, named by its width. --dump-count and --crop do not
                // apply to these.
                if (!options.dump.empty() && seed == 1 && f == 0)
                    DrawOverlay(view.picture, outcome.count, view.truth, view.mmPerPixel,
                                options.dump + "/sim_" + std::to_string(sizes[s].width) + ".png",
                                1.0, {});
            }
        });
        // Safe to read now, since ForEachPicture returns only after its threads have ended.
        simParts[s] = bench::Summarise(simScores);
    }
    std::printf("\nCamera simulator (sim/wifi ScalpPicture, its JPEG encoder at quality 75, taken "
                "as 50X, 9 mm wide): %d seeds x 4 views a size\n\n",
                options.simSeeds);
    PrintHeader();
    PrintSummary("simulator 640x480", simParts[0]);
    PrintSummary("simulator 1280x960", simParts[1]);
    std::printf("\n");
    PrintErrorHeader();
    PrintErrors("simulator 640x480", simParts[0].errors);
    PrintErrors("simulator 1280x960", simParts[1].errors);
    PrintGoals("the simulator's 640 x 480 pictures", simParts[0]);
    PrintGoals("the simulator's 1280 x 960 pictures", simParts[1]);
    return 0;
}
