#pragma once
// The ready-made baseline JPEG header the camera's scan data is put behind,
// and the small JPEG facts both ends of the link share. Pure functions.

#include <cstddef>
#include <cstdint>

namespace streamkit {

// The qualities the camera can send, each with a header template.
constexpr int kTemplateQualities[6] = {5, 10, 25, 50, 75, 100};
bool IsTemplateQuality(int quality);

// Example tables of the JPEG standard (Annex K.1 and K.2), natural order.
extern const uint8_t kLuminanceBase[64];
extern const uint8_t kChrominanceBase[64];
// Position in natural order of the i-th coefficient in zigzag order.
extern const uint8_t kZigzagToNatural[64];

// Scales a base table for `quality` by the usual rule (S = 5000/q below 50,
// else 200 - 2q; entries floor((b*S + 50)/100) limited to 1..255) and writes
// it in zigzag order.
void ScaleQuantTable(const uint8_t* baseNatural, int quality, uint8_t* outZigzag);

// Writes the 605-byte header (SOI, two DQT, SOF0, four DHT, SOS) for a
// quality with a template; false for any other quality.
bool BuildJpegHeader(int quality, uint16_t width, uint16_t height, uint8_t* out);

// Offsets inside the header.
constexpr size_t kLumaDqtOffset = 2;
constexpr size_t kChromaDqtOffset = 71;
constexpr size_t kSof0Offset = 140;
constexpr size_t kHeightOffset = 145;
constexpr size_t kWidthOffset = 147;
constexpr size_t kSosOffset = 591;

// The entropy-coded scan of a baseline JPEG file: the bytes after the SOS
// segment up to (not including) the final end marker.
struct ScanSpan {
    size_t offset = 0;
    size_t length = 0;
};
bool FindScanData(const uint8_t* jpeg, size_t len, ScanSpan& out);

} // namespace streamkit
