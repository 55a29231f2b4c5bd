#pragma once
// Datagram codecs of the camera link, for both ends. Every field is written
// and read as explicit little-endian bytes; no struct is ever laid over a
// datagram. Pure functions: no sockets, no clocks, no state.

#include <cstddef>
#include <cstdint>

namespace streamkit {

constexpr uint8_t kCameraMagic = 0x93;
constexpr uint8_t kAppMagic = 0xEF;

constexpr uint8_t kTypeProbe = 0;
constexpr uint8_t kTypeFrag = 1;
constexpr uint8_t kTypeAck = 2;
constexpr uint8_t kTypeCtlMsg = 4;
constexpr uint8_t kTypeCtlMsgAck = 8;     // towards the camera
constexpr uint8_t kTypeQueryInfoResp = 8; // from the camera
constexpr uint8_t kTypeQueryInfo = 16;

constexpr uint32_t kRecReceiving = 0;
constexpr uint32_t kRecComplete = 1;
constexpr uint32_t kRecReady = 3;

constexpr size_t kDatagramMax = 1500;
constexpr size_t kHeaderLen = 4;
constexpr size_t kFragHeaderLen = 56;
constexpr size_t kFragPayload = 1024;
constexpr uint32_t kMaxFragments = 1024;
constexpr size_t kJpegHeaderLen = 605;
constexpr size_t kFrameBytes = 1048576;
constexpr uint32_t kMaxDataSize = kFrameBytes - kJpegHeaderLen - 2; // 1,047,969
constexpr size_t kSideMax = 32;
constexpr size_t kAckHeaderLen = 32;
constexpr size_t kAckRecordLen = 16;
constexpr size_t kAckMaxRecords = 5;
constexpr size_t kAckMaxLen = 624;
constexpr size_t kCtlHeaderLen = 12;
constexpr size_t kCustomCommandMax = 128;
constexpr size_t kSettingsLen = 118;
constexpr size_t kCommandPayloadMax = 8;

// The fixed value the camera firmware expects in front of every change of
// its wireless access settings.
extern const uint8_t SETTINGS_TOKEN[16];

inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline uint16_t GetU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t GetU64(const uint8_t* p) {
    return uint64_t(GetU32(p)) | (uint64_t(GetU32(p + 4)) << 32);
}

// Common header check: the datagram has the given magic and its length field
// equals the number of bytes received.
bool HasValidHeader(const uint8_t* buf, long received, uint8_t magic);

// ---- Fragments (camera -> app) ----
struct FragHeader {
    uint16_t length = 0; // whole datagram
    uint64_t frameId = 0;
    uint64_t floorId = 0;
    uint32_t index = 0;
    uint32_t count = 0;
    uint32_t dataSize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t quality = 0;
    uint16_t sideLen = 0;
    uint16_t sideOffset = 0;
};

// Reads the fields of a fragment datagram; false when it is shorter than the
// fragment header.
bool ParseFragHeader(const uint8_t* msg, size_t len, FragHeader& out);

// Fragments a frame of `dataSize` scan bytes is cut into: floor(s/1024) + 1.
inline uint32_t FragmentCountFor(uint32_t dataSize) {
    return dataSize / kFragPayload + 1;
}
// Scan bytes fragment `index` of `count` carries: 1024, or the rest for the last.
inline uint32_t FragmentBytes(uint32_t dataSize, uint32_t count, uint32_t index) {
    return index + 1 == count ? dataSize % kFragPayload : uint32_t(kFragPayload);
}

// Builds a fragment datagram: the 56-byte header from `h` (its length field
// is computed), then `n` fragment bytes, then `sideLen` side bytes (their
// offset is written into the header). Returns the datagram length, or 0 when
// it would not fit `cap`.
size_t BuildFrag(uint8_t* out, size_t cap, const FragHeader& h, const uint8_t* data, size_t n,
                 const uint8_t* side, uint16_t sideLen);

// ---- Messages from the app ----
size_t BuildProbe(uint8_t* out);                                             // 4 bytes
size_t BuildCustomCommand(uint8_t* out, const uint8_t* payload, uint16_t n); // 12 + n
size_t BuildCtlMsgAck(uint8_t* out, uint32_t seq);                           // 8 bytes
size_t BuildQueryInfo(uint8_t* out, uint32_t value);                         // 8 bytes
// The 118-byte settings payload; lengths are not checked here.
void BuildSettingsPayload(uint8_t* out, const uint8_t* name, uint16_t nameLen, uint16_t channel,
                          const uint8_t* pass, uint16_t passLen);

struct AckHeader {
    uint8_t recordCount = 0;
    uint32_t cmdSeq = 0;
    uint8_t cmdPayload[8] = {};
    uint8_t qMin = 0;
    uint8_t qMax = 0;
    uint8_t rangeLow = 0;
    uint8_t rangeHigh = 0;
    uint8_t cameraIndex = 0;
};

struct AckRecord {
    uint64_t frameId = 0;
    uint32_t kind = 0;
    uint32_t length = 0;    // record bytes: 16, or 16 + 4 x words
    uint32_t wordCount = 0; // bitmap words that follow
    uint32_t words[32] = {};
};

// Builds an acknowledgement datagram record by record in a zeroed buffer.
class AckBuilder {
public:
    AckBuilder();
    void AddReady(uint64_t frameId);
    // Kind REC_RECEIVING or REC_COMPLETE with the first ceil(count/32) words.
    void AddBitmap(uint64_t frameId, uint32_t kind, const uint32_t* bitmap, uint32_t fragCount);
    // Writes the header (record count and length included); returns the length.
    size_t Finish(const AckHeader& header);
    const uint8_t* Data() const { return buf_; }
    uint8_t RecordCount() const { return count_; }
    uint32_t RecordKind(size_t i) const { return kinds_[i]; }

private:
    uint8_t buf_[kAckMaxLen];
    size_t len_ = kAckHeaderLen;
    uint8_t count_ = 0;
    uint32_t kinds_[kAckMaxRecords] = {};
};

// Camera side: reads an acknowledgement from the app. False when the header
// is malformed or a record runs past the datagram; at most kAckMaxRecords
// records are read.
bool ParseAck(const uint8_t* msg, size_t len, AckHeader& header, AckRecord* records,
              size_t& recordCount);

// ---- Messages from the camera ----
size_t BuildCameraCtlMsg(uint8_t* out, size_t cap, uint32_t seq, const uint8_t* payload,
                         uint16_t n);
size_t BuildCameraCommandAck(uint8_t* out, uint32_t seq); // 8 bytes
size_t BuildQueryInfoResp(uint8_t* out, size_t cap, const uint8_t* body, size_t n);

} // namespace streamkit
