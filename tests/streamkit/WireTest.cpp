// Byte-exact builders and parsers of every datagram of the camera link.
#include "streamkit/Wire.h"

#include <gtest/gtest.h>
#include <vector>

using namespace streamkit;
using Bytes = std::vector<uint8_t>;

namespace {
Bytes Take(const uint8_t* p, size_t n) {
    return Bytes(p, p + n);
}
} // namespace

TEST(WireBuilders, ProbeIsFourBytes) {
    uint8_t out[8];
    ASSERT_EQ(BuildProbe(out), 4u);
    // The common start of a datagram: magic, type, then the total length as a little-endian 16-bit
    // word, here 4 because nothing follows.
    EXPECT_EQ(Take(out, 4), (Bytes{0xEF, 0x00, 0x04, 0x00}));
}

TEST(WireBuilders, CustomCommandLayout) {
    uint8_t out[140];
    const uint8_t payload[3] = {0xA1, 0xB2, 0xC3};
    ASSERT_EQ(BuildCustomCommand(out, payload, 3), 15u);
    // The payload starts at byte 12, so the total at byte 2 is 12 + 3 = 15 (0x0F), while the word
    // at byte 8 counts the payload alone.
    EXPECT_EQ(Take(out, 15),
              (Bytes{0xEF, 0x04, 0x0F, 0x00, 0, 0, 0, 0, 0x03, 0x00, 0, 0, 0xA1, 0xB2, 0xC3}));
    // 12 + 128 = 140 fills the buffer exactly. Both lengths are above 127, so they would come out
    // wrong if handled as signed bytes.
    Bytes big(128, 0x55);
    ASSERT_EQ(BuildCustomCommand(out, big.data(), 128), 140u);
    EXPECT_EQ(out[2], 140);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[8], 128);
}

// The four bytes of each word differ, so a swapped or big-endian write cannot pass.
TEST(WireBuilders, ControlAckAndQueryCarryLittleEndianWords) {
    uint8_t out[8];
    ASSERT_EQ(BuildCtlMsgAck(out, 0x01020304u), 8u);
    EXPECT_EQ(Take(out, 8), (Bytes{0xEF, 0x08, 0x08, 0x00, 0x04, 0x03, 0x02, 0x01}));
    ASSERT_EQ(BuildQueryInfo(out, 0xAABBCCDDu), 8u);
    EXPECT_EQ(Take(out, 8), (Bytes{0xEF, 0x10, 0x08, 0x00, 0xDD, 0xCC, 0xBB, 0xAA}));
}

TEST(WireBuilders, SettingsPayloadLayout) {
    uint8_t out[kSettingsLen];
    const char name[] = "scope";
    const char pass[] = "secret12";
    BuildSettingsPayload(out, reinterpret_cast<const uint8_t*>(name), 5, 0x0B,
                         reinterpret_cast<const uint8_t*>(pass), 8);
    EXPECT_EQ(Take(out, 16), Take(SETTINGS_TOKEN, 16));
    EXPECT_EQ(GetU16(out + 16), 5);
    EXPECT_EQ(Take(out + 18, 5), Take(reinterpret_cast<const uint8_t*>(name), 5));
    // The name field spans bytes 18 to 49, and a 5-byte name ends at 23. The buffer starts
    // uninitialised, so the zeros have to be written by the builder.
    for (int i = 23; i < 50; ++i)
        EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(Take(out + 50, 2), (Bytes{0x0B, 0x00}));
    EXPECT_EQ(GetU16(out + 52), 8);
    EXPECT_EQ(Take(out + 54, 8), Take(reinterpret_cast<const uint8_t*>(pass), 8));
    // The password starts at 54 and its 8 bytes end at 62; the rest of the payload must be zeroed
    // as well.
    for (size_t i = 62; i < kSettingsLen; ++i)
        EXPECT_EQ(out[i], 0) << i;
}

TEST(WireBuilders, AckHeaderAndRecords) {
    AckBuilder ack;
    uint32_t bitmap[32] = {};
    bitmap[0] = 0xFFFFFFFEu;
    bitmap[1] = 0x00000001u;
    // 33 fragments need two bitmap words, since one word covers 32. The record is therefore 16
    // bytes of head plus 8 of bitmap, 24 in all, while a ready record is the 16-byte head alone.
    ack.AddBitmap(0x0102030405060708ull, kRecReceiving, bitmap, 33);
    ack.AddReady(9);
    AckHeader h;
    h.cmdSeq = 7;
    h.cmdPayload[0] = 0x11;
    h.cmdPayload[1] = 0x22;
    h.qMin = 5;
    h.qMax = 100;
    h.rangeLow = 20;
    h.rangeHigh = 45;
    h.cameraIndex = 2;
    const size_t len = ack.Finish(h);
    ASSERT_EQ(len, 32u + 24u + 16u);
    const uint8_t* d = ack.Data();
    // Byte 2 holds the total, 32 + 24 + 16 = 72, and byte 8 the number of records. The command
    // sequence is at 12, its payload starts at 16, the four quality values are at 24 to 27 and the
    // camera index is at 28.
    const Bytes expectHeader{0xEF, 0x02, 72, 0x00, 0x02, 0x02, 0x00, 0x01, 2, 0, 0,
                             0,    7,    0,  0,    0,    0x11, 0x22, 0,    0, 0, 0,
                             0,    0,    5,  100,  20,   45,   2,    0,    0, 0};
    EXPECT_EQ(Take(d, 32), expectHeader);
    // A record holds the frame id in 8 bytes, the kind at offset 8, its own length at offset 12
    // (24 here) and the bitmap words from offset 16, all little-endian.
    const Bytes rec1{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0,    0, 0, 0,
                     24,   0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0};
    EXPECT_EQ(Take(d + 32, 24), rec1);
    const Bytes rec2{9, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 16, 0, 0, 0};
    EXPECT_EQ(Take(d + 56, 16), rec2);
}

