#pragma once
// Where a traced hair's root is. A hair has one root and one tip: the root
// sits in a follicle opening, and the shaft keeps its darkness and width
// (its ink) to it; the tip thins and fades; a hair that runs out of the
// picture has its root (or its tip) outside. A hair whose end runs onto
// another hair's shaft, with no line beyond that shaft, leaves the skin
// under it: its root lies under the hair lying over it (or its tip does,
// when it thinned before), or just before it where its own darkness ends
// short of that hair. An end whose line carries on beyond is no end,
// but a trace lost. A hair that runs into another and lies along it to
// that hair's root grows from the same opening: several hairs of one
// opening are several roots.

#include "analysis/HairTracker.h"
#include "analysis/RidgeMap.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace analysis {

// What was read at one end of a traced hair (for evaluations).
struct EndReading {
    bool border = false;     // at the picture's edge
    int meets = -1;          // the traced hair whose shaft it runs onto (-1: none)
    bool alongside = false;  // lying along that hair (hairs of one opening)
    double ink = 0;          // its ink near the end against its body's
    bool carriesOn = false;  // a line its way beyond: a trace lost
    bool underFlake = false; // it runs on under a flake: a trace lost
    bool candidate = false;  // could be the root
    double opening = -1;     // darkness around an open root against the shaft's (-1: unread)
};

struct RootFinding {
    int end = -1;      // 0 or 1: the end of the traced hair that is its root; -1: none inside
    cv::Point2f point; // the root, working pixels (the centre of the follicle opening)
    std::array<EndReading, 2> ends;
};

// `map`: the working-scale pictures the hairs were traced on.
std::vector<RootFinding> FindRoots(const std::vector<TracedHair>& hairs, const RidgeMap& map);

} // namespace analysis
