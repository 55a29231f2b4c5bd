#pragma once
// Scoring a hair count against the truth of a synthetic picture: roots
// matched one to one within a radius, shafts matched by lying along each
// other, terminal and vellus confusion of the matched roots, the
// corrections an operator would make (remove a wrong mark, add a missing
// one, switch a mark's kind), and where the misses and the wrong marks are.

#include "analysis/HairCount.h"

#include <opencv2/core.hpp>

#include <utility>
#include <vector>

namespace bench {

struct TruthHair {
    std::vector<cv::Point2d> path; // from the root, picture pixels
    double widthPx = 0;
    bool rootInside =
        false; // a root to find: inside the picture, and it shows (LeaveOutHiddenRoots)
    bool vellus = false;
    bool visible = false;    // long enough inside the picture to count as a shaft
    bool rootHidden = false; // inside the picture, but its hair does not show near it
};

// A root under another hair's shaft is one to find only where its own hair
// shows beside that shaft: some point of its path within `withinPx` of the
// root lies outside every other hair (the hairs of its own opening aside).
// Roots whose hair shows nowhere near them no one can see; they are left
// out of the roots to find (rootInside false, rootHidden true). Returns how
// many were left out.
int LeaveOutHiddenRoots(std::vector<TruthHair>& truth, double withinPx);

// Where the misses are. A true root is covered when another hair (not one
// of its own opening) lies over it.
struct ErrorClasses {
    int hiddenRoots = 0; // left out of the roots to find (LeaveOutHiddenRoots)
    int coveredRoots = 0, coveredFound = 0;
    int openRoots = 0, openFound = 0;
    // Open roots missed: a mark was made at the opening but for fewer of its
    // hairs; a found hair ends there without a root; a found hair runs on
    // past it; nothing was found there.
    int missedSharedOpening = 0, missedEndUnrooted = 0, missedRunsPast = 0, missedNotFound = 0;
    // Wrong marks: near a true root (placed off, or one mark too many), at a
    // hair's tip, on a hair's shaft, on bare skin.
    int wrongNearRoot = 0, wrongAtTip = 0, wrongOnShaft = 0, wrongOnSkin = 0;
    void Add(const ErrorClasses& other);
};

struct PictureScore {
    int truthRoots = 0, foundRoots = 0, matchedRoots = 0;
    int truthShafts = 0, foundShafts = 0, matchedShafts = 0;
    // confusion[truth][found], 0 terminal, 1 vellus, over matched roots
    int confusion[2][2] = {{0, 0}, {0, 0}};
    ErrorClasses errors;
    int Corrections() const;
};

// `radiusPx`: the match radius in picture pixels.
PictureScore ScoreCount(const analysis::HairCount& count, const std::vector<TruthHair>& truth,
                        cv::Size picture, double radiusPx);

// Which true roots (index among the truth's rooted hairs, in order) and
// found roots (index among the count's rooted hairs) match.
std::vector<std::pair<int, int>> MatchRoots(const analysis::HairCount& count,
                                            const std::vector<TruthHair>& truth, double radiusPx);

// Which found shafts (index among the count's hairs) match a true one, and
// which true shafts (index among the truth's visible hairs, in order) are matched.
void MatchShafts(const analysis::HairCount& count, const std::vector<TruthHair>& truth,
                 cv::Size picture, double radiusPx, std::vector<bool>& foundMatched,
                 std::vector<bool>& truthMatched);

struct SetScore {
    int pictures = 0;
    double meanAbsRootError = 0; // mean over pictures of |found - truth| / truth
    double meanRootBias = 0;     // mean over pictures of (found - truth) / truth
    double withinTolerance = 0;  // share of pictures within max(2, 10 %)
    double rootF1 = 0, rootPrecision = 0, rootRecall = 0;
    double shaftF1 = 0, shaftPrecision = 0, shaftRecall = 0;
    int confusion[2][2] = {{0, 0}, {0, 0}};
    double correctionsPerHair = 0;
    ErrorClasses errors;
};

SetScore Summarise(const std::vector<PictureScore>& pictures);

} // namespace bench
