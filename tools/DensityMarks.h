#pragma once
// The marks of the density window: the roots the program proposed and the
// ones the operator placed, each of its kind. The operator corrects a
// proposal: a proposed mark clicked goes, a click elsewhere adds a mark, a
// right click switches a mark's kind. What was proposed and what the
// operator changed since is counted, so the page can say both.

#include "tools/HairDensity.h"

#include <opencv2/core.hpp>

#include <vector>

namespace tools {

enum class MarkOrigin { Operator, Proposed };

struct PlacedMark {
    cv::Point2f at; // picture pixels
    DensityMark kind = DensityMark::Root;
    MarkOrigin origin = MarkOrigin::Operator;
    DensityMark placedAs = DensityMark::Root; // the kind it was placed with
};

struct ProposedRoot {
    cv::Point2f at;
    DensityMark kind = DensityMark::Root;
};

class DensityMarks {
public:
    // The proposal replaces the one before (the operator's marks stay);
    // a proposed root within `nearPx` of an operator's mark is that mark.
    // The changes count from here.
    void Propose(const std::vector<ProposedRoot>& roots, double nearPx);
    // A mark the operator placed.
    void Add(cv::Point2f at, DensityMark kind);
    // Removes the proposed mark nearest `at` within `reachPx`; false when
    // there is none (the operator's own marks stay: they are added, never
    // taken back, as before).
    bool RemoveProposedAt(cv::Point2f at, double reachPx);
    // Switches the kind of the mark nearest `at` within `reachPx`; false
    // when there is none.
    bool SwitchAt(cv::Point2f at, double reachPx);

    const std::vector<PlacedMark>& Marks() const { return marks_; }
    int Count(DensityMark kind) const;
    bool HasProposal() const { return proposed_ >= 0; }
    // Roots the last proposal made (0 before any).
    int Proposed() const { return proposed_ < 0 ? 0 : proposed_; }
    // The operator's changes since the last proposal: proposed marks
    // removed, marks added, marks now of another kind than placed.
    int Changed() const;

private:
    int Nearest(cv::Point2f at, double reachPx, bool proposedOnly) const;

    std::vector<PlacedMark> marks_;
    int proposed_ = -1;
    int removed_ = 0;
    int added_ = 0;
};

} // namespace tools
