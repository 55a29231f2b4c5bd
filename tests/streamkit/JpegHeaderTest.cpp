// The exported header templates: their layout, and their tables against what
// libjpeg itself writes for the same quality.
#include "streamkit/JpegHeader.h"
#include "streamkit/Wire.h"
#include "streamkit/streamkit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <map>
#include <vector>

using namespace streamkit;
using Bytes = std::vector<uint8_t>;

namespace {

struct Template {
    int quality;
    const unsigned char* bytes;
    uint16_t len;
};
const Template kTemplates[] = {
    {5, jpeg_header_640x360_Q5, jpeg_header_640x360_Q5_len},
    {10, jpeg_header_640x360_Q10, jpeg_header_640x360_Q10_len},
    {25, jpeg_header_640x360_Q25, jpeg_header_640x360_Q25_len},
    {50, jpeg_header_640x360_Q50, jpeg_header_640x360_Q50_len},
    {75, jpeg_header_640x360_Q75, jpeg_header_640x360_Q75_len},
    {100, jpeg_header_640x360_Q100, jpeg_header_640x360_Q100_len},
};

// libjpeg's own baseline file for a small picture at `quality`.
Bytes LibjpegFile(int quality, int w = 32, int h = 16) {
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it. The standard handler ends the process on a fatal error, so no call below checks
    // for failure.
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and grows it as needed.
    // The caller then owns it, hence the std::free at the end.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first. They also reset quality and
    // sampling, so both are set afterwards.
    jpeg_set_defaults(&c);
    // TRUE limits the entries to 255 as baseline needs. Quality 5 scales by 5000 / 5 = 1000
    // percent, which would push many entries past a byte.
    jpeg_set_quality(&c, quality, TRUE);
    // The default for colour pictures halves the chroma resolution. Factors of 1 make each
    // component's sampling byte 0x11, as in the templates.
    for (int i = 0; i < 3; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At the default 32x16 the largest samples are 31 * 8 = 248, 15 * 16 = 240 and (31 +
            // 15) * 5 = 230, so nothing wraps.
            row[size_t(x) * 3] = uint8_t(x * 8);
            row[size_t(x) * 3 + 1] = uint8_t(y * 16);
            row[size_t(x) * 3 + 2] = uint8_t((x + y) * 5);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The pointer and size are final only after jpeg_finish_compress has flushed, so the copy is
    // made here, before the buffer is freed.
    Bytes file(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return file;
}

// Segments of a JPEG file up to SOS: marker -> list of segment bodies.
std::multimap<uint8_t, Bytes> Segments(const Bytes& f) {
    std::multimap<uint8_t, Bytes> out;
    // The two bytes of the start marker carry no length field.
    size_t pos = 2;
    while (pos + 4 <= f.size() && f[pos] == 0xFF) {
        const uint8_t m = f[pos + 1];
        // The length is big-endian and counts its own two bytes but not the marker. A DQT at 2
        // with length 67 has its 65-byte body at 6..70, and the next segment starts at 71.
        const size_t len = (size_t(f[pos + 2]) << 8) | f[pos + 3];
        out.emplace(m, Bytes(f.begin() + long(pos + 4), f.begin() + long(pos + 2 + len)));
        // Entropy-coded data without a length follows the scan header, so the walk can't go on.
        // The header itself is already stored.
        if (m == 0xDA)
            break;
        pos += 2 + len;
    }
    return out;
}

// DQT tables of a file by table id (64 bytes each, zigzag order).
std::map<int, Bytes> QuantTables(const Bytes& f) {
    std::map<int, Bytes> out;
    const auto segs = Segments(f);
    auto range = segs.equal_range(0xDB);
    for (auto it = range.first; it != range.second; ++it) {
        const Bytes& b = it->second;
        // One segment may hold several tables, each an id byte followed by 64 entries, hence the
        // step of 65.
        for (size_t p = 0; p + 65 <= b.size(); p += 65) {
            // The high half of the id byte is the precision. 16-bit entries would take 128 bytes
            // and break the step of 65.
            EXPECT_EQ(b[p] >> 4, 0) << "8-bit entries";
            out[b[p] & 0x0F] = Bytes(b.begin() + long(p + 1), b.begin() + long(p + 65));
        }
    }
    return out;
}

// DHT tables of a file by class/id byte.
std::map<int, Bytes> HuffmanTables(const Bytes& f) {
    std::map<int, Bytes> out;
    const auto segs = Segments(f);
    auto range = segs.equal_range(0xC4);
    for (auto it = range.first; it != range.second; ++it) {
        const Bytes& b = it->second;
        size_t p = 0;
        // A table is a class/id byte, 16 counts of codes per length, then as many symbols as the
        // counts add up to. The standard DC table has 12 symbols: 1 + 16 + 12 = 29 bytes.
        while (p + 17 <= b.size()) {
            size_t n = 0;
            for (int i = 1; i <= 16; ++i)
                n += b[p + size_t(i)];
            // The counts stay in front of the symbols, so comparing two entries compares both code
            // lengths and symbol order.
            out[b[p]] = Bytes(b.begin() + long(p + 1), b.begin() + long(p + 17 + n));
            p += 17 + n;
        }
    }
    return out;
}

Bytes TemplateBytes(const Template& t) {
    return Bytes(t.bytes, t.bytes + t.len);
}

} // namespace

TEST(JpegHeaderTemplates, AreGeneratedFromTheRulesAnd605Long) {
    EXPECT_EQ(get_image_header_len(), 605);
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.quality);
        EXPECT_EQ(t.len, 605);
        uint8_t built[605];
        ASSERT_TRUE(BuildJpegHeader(t.quality, 640, 360, built));
        EXPECT_EQ(TemplateBytes(t), Bytes(built, built + 605));
    }
    // 7 is not one of the six template qualities, so it is refused rather than rounded to a
    // neighbour.
    uint8_t out[605];
    EXPECT_FALSE(BuildJpegHeader(7, 640, 360, out));
}

TEST(JpegHeaderTemplates, SegmentLayoutAtTheFixedOffsets) {
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.quality);
        const unsigned char* b = t.bytes;
        // Each offset is the previous one plus 2 marker bytes plus the length: 2 + 2 + 67 = 71,
        // and finally 591 + 2 + 12 = 605, the header's end.
        const struct {
            size_t at;
            uint8_t marker;
            uint16_t len;
        } segs[] = {{2, 0xDB, 67},    {71, 0xDB, 67},  {140, 0xC0, 17},  {159, 0xC4, 31},
                    {192, 0xC4, 181}, {375, 0xC4, 31}, {408, 0xC4, 181}, {591, 0xDA, 12}};
        EXPECT_EQ(b[0], 0xFF);
        EXPECT_EQ(b[1], 0xD8);
        for (const auto& s : segs) {
            EXPECT_EQ(b[s.at], 0xFF) << s.at;
            EXPECT_EQ(b[s.at + 1], s.marker) << s.at;
            EXPECT_EQ((b[s.at + 2] << 8) | b[s.at + 3], s.len) << s.at;
        }
        EXPECT_EQ(b[4 + 2], 0x00);  // DQT table 0
        EXPECT_EQ(b[4 + 71], 0x01); // DQT table 1
        const Bytes sof(b + 144, b + 159);
        // Precision 8, height 0x0168 = 360, width 0x0280 = 640, then id, sampling and quantization
        // table for each of three components. Both chroma components share table 1.
        EXPECT_EQ(sof, (Bytes{8, 0x01, 0x68, 0x02, 0x80, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}));
        const Bytes sos(b + 595, b + 605);
        EXPECT_EQ(sos, (Bytes{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
        EXPECT_EQ(b[163], 0x00); // DC 0
        EXPECT_EQ(b[196], 0x10); // AC 0
        EXPECT_EQ(b[379], 0x01); // DC 1
        EXPECT_EQ(b[412], 0x11); // AC 1
    }
}

TEST(JpegHeaderTemplates, Quality100IsAllOnesAndQuality50Unscaled) {
    for (int i = 0; i < 64; ++i) {
        // Entries start 5 bytes into a segment, after marker, length and id: 2 + 5 = 7 and 71 + 5
        // = 76. Quality 100 scales by 0 percent, and the lower limit lifts each entry to 1.
        EXPECT_EQ(jpeg_header_640x360_Q100[7 + i], 1);
        EXPECT_EQ(jpeg_header_640x360_Q100[76 + i], 1);
        EXPECT_EQ(jpeg_header_640x360_Q50[7 + i], kLuminanceBase[kZigzagToNatural[i]]);
        EXPECT_EQ(jpeg_header_640x360_Q50[76 + i], kChrominanceBase[kZigzagToNatural[i]]);
    }
    // Quality 5: scale 1000, clipped at 255.
    EXPECT_EQ(jpeg_header_640x360_Q5[7], 160);
    // The last zigzag entry is the highest frequency. At 1000 percent any base above 25 exceeds a
    // byte.
    EXPECT_EQ(jpeg_header_640x360_Q5[7 + 63], 255);
}

TEST(JpegHeaderTemplates, TablesMatchWhatLibjpegWrites) {
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.quality);
        const Bytes file = LibjpegFile(t.quality);
        const Bytes tmpl = TemplateBytes(t);
        const auto libQ = QuantTables(file);
        const auto ourQ = QuantTables(tmpl);
        ASSERT_EQ(libQ.size(), 2u);
        EXPECT_EQ(ourQ.at(0), libQ.at(0));
        EXPECT_EQ(ourQ.at(1), libQ.at(1));
        const auto libH = HuffmanTables(file);
        const auto ourH = HuffmanTables(tmpl);
        ASSERT_EQ(libH.size(), 4u);
        for (int id : {0x00, 0x10, 0x01, 0x11})
            EXPECT_EQ(ourH.at(id), libH.at(id)) << id;
        // Same frame and scan headers apart from the picture size.
        auto libSegs = Segments(file);
        const Bytes libSof = libSegs.find(0xC0)->second;
        // Skipping 5 body bytes leaves out precision, height and width. In the template the body
        // starts at 144, so the comparison starts at 149.
        EXPECT_EQ(Bytes(libSof.begin() + 5, libSof.end()),
                  Bytes(tmpl.begin() + 149, tmpl.begin() + 159));
        EXPECT_EQ(libSegs.find(0xDA)->second, Bytes(tmpl.begin() + 595, tmpl.end()));
        EXPECT_EQ(libSegs.count(0xDD), 0u); // no restart interval
    }
}

TEST(JpegScanData, FoundBetweenScanHeaderAndEndMarker) {
    const Bytes file = LibjpegFile(75);
    ScanSpan span;
    ASSERT_TRUE(FindScanData(file.data(), file.size(), span));
    // The scan header is 2 marker bytes plus a length of 12, so its marker sits 14 bytes before
    // the data.
    EXPECT_EQ(file[span.offset - 14], 0xFF);
    EXPECT_EQ(file[span.offset - 13], 0xDA);
    // The two bytes left over are the end marker. Damaging its last byte below must make the
    // search fail.
    EXPECT_EQ(span.offset + span.length + 2, file.size());
    Bytes broken = file;
    broken.back() = 0x00;
    EXPECT_FALSE(FindScanData(broken.data(), broken.size(), span));
    EXPECT_FALSE(FindScanData(file.data(), 3, span));
}
