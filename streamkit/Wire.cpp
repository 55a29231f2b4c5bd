/*
 * Turns link messages into datagram bytes and reads fragments and acknowledgements back. A
 * datagram starts with the four bytes PutHeader writes, and HasValidHeader tests magic and length
 * on receipt; further fields sit at fixed offsets that builder and parser must agree on. ParseAck
 * runs that test itself, while ParseFragHeader leaves it to its caller. Builders return the length
 * to send, and those that take a capacity return 0 when the message does not fit. An AckBuilder
 * gathers records first, and Finish then fills in the header in front of them.
 */
#include "streamkit/Wire.h"

#include <cstring>

namespace streamkit {

// The extern declaration in Wire.h must be seen first: a const at namespace scope is otherwise
// local to its own source file and other units could not link to it.
const uint8_t SETTINGS_TOKEN[16] = {0x4D, 0x52, 0x44, 0x43, 0x46, 0x47, 0x2D, 0x57,
                                    0x49, 0x46, 0x49, 0x00, 0x01, 0x00, 0x5A, 0xA5};

namespace {
void PutHeader(uint8_t* out, uint8_t magic, uint8_t type, uint16_t length) {
    out[0] = magic;
    out[1] = type;
    PutU16(out + 2, length);
}
} // namespace

bool HasValidHeader(const uint8_t* buf, long received, uint8_t magic) {
    if (buf == nullptr || received < long(kHeaderLen))
        return false;
    // The length field counts the header too, so a datagram cut short or padded fails here.
    return buf[0] == magic && long(GetU16(buf + 2)) == received;
}

// Checks only that the 56 header bytes are present. The values are as sent, so index, count, sizes
// and side offset still need range checks before use; on false, out is untouched.
bool ParseFragHeader(const uint8_t* msg, size_t len, FragHeader& out) {
    if (msg == nullptr || len < kFragHeaderLen)
        return false;
    out.length = GetU16(msg + 2);
    out.frameId = GetU64(msg + 8);
    out.floorId = GetU64(msg + 24);
    out.index = GetU32(msg + 32);
    out.count = GetU32(msg + 36);
    out.dataSize = GetU32(msg + 40);
    out.width = GetU16(msg + 44);
    out.height = GetU16(msg + 46);
    out.quality = msg[48];
    out.sideLen = GetU16(msg + 52);
    out.sideOffset = GetU16(msg + 54);
    return true;
}

size_t BuildFrag(uint8_t* out, size_t cap, const FragHeader& h, const uint8_t* data, size_t n,
                 const uint8_t* side, uint16_t sideLen) {
    const size_t total = kFragHeaderLen + n + sideLen;
    // The second limit is the 16-bit length field, whatever the buffer could hold.
    if (total > cap || total > 0xFFFF)
        return 0;
    // Bytes 4-7, 16-23 and 49-51 belong to no field; without this they would carry old buffer
    // contents.
    std::memset(out, 0, kFragHeaderLen);
    PutHeader(out, kCameraMagic, kTypeFrag, uint16_t(total));
    PutU64(out + 8, h.frameId);
    PutU64(out + 24, h.floorId);
    PutU32(out + 32, h.index);
    PutU32(out + 36, h.count);
    PutU32(out + 40, h.dataSize);
    PutU16(out + 44, h.width);
    PutU16(out + 46, h.height);
    out[48] = h.quality;
    PutU16(out + 52, sideLen);
    // With 1024 fragment bytes and 32 side bytes the offset is 1080 and the total 1112; 0 means no
    // side bytes.
    PutU16(out + 54, sideLen ? uint16_t(kFragHeaderLen + n) : 0);
    // The last fragment can be empty: 2048 scan bytes make three fragments, the third with none.
    if (n)
        std::memcpy(out + kFragHeaderLen, data, n);
    if (sideLen)
        std::memcpy(out + kFragHeaderLen + n, side, sideLen);
    return total;
}

size_t BuildProbe(uint8_t* out) {
    PutHeader(out, kAppMagic, kTypeProbe, 4);
    return 4;
}

// There is no capacity argument: out must hold 12 + n bytes, and n must not exceed 65523 or the
// 16-bit total wraps.
size_t BuildCustomCommand(uint8_t* out, const uint8_t* payload, uint16_t n) {
    const uint16_t total = uint16_t(kCtlHeaderLen + n);
    PutHeader(out, kAppMagic, kTypeCtlMsg, total);
    PutU32(out + 4, 0);
    PutU16(out + 8, n);
    PutU16(out + 10, 0);
    if (n)
        std::memcpy(out + kCtlHeaderLen, payload, n);
    return total;
}

size_t BuildCtlMsgAck(uint8_t* out, uint32_t seq) {
    PutHeader(out, kAppMagic, kTypeCtlMsgAck, 8);
    PutU32(out + 4, seq);
    return 8;
}

size_t BuildQueryInfo(uint8_t* out, uint32_t value) {
    PutHeader(out, kAppMagic, kTypeQueryInfo, 8);
    PutU32(out + 4, value);
    return 8;
}

void BuildSettingsPayload(uint8_t* out, const uint8_t* name, uint16_t nameLen, uint16_t channel,
                          const uint8_t* pass, uint16_t passLen) {
    // Clears the unused tail of the 32-byte name and 64-byte pass fields.
    std::memset(out, 0, kSettingsLen);
    std::memcpy(out, SETTINGS_TOKEN, sizeof SETTINGS_TOKEN);
    PutU16(out + 16, nameLen);
    std::memcpy(out + 18, name, nameLen > 32 ? 32 : nameLen);
    PutU16(out + 50, channel);
    PutU16(out + 52, passLen);
    std::memcpy(out + 54, pass, passLen > 64 ? 64 : passLen);
}

// Zeroing covers the header bytes Finish never writes (9-11 and 29-31). Records start at offset
// 32, leaving the header's place free.
AckBuilder::AckBuilder() {
    std::memset(buf_, 0, sizeof buf_);
}

void AckBuilder::AddReady(uint64_t frameId) {
    if (count_ >= kAckMaxRecords || len_ + kAckRecordLen > sizeof buf_)
        return;
    uint8_t* r = buf_ + len_;
    PutU64(r, frameId);
    PutU32(r + 8, kRecReady);
    PutU32(r + 12, uint32_t(kAckRecordLen));
    len_ += kAckRecordLen;
    kinds_[count_++] = kRecReady;
}

void AckBuilder::AddBitmap(uint64_t frameId, uint32_t kind, const uint32_t* bitmap,
                           uint32_t fragCount) {
    if (count_ >= kAckMaxRecords)
        return;
    // Rounds up: 33 fragments need 2 words, giving a 24-byte record. The cap of 32 words covers
    // 1024 fragments, and bitmap must hold as many words as are copied.
    uint32_t words = (fragCount + 31) / 32;
    if (words > 32)
        words = 32;
    // A full bitmap record takes 144 bytes, so four of them and one ready record end exactly at
    // 624.
    const uint32_t recLen = uint32_t(kAckRecordLen + 4 * words);
    // The session adds at most one bitmap a slot, which fits; a builder used
    // otherwise drops what has no room rather than writing past its buffer.
    if (len_ + recLen > sizeof buf_)
        return;
    uint8_t* r = buf_ + len_;
    PutU64(r, frameId);
    PutU32(r + 8, kind);
    PutU32(r + 12, recLen);
    for (uint32_t w = 0; w < words; ++w)
        PutU32(r + kAckRecordLen + 4 * w, bitmap[w]);
    len_ += recLen;
    kinds_[count_++] = kind;
}

// Call after the last record, since length and count are stamped here. The count comes from the
// builder; h.recordCount is ignored.
size_t AckBuilder::Finish(const AckHeader& h) {
    PutHeader(buf_, kAppMagic, kTypeAck, uint16_t(len_));
    buf_[4] = 0x02;
    buf_[5] = 0x02;
    buf_[6] = 0x00;
    buf_[7] = 0x01;
    buf_[8] = count_;
    PutU32(buf_ + 12, h.cmdSeq);
    std::memcpy(buf_ + 16, h.cmdPayload, 8);
    buf_[24] = h.qMin;
    buf_[25] = h.qMax;
    buf_[26] = h.rangeLow;
    buf_[27] = h.rangeHigh;
    buf_[28] = h.cameraIndex;
    return len_;
}

// The records array needs room for kAckMaxRecords entries. If a later record is malformed the
// result is false, yet recordCount still tells how many before it were read whole.
bool ParseAck(const uint8_t* msg, size_t len, AckHeader& h, AckRecord* records,
              size_t& recordCount) {
    recordCount = 0;
    if (!HasValidHeader(msg, long(len), kAppMagic) || msg[1] != kTypeAck || len < kAckHeaderLen)
        return false;
    h.recordCount = msg[8];
    h.cmdSeq = GetU32(msg + 12);
    std::memcpy(h.cmdPayload, msg + 16, 8);
    h.qMin = msg[24];
    h.qMax = msg[25];
    h.rangeLow = msg[26];
    h.rangeHigh = msg[27];
    h.cameraIndex = msg[28];
    size_t pos = kAckHeaderLen;
    for (size_t i = 0; i < h.recordCount && i < kAckMaxRecords; ++i) {
        if (pos + kAckRecordLen > len)
            return false;
        AckRecord& r = records[i];
        r.frameId = GetU64(msg + pos);
        r.kind = GetU32(msg + pos + 8);
        r.length = GetU32(msg + pos + 12);
        // The lower bound comes first because the subtraction is unsigned and would wrap. The
        // upper bound keeps the words inside r.words: length 24 gives 2 words, 144 gives the full
        // 32.
        if (r.length < kAckRecordLen || (r.length - kAckRecordLen) % 4 != 0 ||
            r.length > kAckRecordLen + 4 * 32 || pos + r.length > len)
            return false;
        r.wordCount = (r.length - uint32_t(kAckRecordLen)) / 4;
        for (uint32_t w = 0; w < r.wordCount; ++w)
            r.words[w] = GetU32(msg + pos + kAckRecordLen + 4 * w);
        pos += r.length;
        recordCount = i + 1;
    }
    return true;
}

size_t BuildCameraCtlMsg(uint8_t* out, size_t cap, uint32_t seq, const uint8_t* payload,
                         uint16_t n) {
    const size_t total = kCtlHeaderLen + n;
    if (total > cap)
        return 0;
    PutHeader(out, kCameraMagic, kTypeCtlMsg, uint16_t(total));
    PutU32(out + 4, seq);
    PutU16(out + 8, n);
    PutU16(out + 10, 0);
    if (n)
        std::memcpy(out + kCtlHeaderLen, payload, n);
    return total;
}

// Shares its type value with the app's acknowledgement; the magic tells them apart, so ParseAck
// refuses this one.
size_t BuildCameraCommandAck(uint8_t* out, uint32_t seq) {
    PutHeader(out, kCameraMagic, kTypeAck, 8);
    PutU32(out + 4, seq);
    return 8;
}

size_t BuildQueryInfoResp(uint8_t* out, size_t cap, const uint8_t* body, size_t n) {
    const size_t total = kHeaderLen + n;
    if (total > cap || total > 0xFFFF)
        return 0;
    PutHeader(out, kCameraMagic, kTypeQueryInfoResp, uint16_t(total));
    if (n)
        std::memcpy(out + kHeaderLen, body, n);
    return total;
}

} // namespace streamkit
