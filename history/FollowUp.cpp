#include "history/FollowUp.h"

#include "analysis/HairLimits.h"
#include "analysis/RootRefinement.h"
#include "analysis/Similarity.h"
#include "report/VisitFigures.h"

#include <algorithm>

namespace history {

namespace {

constexpr int kMinRootPairs = 8;

void Take(FollowUpAlignment& out, FollowUpFit fit, const cv::Matx23d& m, double residual) {
    out.fit = fit;
    out.earlierToLater = m;
    out.rotationDeg = analysis::RotationDeg(m);
    out.scale = analysis::ScaleOf(m);
    out.residualPx = residual;
    out.refusal.clear();
    out.refusalKind = analysis::AlignmentRefusal::None;
}

} // namespace

std::optional<FollowUpPictures> PicturesToCompare(const records::Visit& earlier,
                                                  const records::Visit& later,
                                                  const std::string& spot) {
    // Only the counts' pictures and roots are read: the thin-hair limit
    // plays no part.
    const double thinHairMm = analysis::HairLimits{}.thinMm;
    const std::optional<report::SpotFigures> a = report::FiguresAt(earlier, spot, thinHairMm);
    const std::optional<report::SpotFigures> b = report::FiguresAt(later, spot, thinHairMm);
    if (a && b && !a->countPicture.empty() && !b->countPicture.empty())
        return FollowUpPictures{a->countPicture, b->countPicture, a->roots, b->roots};
    const std::vector<std::string> pa = report::PicturesAt(earlier, spot);
    const std::vector<std::string> pb = report::PicturesAt(later, spot);
    if (pa.empty() || pb.empty())
        return std::nullopt;
    return FollowUpPictures{pa.back(), pb.back(), {}, {}};
}

double RootRadiusPx(int width) {
    return 10.0 * width / 640.0;
}

FollowUpAlignment AlignFollowUp(const cv::Mat& earlier, const cv::Mat& later,
                                const std::vector<cv::Point2d>& earlierRoots,
                                const std::vector<cv::Point2d>& laterRoots) {
    FollowUpAlignment out;
    const bool counted =
        static_cast<int>(std::min(earlierRoots.size(), laterRoots.size())) >= kMinRootPairs;
    const double radius = RootRadiusPx(later.cols);
    const analysis::AlignmentOutcome strict = analysis::AlignPictures(earlier, later);
    if (strict.alignment) {
        Take(out, FollowUpFit::Pictures, strict.alignment->aToB, strict.alignment->residualPx);
    } else {
        out.refusal = strict.reason;
        out.refusalKind = strict.refusal;
    }
    if (counted) {
        // Roots refine a fit of the pictures, or confirm a looser one.
        std::optional<analysis::AlignmentOutcome> loose;
        if (!out.Aligned() && strict.refusal != analysis::AlignmentRefusal::EmptyPicture) {
            analysis::AlignmentLimits limits;
            limits.minInliers = 6;
            limits.maxResidualPx = 6.0;
            limits.minCorrelation = 0.05;
            limits.minOverlapShare = 0.1;
            loose = analysis::AlignPictures(earlier, later, limits);
        }
        const analysis::AlignmentOutcome* start = out.Aligned()               ? &strict
                                                  : loose && loose->alignment ? &*loose
                                                                              : nullptr;
        if (start) {
            const std::optional<analysis::RootFit> fit =
                analysis::RefineByRoots(earlierRoots, earlier.size(), laterRoots, later.size(),
                                        start->alignment->aToB, radius, kMinRootPairs);
            const double fewer =
                static_cast<double>(std::min(earlierRoots.size(), laterRoots.size()));
            if (fit && (out.Aligned() || fit->pairs >= kMinConfirmingShare * fewer)) {
                Take(out,
                     out.Aligned() ? FollowUpFit::PicturesAndRoots : FollowUpFit::RootsConfirmed,
                     fit->aToB, fit->residualPx);
                out.rootPairs = fit->pairs;
            }
        }
    }
    if (out.Aligned() && !earlierRoots.empty() && !laterRoots.empty())
        out.roots = analysis::CompareRoots(earlierRoots, earlier.size(), laterRoots, later.size(),
                                           out.earlierToLater, radius);
    return out;
}

} // namespace history
