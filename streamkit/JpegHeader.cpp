/*
 * Writes a complete baseline JPEG header into a caller's buffer and, separately, finds the
 * compressed scan inside an existing JPEG. The writing side passes one cursor through the helpers:
 * each returns the position after its own bytes, so the order of the calls in the builder is the
 * order of the segments in the output. Quantisation tables are computed from the base tables on
 * every build, while Huffman tables are copied as they stand. The search reads marker segments by
 * their length fields and shares nothing with the builder but the JPEG format.
 */
#include "streamkit/JpegHeader.h"

#include "streamkit/Wire.h"

#include <cstring>

namespace streamkit {

const uint8_t kLuminanceBase[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                    58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                    22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                    77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                    103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};

const uint8_t kChrominanceBase[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Entry 2 is 8, for instance: the third coefficient in zigzag order sits in row 1, column 0 of the
// block.
const uint8_t kZigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

namespace {

// Standard Huffman tables (Annex K.3): 16 code-length counts, then values.
const uint8_t kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The counts must add up to the number of values that follow: 162 here and in the chroma AC table,
// 12 in both DC tables. A decoder relies on that sum to find the end of the table.
const uint8_t kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const uint8_t kAcLumaValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
    0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
    0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
    0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

const uint8_t kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const uint8_t kAcChromaValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
    0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
    0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
    0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
    0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// The length is big-endian and includes its own two bytes but not the two marker bytes, so a
// segment takes segmentLen + 2 bytes in the output.
uint8_t* PutMarker(uint8_t* p, uint8_t marker, uint16_t segmentLen) {
    *p++ = 0xFF;
    *p++ = marker;
    *p++ = uint8_t(segmentLen >> 8);
    *p++ = uint8_t(segmentLen);
    return p;
}

uint8_t* PutDqt(uint8_t* p, uint8_t tableId, const uint8_t* base, int quality) {
    // 67 is 2 length bytes, 1 table id and 64 entries. With the marker a table takes 69 bytes,
    // which puts the second one at 2 + 69 = 71, the value of kChromaDqtOffset.
    p = PutMarker(p, 0xDB, 67);
    *p++ = tableId; // 8-bit precision
    ScaleQuantTable(base, quality, p);
    return p + 64;
}

// The high half of classAndId picks DC (0) or AC (1), the low half is the table id that the scan
// header refers to.
uint8_t* PutDht(uint8_t* p, uint8_t classAndId, const uint8_t* bits, const uint8_t* values,
                size_t count) {
    // Gives 31 for the DC tables (12 values) and 181 for the AC tables (162 values).
    p = PutMarker(p, 0xC4, uint16_t(2 + 1 + 16 + count));
    *p++ = classAndId;
    std::memcpy(p, bits, 16);
    p += 16;
    std::memcpy(p, values, count);
    return p + count;
}

} // namespace

bool IsTemplateQuality(int quality) {
    for (int q : kTemplateQualities)
        if (q == quality)
            return true;
    return false;
}

void ScaleQuantTable(const uint8_t* baseNatural, int quality, uint8_t* outZigzag) {
    // Quality must not be 0, which would divide by zero. Quality 25 gives 200, 75 gives 50 and 100
    // gives 0.
    const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int i = 0; i < 64; ++i) {
        // Adding 50 rounds to nearest: base 11 at quality 75 is (11 * 50 + 50) / 100 = 6.
        long v = (long(baseNatural[kZigzagToNatural[i]]) * scale + 50) / 100;
        // At quality 100 the scale is 0 and every entry comes out as 0, which is no valid divisor,
        // so the table becomes all ones.
        if (v < 1)
            v = 1;
        // Entries are single bytes: base 99 at quality 5 gives 990 and is cut to 255.
        if (v > 255)
            v = 255;
        outZigzag[i] = uint8_t(v);
    }
}

// The buffer must have room for kJpegHeaderLen bytes before the call. An unsupported quality is
// refused before the first write, so the buffer then stays as it was.
bool BuildJpegHeader(int quality, uint16_t width, uint16_t height, uint8_t* out) {
    if (!IsTemplateQuality(quality))
        return false;
    uint8_t* p = out;
    *p++ = 0xFF;
    *p++ = 0xD8;
    p = PutDqt(p, 0, kLuminanceBase, quality);
    p = PutDqt(p, 1, kChrominanceBase, quality);

    // Height goes before width. The segment starts at 140, and after marker, length and precision
    // the height lands at 145 and the width at 147, where fill_image_header patches them.
    p = PutMarker(p, 0xC0, 17);
    *p++ = 8;
    *p++ = uint8_t(height >> 8);
    *p++ = uint8_t(height);
    *p++ = uint8_t(width >> 8);
    *p++ = uint8_t(width);
    *p++ = 3;
    // Three bytes per component: id, sampling factors, quantisation table. 0x11 means no
    // subsampling; the first component uses table 0, the other two share table 1.
    const uint8_t components[9] = {1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1};
    std::memcpy(p, components, 9);
    p += 9;

    p = PutDht(p, 0x00, kDcLumaBits, kDcValues, sizeof kDcValues);
    p = PutDht(p, 0x10, kAcLumaBits, kAcLumaValues, sizeof kAcLumaValues);
    p = PutDht(p, 0x01, kDcChromaBits, kDcValues, sizeof kDcValues);
    p = PutDht(p, 0x11, kAcChromaBits, kAcChromaValues, sizeof kAcChromaValues);

    p = PutMarker(p, 0xDA, 12);
    // The pairs after the count name each component's Huffman tables, DC id in the high half and
    // AC id in the low half; they must match the ids written above. 0, 63, 0 is the full
    // coefficient range of a baseline scan.
    const uint8_t scan[10] = {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    std::memcpy(p, scan, 10);
    p += 10;
    // 2 + 2 * 69 + 19 + 2 * 33 + 2 * 183 + 14 = 605. A changed segment fails here, after the bytes
    // have been written.
    return size_t(p - out) == kJpegHeaderLen;
}

// The span is written on success only; a caller's old values survive a failure.
bool FindScanData(const uint8_t* jpeg, size_t len, ScanSpan& out) {
    if (jpeg == nullptr || len < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return false;
    size_t pos = 2;
    while (pos + 4 <= len) {
        if (jpeg[pos] != 0xFF)
            return false;
        const uint8_t marker = jpeg[pos + 1];
        // Advancing by one byte lets the second 0xFF serve as the prefix of the real marker.
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        const size_t segLen = (size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        // The length counts its own two bytes, so less than 2 is malformed. The upper bound keeps
        // the next position within the data.
        if (segLen < 2 || pos + 2 + segLen > len)
            return false;
        if (marker == 0xDA) {
            const size_t start = pos + 2 + segLen;
            // The end marker must be the very last two bytes, so trailing data is refused. The
            // length test also keeps the subtraction below from wrapping; an empty scan passes
            // with length 0. With a 605-byte header and 1000 bytes in total, the scan is 1000 - 2
            // - 605 = 393 bytes.
            if (len < start + 2 || jpeg[len - 2] != 0xFF || jpeg[len - 1] != 0xD9)
                return false;
            out.offset = start;
            out.length = len - 2 - start;
            return true;
        }
        pos += 2 + segLen;
    }
    return false;
}

} // namespace streamkit
