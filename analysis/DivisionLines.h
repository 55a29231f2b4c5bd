#pragma once
// The division lines of a micrometer in a frame turned so that they run
// down its columns (ScaleFrame): the band of rows where every line shows,
// the profile across the lines, each line located to a fraction of a pixel
// and counted from a line near the picture's centre outwards, and how far
// each line reaches beyond the band (the longer fifth and tenth lines).

#include "analysis/ScaleFrame.h"

#include <optional>
#include <vector>

namespace analysis {

struct LineBand {
    int top = 0, bottom = 0; // frame rows, inclusive
    int Height() const { return bottom - top + 1; }
};

// Rows where the short lines show, from the energy of the pattern in each
// row; nullopt when no row stands out.
std::optional<LineBand> FindLineBand(const ScaleFrame& frame, double pitchPx);

// Each column's mean over the rows `top`..`bottom`, leaving out its
// darkest and brightest quarter (dust on a few rows of a line does not move
// it); columns that lie mostly beyond the picture are marked invalid.
struct ColumnProfile {
    std::vector<float> value;
    std::vector<unsigned char> valid;
};
ColumnProfile BandProfile(const ScaleFrame& frame, int top, int bottom);

// The spacing of the lines in `profile`: the first strong peak of its
// autocorrelation. The spectrum's strongest peak may be a harmonic of the
// ruling (thin lines have strong ones); the autocorrelation's first peak
// beyond its central lobe is the spacing itself. nullopt when there is no
// such peak up to `maxPitchPx`.
std::optional<double> ProfilePitch(const ColumnProfile& profile, double maxPitchPx);

struct LocatedLine {
    int index = 0;  // counted from the first line found, which is 0
    double u = 0.0; // frame column of its centre
};

struct LineCount {
    std::vector<LocatedLine> lines; // by index
    bool dark = true;               // lines darker than the slide
    double pitchPx = 0.0;           // median spacing of neighbours
};

// Finds the lines of `profile` (spacing about `pitchPx`): their polarity,
// each line's centre, and their count, walking out from the line nearest
// frame column `startU`; a line hidden by dust is counted as missing.
std::optional<LineCount> CountLines(const ColumnProfile& profile, double pitchPx, double startU);

// Centre of the line nearest `u` in `profile` (same polarity as counted),
// nullopt when there is none within a third of a spacing.
std::optional<double> LineCentreNear(const ColumnProfile& profile, bool dark, double u,
                                     double pitchPx);

// How far each line reaches beyond the band, upwards and downwards, in
// rows; a reach that meets the picture's edge is marked cut.
struct LineReach {
    double up = 0.0, down = 0.0;
    bool upCut = false, downCut = false;
};
std::vector<LineReach> MeasureReach(const ScaleFrame& frame, const LineBand& band,
                                    const LineCount& count);

} // namespace analysis