TEST(WireBuilders, LargestAckIs624Bytes) {
    AckBuilder ack;
    uint32_t bitmap[32] = {};
    // 1024 fragments take 32 words, so each record is 16 + 128 = 144 bytes. Four of them after the
    // 32-byte header make 608, and one ready record brings that to 624.
    for (int i = 0; i < 4; ++i)
        ack.AddBitmap(uint64_t(i + 1), kRecReceiving, bitmap, 1024);
    ack.AddReady(5);
    ack.AddReady(6); // a sixth record never fits
    EXPECT_EQ(ack.Finish(AckHeader{}), 624u);
    EXPECT_EQ(ack.RecordCount(), 5);
}

TEST(WireBuilders, AFifthFullBitmapFindsNoRoomAndIsDropped) {
    // Five bitmaps of 32 words would need 32 + 5 x 144 bytes; the buffer
    // holds 624. The record that does not fit is left out whole.
    AckBuilder ack;
    uint32_t bitmap[32] = {};
    for (int i = 0; i < 5; ++i)
        ack.AddBitmap(uint64_t(i + 1), kRecReceiving, bitmap, 1024);
    EXPECT_EQ(ack.RecordCount(), 4);
    EXPECT_EQ(ack.Finish(AckHeader{}), 32u + 4 * 144u);
    // 608 of the 624 bytes are used, which leaves exactly the 16 a ready record needs. A dropped
    // record does not close the builder to a smaller one, and neither does an earlier Finish.
    ack.AddReady(9); // room for one more small record
    EXPECT_EQ(ack.RecordCount(), 5);
}

TEST(WireParsers, FragmentHeaderFieldsAreLittleEndian) {
    // A 56-byte fragment header followed by 2 bytes of side data, which gives the length of 58 in
    // byte 2 and the side offset of 56 at byte 54.
    Bytes d(56 + 2, 0);
    d[0] = 0x93;
    d[1] = 1;
    d[2] = 58;
    const uint8_t id[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    std::copy(id, id + 8, d.begin() + 8);
    d[24] = 0x10; // floor id
    d[32] = 0x02; // index
    d[36] = 0x03; // count
    d[40] = 0x01; // data size 0x0801
    d[41] = 0x08;
    d[44] = 0x80; // width 640
    d[45] = 0x02;
    d[46] = 0x68; // height 360
    d[47] = 0x01;
    d[48] = 75;
    d[52] = 2;  // side length
    d[54] = 56; // side offset
    FragHeader h;
    ASSERT_TRUE(ParseFragHeader(d.data(), d.size(), h));
    EXPECT_EQ(h.length, 58);
    EXPECT_EQ(h.frameId, 0x0807060504030201ull);
    EXPECT_EQ(h.floorId, 0x10u);
    EXPECT_EQ(h.index, 2u);
    EXPECT_EQ(h.count, 3u);
    EXPECT_EQ(h.dataSize, 0x0801u);
    EXPECT_EQ(h.width, 640);
    EXPECT_EQ(h.height, 360);
    EXPECT_EQ(h.quality, 75);
    EXPECT_EQ(h.sideLen, 2);
    EXPECT_EQ(h.sideOffset, 56);
    // One byte short of the 56-byte header must be refused.
    EXPECT_FALSE(ParseFragHeader(d.data(), 55, h));
}

TEST(WireBuilders, FragmentRoundTrip) {
    FragHeader h;
    h.frameId = 5;
    h.floorId = 3;
    h.index = 1;
    h.count = 3;
    h.dataSize = 2048;
    h.width = 1280;
    h.height = 720;
    h.quality = 50;
    Bytes payload(1024, 0xAB);
    Bytes side{1, 2, 3};
    uint8_t out[1500];
    // The side length and offset are not set in h; the builder derives them from its arguments.
    // Side data follows the payload, so its offset is 56 + 1024 = 1080.
    const size_t n = BuildFrag(out, sizeof out, h, payload.data(), 1024, side.data(), 3);
    ASSERT_EQ(n, 56u + 1024u + 3u);
    // The total of 1083 is above 255, so this also checks the high byte of the length.
    EXPECT_TRUE(HasValidHeader(out, long(n), kCameraMagic));
    FragHeader back;
    ASSERT_TRUE(ParseFragHeader(out, n, back));
    EXPECT_EQ(back.frameId, 5u);
    EXPECT_EQ(back.floorId, 3u);
    EXPECT_EQ(back.index, 1u);
    EXPECT_EQ(back.count, 3u);
    EXPECT_EQ(back.dataSize, 2048u);
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.height, 720);
    EXPECT_EQ(back.quality, 50);
    EXPECT_EQ(back.sideLen, 3);
    EXPECT_EQ(back.sideOffset, 56 + 1024);
    EXPECT_EQ(out[56 + 1024], 1);
}

