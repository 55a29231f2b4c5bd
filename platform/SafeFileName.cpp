#include "platform/SafeFileName.h"

#include "platform/Utf8.h"

namespace platform {

namespace {
constexpr size_t kMaxStemBytes = 180; // leaves room for "_<number>.<ext>"
}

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
    return SafeFileNameComponent(name) + "_" + SafeFileNameComponent(number);
}

} // namespace platform
