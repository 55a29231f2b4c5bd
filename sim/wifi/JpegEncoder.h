#pragma once
// Baseline JPEG encoding as the camera does it: one of the six qualities,
// all three components sampled 1x1, the standard Huffman tables, no restart
// interval. The camera sends only the scan data of the result.

#include <cstdint>
#include <vector>

namespace camsim {

// Encodes packed RGB (3 bytes per pixel, `stride` bytes per row). Empty on failure.
std::vector<uint8_t> EncodeBaselineJpeg(const uint8_t* rgb, int width, int height, int stride,
                                        int quality);

} // namespace camsim
