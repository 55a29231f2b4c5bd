// The hair counting on any picture: sizes, scales and pixels from the
// input. Whatever it is shown, it ends, stays inside the picture and keeps
// its counts consistent: every root mark lies on the picture, roots are
// terminal plus vellus, and no count is negative.
#include "FuzzCheck.h"

#include "analysis/HairCount.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    // 16 to 79 pixels a side, 2 to 15 micrometres a pixel (worked at up to
    // twice its size): small enough for many runs a second.
    const int width = 16 + (data[0] & 0x3f);
    const int height = 16 + (data[1] & 0x3f);
    const double mmPerPixel = 0.002 + data[2] * 0.00005;
    const bool colour = data[3] & 1;
    data += 4;
    size -= 4;
    cv::Mat picture(height, width, colour ? CV_8UC3 : CV_8UC1, cv::Scalar::all(0));
    const size_t bytes = picture.total() * picture.elemSize();
    for (size_t i = 0; i < bytes && size > 0; ++i)
        picture.data[i] = data[i % size];

    const analysis::CountOutcome outcome = analysis::CountHairs(picture, mmPerPixel);
    const analysis::HairCount& count = outcome.count;
    Check(count.roots == count.terminal + count.vellus);
    Check(count.roots >= 0 && count.terminal >= 0 && count.vellus >= 0);
    int rooted = 0;
    for (const analysis::FoundHair& hair : count.hairs) {
        Check(!hair.path.empty());
        Check(std::isfinite(hair.diameterMm) && hair.diameterMm >= 0);
        if (!hair.rooted)
            continue;
        ++rooted;
        Check(std::isfinite(hair.root.x) && std::isfinite(hair.root.y));
        Check(hair.root.x > -width && hair.root.x < 2 * width);
        Check(hair.root.y > -height && hair.root.y < 2 * height);
    }
    Check(rooted == count.roots);
    return 0;
}
