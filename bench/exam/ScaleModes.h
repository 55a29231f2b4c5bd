#pragma once
// Which DCT scale fits which frame and area: each of TurboJPEG's decoding
// scales of at most 1/1, then one linear scaling onto the live area,
// against the picture the live area showed before (a full decode scaled
// with capture::ScaleForLiveArea). CPU per frame at camera pace and the
// peak signal-to-noise ratio against that picture.

#include "BenchSupport.h"
#include "DecodeRuns.h"

#include "capture/JpegDecoder.h"

#include <opencv2/core.hpp>
#include <vector>

namespace bench {

struct ScaleModeRow {
    capture::DecodeScale scale;
    cv::Size decoded;
    double cpuMs = 0;    // decode at that scale + one scaling onto the area
    double psnrDb = 0;   // against the full decode scaled onto the area
    bool chosen = false; // what the program picks for this frame and area
};

// The reference first (the full decode and ScaleForLiveArea, as before).
std::vector<ScaleModeRow> MeasureScaleModes(const Frames& frames, cv::Size area, int count,
                                            double& referenceCpuMs);

} // namespace bench