// The magic must match the one asked for, and the length in the header must equal the number of
// bytes received. In the last row both lengths are 3, so it is the minimum size of a header that
// refuses it.
TEST(WireParsers, HeaderCheckTable) {
    struct Case {
        Bytes bytes;
        long received;
        uint8_t magic;
        bool ok;
    } cases[] = {
        {{0x93, 1, 8, 0, 0, 0, 0, 0}, 8, kCameraMagic, true},
        {{0x93, 1, 9, 0, 0, 0, 0, 0}, 8, kCameraMagic, false}, // one more
        {{0x93, 1, 7, 0, 0, 0, 0, 0}, 8, kCameraMagic, false}, // one less
        {{0xEF, 1, 8, 0, 0, 0, 0, 0}, 8, kCameraMagic, false}, // our own form
        {{0xEF, 2, 8, 0, 0, 0, 0, 0}, 8, kAppMagic, true},
        {{0x93, 1, 3, 0}, 3, kCameraMagic, false}, // shorter than a header
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasValidHeader(c.bytes.data(), c.received, c.magic), c.ok);
}

TEST(WireParsers, FragmentArithmetic) {
    // The count is size / 1024 + 1, so an exact multiple of 1024 ends with an empty fragment: 2048
    // bytes give 1024, 1024 and 0. An empty frame still has one fragment.
    EXPECT_EQ(FragmentCountFor(2048), 3u);
    EXPECT_EQ(FragmentCountFor(2047), 2u);
    EXPECT_EQ(FragmentCountFor(0), 1u);
    EXPECT_EQ(FragmentBytes(2048, 3, 0), 1024u);
    EXPECT_EQ(FragmentBytes(2048, 3, 2), 0u);
    // The last fragment carries the remainder, 2000 - 1024 = 976.
    EXPECT_EQ(FragmentBytes(2000, 2, 1), 976u);
    // By the same formula this size takes 1024 fragments, as many as the 32 words of an ack bitmap
    // have bits.
    EXPECT_EQ(kMaxDataSize, 1047969u);
}

TEST(WireParsers, AckRoundTripAndMalformed) {
    AckBuilder ack;
    uint32_t bitmap[32] = {0x7u};
    ack.AddBitmap(4, kRecComplete, bitmap, 3);
    AckHeader h;
    h.cameraIndex = 1;
    const size_t len = ack.Finish(h);
    AckHeader back;
    AckRecord recs[kAckMaxRecords];
    size_t n = 0;
    ASSERT_TRUE(ParseAck(ack.Data(), len, back, recs, n));
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(recs[0].frameId, 4u);
    EXPECT_EQ(recs[0].kind, kRecComplete);
    // Three fragments fit in one word, so the record is 20 bytes and the whole ack 52.
    EXPECT_EQ(recs[0].wordCount, 1u);
    EXPECT_EQ(recs[0].words[0], 0x7u);
    EXPECT_EQ(back.cameraIndex, 1);
    // Truncated: the record runs past the datagram.
    Bytes cut(ack.Data(), ack.Data() + len - 4);
    // The header length is set to the shortened size, 48, so that it agrees with the datagram.
    // What remains wrong is the record, whose 20 bytes from offset 32 would end at 52.
    cut[2] = uint8_t(cut.size());
    EXPECT_FALSE(ParseAck(cut.data(), cut.size(), back, recs, n));
}

TEST(WireBuilders, CameraSideMessages) {
    uint8_t out[64];
    const uint8_t code = 0xA1;
    ASSERT_EQ(BuildCameraCtlMsg(out, sizeof out, 3, &code, 1), 13u);
    // Laid out like a custom command with the camera's magic: sequence at 4, payload length at 8,
    // payload at 12, so one byte of payload makes 13.
    EXPECT_EQ(Take(out, 13), (Bytes{0x93, 4, 13, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0xA1}));
    ASSERT_EQ(BuildCameraCommandAck(out, 0x0A0B0C0Du), 8u);
    EXPECT_EQ(Take(out, 8), (Bytes{0x93, 2, 8, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    const uint8_t body[2] = {9, 8};
    // The body follows the 4-byte header directly and has no length word of its own, so 4 + 2 = 6.
    ASSERT_EQ(BuildQueryInfoResp(out, sizeof out, body, 2), 6u);
    EXPECT_EQ(Take(out, 6), (Bytes{0x93, 8, 6, 0, 9, 8}));
}
