#include "platform/SafeFileName.h"

#include "platform/Utf8.h"

namespace platform {

namespace {
constexpr size_t kMaxStemBytes = 180; // leaves room for "_<number>.<ext>"
// A record's whole stem, name and number: one component of at most 255
// bytes with room for an extension (".bmp") and more.
constexpr size_t kMaxRecordStemBytes = 240;
// What the number keeps when the two are too long together; a record
// number is 16 or 17 digits, so only a hand-edited one is ever cut.
constexpr size_t kMaxRecordNumberBytes = 120;
} // namespace

std::string SafeFileNameComponent(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            out.push_back('_');
        else
            out.push_back(c);
    }
    out = std::string(Utf8Prefix(out, kMaxStemBytes));
    if (out.empty() || out == "." || out == "..")
        out.assign(out.empty() ? 1 : out.size(), '_');
    return out;
}

std::string RecordFileStem(std::string_view name, std::string_view number) {
    std::string safeNumber = SafeFileNameComponent(number);
    safeNumber.resize(Utf8Prefix(safeNumber, kMaxRecordNumberBytes).size());
    // The name gives way first: the number tells namesakes apart.
    std::string safeName = SafeFileNameComponent(name);
    safeName.resize(Utf8Prefix(safeName, kMaxRecordStemBytes - 1 - safeNumber.size()).size());
    return safeName + "_" + safeNumber;
}

} // namespace platform
