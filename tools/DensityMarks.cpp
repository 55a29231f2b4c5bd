/*
 * Keeps proposed and operator marks in one list, told apart by their origin, and counts what
 * changed since the last proposal. Propose sets the starting point; Add and RemoveProposedAt then
 * move their counters, while switched kinds are found by comparing each mark with the kind it was
 * placed as.
 */
#include "tools/DensityMarks.h"

#include <algorithm>
#include <cmath>

namespace tools {

void DensityMarks::Propose(const std::vector<ProposedRoot>& roots, double nearPx) {
    std::erase_if(marks_, [](const PlacedMark& m) { return m.origin == MarkOrigin::Proposed; });
    // The operator's marks that stay take their present kind as the starting one, so switches made
    // before this proposal no longer count as changes.
    for (PlacedMark& m : marks_)
        m.placedAs = m.kind;
    // Compared against a copy without the new roots, so two proposed roots close together are both
    // kept.
    const std::vector<PlacedMark> own = marks_;
    proposed_ = 0;
    for (const ProposedRoot& root : roots) {
        const bool taken = std::any_of(own.begin(), own.end(), [&](const PlacedMark& m) {
            return std::hypot(m.at.x - root.at.x, m.at.y - root.at.y) <= nearPx;
        });
        if (taken)
            continue;
        marks_.push_back({root.at, root.kind, MarkOrigin::Proposed, root.kind});
        ++proposed_;
    }
    removed_ = 0;
    added_ = 0;
}

void DensityMarks::Add(cv::Point2f at, DensityMark kind) {
    marks_.push_back({at, kind, MarkOrigin::Operator, kind});
    if (HasProposal())
        ++added_;
}

int DensityMarks::Nearest(cv::Point2f at, double reachPx, bool proposedOnly) const {
    int best = -1;
    double bestDistance = reachPx;
    for (size_t i = 0; i < marks_.size(); ++i) {
        if (proposedOnly && marks_[i].origin != MarkOrigin::Proposed)
            continue;
        const double d = std::hypot(marks_[i].at.x - at.x, marks_[i].at.y - at.y);
        // The reach itself still counts, and of two marks equally far the later one in the list
        // wins.
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool DensityMarks::RemoveProposedAt(cv::Point2f at, double reachPx) {
    const int i = Nearest(at, reachPx, true);
    if (i < 0)
        return false;
    marks_.erase(marks_.begin() + i);
    // `proposed_` stays as it was: after 12 proposed and one removed, Proposed() gives 12 and
    // Changed() 1.
    ++removed_;
    return true;
}

bool DensityMarks::SwitchAt(cv::Point2f at, double reachPx) {
    const int i = Nearest(at, reachPx, false);
    if (i < 0)
        return false;
    PlacedMark& m = marks_[static_cast<size_t>(i)];
    m.kind = m.kind == DensityMark::Root ? DensityMark::Vellus : DensityMark::Root;
    return true;
}

int DensityMarks::Count(DensityMark kind) const {
    return static_cast<int>(std::count_if(marks_.begin(), marks_.end(),
                                          [kind](const PlacedMark& m) { return m.kind == kind; }));
}

int DensityMarks::Changed() const {
    if (!HasProposal())
        return 0;
    // A mark switched twice is back to its kind and counts nothing; one added and then switched
    // counts twice.
    const int switched = static_cast<int>(std::count_if(
        marks_.begin(), marks_.end(), [](const PlacedMark& m) { return m.kind != m.placedAs; }));
    return removed_ + added_ + switched;
}

} // namespace tools
