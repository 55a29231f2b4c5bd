#pragma once
// A follow-up of one spot: the picture of an earlier visit and of a later
// one, the later aligned to the earlier (analysis/Alignment.h), and where
// both visits counted the spot, its hairs matched root by root: which were
// kept, lost and new (analysis/RootMatch.h). Pure, on OpenCV.
//
// With the hair lying otherwise at the later visit the pictures alone are
// often refused (too few features agree). Where both visits have counted
// roots, the pictures are then tried again with looser limits, and such a
// fit stands only when the roots confirm it: refined by the roots
// (analysis/RootRefinement.h), at least kMinConfirmingShare of the fewer
// roots pair within the radius. Roots do not move between visits, and two
// different spots pair few.

#include "analysis/Alignment.h"
#include "analysis/RootMatch.h"
#include "records/VisitRecord.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>
#include <vector>

namespace history {

// The share of the fewer roots that must pair for a fit the pictures alone
// did not give.
inline constexpr double kMinConfirmingShare = 0.4;

struct FollowUpPictures {
    std::string earlier;
    std::string later;
    std::vector<cv::Point2d> earlierRoots; // empty: not counted
    std::vector<cv::Point2d> laterRoots;
};

// What to compare at `spot`: the pictures of the spot's density counts,
// with their roots, where both visits have one; else the spot's last
// picture of each. nullopt when either visit has no picture of the spot.
std::optional<FollowUpPictures> PicturesToCompare(const records::Visit& earlier,
                                                  const records::Visit& later,
                                                  const std::string& spot);

enum class FollowUpFit {
    None,             // refused: see `refusal`
    Pictures,         // the pictures alone
    PicturesAndRoots, // the pictures, refined by the roots
    RootsConfirmed,   // a looser fit of the pictures that the roots confirmed
};

struct FollowUpAlignment {
    FollowUpFit fit = FollowUpFit::None;
    cv::Matx23d earlierToLater = cv::Matx23d::eye(); // earlier's pixels to the later's
    double rotationDeg = 0;
    double scale = 1;
    double residualPx = 0;
    int rootPairs = 0;
    std::string refusal; // English, for the log; empty when aligned
    analysis::AlignmentRefusal refusalKind = analysis::AlignmentRefusal::None;
    // Where both pictures' roots are known and the pictures aligned.
    std::optional<analysis::RootComparison> roots;
    bool Aligned() const { return fit != FollowUpFit::None; }
};

// Roots this close (later picture's pixels, for a picture `width` wide)
// are one hair: 10 pixels of a 640-pixel picture.
double RootRadiusPx(int width);

// Aligns `later` to `earlier` (8-bit, grey or colour) as above.
[[nodiscard]] FollowUpAlignment AlignFollowUp(const cv::Mat& earlier, const cv::Mat& later,
                                              const std::vector<cv::Point2d>& earlierRoots,
                                              const std::vector<cv::Point2d>& laterRoots);

} // namespace history
