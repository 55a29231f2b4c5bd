#include "detect/rtf/ImageHeader.h"

namespace detect {

namespace {

uint32_t BigEndian16(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned char>(b[at + 1]);
}

uint32_t BigEndian32(std::string_view b, size_t at) {
    return (BigEndian16(b, at) << 16) | BigEndian16(b, at + 2);
}

ImageHeader ReadPng(std::string_view b) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR")
        return {};
    uint32_t width = BigEndian32(b, 16);
    uint32_t height = BigEndian32(b, 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return {};
    return {ImageKind::Png, width, height};
}

bool IsStartOfFrame(unsigned char marker) {
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageHeader ReadJpeg(std::string_view b) {
    size_t at = 2; // after SOI
    while (at < b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF)
            return {};
        while (at < b.size() && static_cast<unsigned char>(b[at]) == 0xFF)
            ++at; // fill bytes
        if (at >= b.size())
            return {};
        unsigned char marker = static_cast<unsigned char>(b[at++]);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a length
        if (marker == 0xD9 || marker == 0xDA || at + 2 > b.size())
            return {}; // image data or end before any frame header
        uint32_t length = BigEndian16(b, at);
        if (length < 2)
            return {};
        if (IsStartOfFrame(marker)) {
            // length, precision, height, width
            if (length < 7 || at + 7 > b.size())
                return {};
            uint32_t height = BigEndian16(b, at + 3);
            uint32_t width = BigEndian16(b, at + 5);
            if (width == 0 || height == 0)
                return {};
            return {ImageKind::Jpeg, width, height};
        }
        at += length;
    }
    return {};
}

} // namespace

ImageHeader ReadImageHeader(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return ReadPng(bytes);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return ReadJpeg(bytes);
    return {};
}

} // namespace detect
