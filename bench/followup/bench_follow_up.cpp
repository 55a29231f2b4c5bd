// The follow-up of one spot as the comparison window makes it
// (history/FollowUp.h), on synthetic pairs with known truth
// (tests/synthetic): how many pairs align within 3 pixels at every corner
// from the pictures alone and with the root marks of both visits' counts
// (which confirm a looser fit of the pictures when the hair lies
// otherwise), and how many pairs of two different spots are refused.
//
// Usage: bench_follow_up [--pairs N] [--different N] [--seed S]
// Prints a Markdown report; bench/results/follow-up.md is its last run.

#include "history/FollowUp.h"
#include "tests/synthetic/SpotPairs.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
    int pairs = 200;
    int different = 100;
    uint64_t seed = 1;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string word = argv[i];
        if (word == "--pairs")
            options.pairs = std::atoi(argv[i + 1]);
        else if (word == "--different")
            options.different = std::atoi(argv[i + 1]);
        else if (word == "--seed")
            options.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "bench_follow_up: unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

// Marks as a count sets them: the roots inside the picture, about a pixel off.
std::vector<cv::Point2d> Marks(const std::vector<cv::Point2d>& roots, cv::Size size, cv::RNG& rng) {
    std::vector<cv::Point2d> marks;
    for (const cv::Point2d& root : roots)
        if (root.x >= 0 && root.y >= 0 && root.x < size.width && root.y < size.height)
            marks.push_back(root + cv::Point2d(rng.gaussian(1.0), rng.gaussian(1.0)));
    return marks;
}

struct Tally {
    int aligned = 0;
    int within3 = 0;
    int off = 0; // aligned, yet a corner more than 3 px off
    int byFit[4] = {0, 0, 0, 0};
    std::vector<double> errors;
};

void Count(Tally& t, const history::FollowUpAlignment& a, const synthetic::SpotPair& pair) {
    if (!a.Aligned())
        return;
    ++t.aligned;
    ++t.byFit[static_cast<int>(a.fit)];
    const double e = synthetic::WorstCornerError(a.earlierToLater, pair.aToB, pair.a.size());
    t.errors.push_back(e);
    (e <= 3.0 ? t.within3 : t.off)++;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PrintSeries(const char* title, int pairs, const Tally& alone, const Tally& withRoots) {
    std::printf(
        "\n### %s\n\n| figure | pictures alone | with both visits' root marks |\n|---|---|---|\n",
        title);
    std::printf("| pairs aligned (not refused) | %d of %d | %d of %d |\n", alone.aligned, pairs,
                withRoots.aligned, pairs);
    std::printf(
        "| pairs with worst corner error <= 3 px | %d of %d = %.1f %% | %d of %d = %.1f %% |\n",
        alone.within3, pairs, 100.0 * alone.within3 / pairs, withRoots.within3, pairs,
        100.0 * withRoots.within3 / pairs);
    std::printf("| aligned, yet a corner more than 3 px off | %d | %d |\n", alone.off,
                withRoots.off);
    std::printf("| worst corner error of the aligned, median | %.2f px | %.2f px |\n",
                Median(alone.errors), Median(withRoots.errors));
    std::printf("| fits: pictures / refined by roots / confirmed by roots | %d / %d / %d | %d / %d "
                "/ %d |\n",
                alone.byFit[1], alone.byFit[2], alone.byFit[3], withRoots.byFit[1],
                withRoots.byFit[2], withRoots.byFit[3]);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    std::printf(
        "## Follow-up of one spot (%d pairs per series, %d of two different spots, seed %llu)\n",
        options.pairs, options.different, static_cast<unsigned long long>(options.seed));
    std::printf(
        "\nPairs as in bench_alignment (turned by up to 30 degrees, 0.9 to 1.1 times the size,\n"
        "shifted by up to 30 %% of the width, another light, a tenth of the hairs gone and a\n"
        "tenth new, JPEG). Root marks: the roots inside each picture, each off by a normal\n"
        "error of 1 px per axis.\n");
    for (const bool lieAgain : {false, true}) {
        synthetic::PairOptions pairOptions;
        pairOptions.hairsLieAgain = lieAgain;
        cv::RNG rng(options.seed + (lieAgain ? 17 : 5));
        Tally alone, withRoots;
        for (int i = 0; i < options.pairs; ++i) {
            const synthetic::SpotPair pair =
                synthetic::MakeSameSpotPair(options.seed, i, pairOptions);
            Count(alone, history::AlignFollowUp(pair.a, pair.b, {}, {}), pair);
            Count(withRoots,
                  history::AlignFollowUp(pair.a, pair.b, Marks(pair.rootsA, pair.a.size(), rng),
                                         Marks(pair.rootsB, pair.b.size(), rng)),
                  pair);
        }
        PrintSeries(lieAgain ? "Hair lying otherwise (every kept shaft bent otherwise)"
                             : "Hair as it lay (the kept shafts where they were)",
                    options.pairs, alone, withRoots);
        std::fflush(stdout);
    }
    cv::RNG rng(options.seed + 29);
    int refusedAlone = 0, refusedWithRoots = 0;
    for (int i = 0; i < options.different; ++i) {
        const synthetic::SpotPair pair = synthetic::MakeDifferentSpotPair(options.seed, i);
        refusedAlone += !history::AlignFollowUp(pair.a, pair.b, {}, {}).Aligned();
        refusedWithRoots +=
            !history::AlignFollowUp(pair.a, pair.b, Marks(pair.rootsA, pair.a.size(), rng),
                                    Marks(pair.rootsB, pair.b.size(), rng))
                 .Aligned();
    }
    std::printf(
        "\n### Two different spots\n\n| figure | pictures alone | with both visits' root marks |\n"
        "|---|---|---|\n| pairs refused | %d of %d | %d of %d |\n",
        refusedAlone, options.different, refusedWithRoots, options.different);
    return 0;
}
