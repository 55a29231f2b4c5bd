#include "report/BmpPage.h"

#include "platform/AtomicFile.h"
#include "platform/UniqueFileName.h"

#include <cstdint>

namespace report {

namespace {

constexpr int kInfoHeaderBytes = 40;
constexpr int kBitsPerPixel = 32;

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

} // namespace

std::string EncodeBmpPage(const QImage& page) {
    if (page.isNull() || page.width() <= 0 || page.height() <= 0)
        return {};
    const QImage pixels =
        (page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32)
            ? page
            : page.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<uint32_t>(pixels.width());
    const auto height = static_cast<uint32_t>(pixels.height());
    // 32-bit rows need no padding to the 4-byte row boundary.
    const uint32_t rowBytes = width * 4;
    const uint32_t fileSize = kBmpHeaderBytes + rowBytes * height;

    std::string out;
    out.reserve(fileSize);
    out += "BM";
    PutU32(out, fileSize);
    PutU32(out, 0);
    PutU32(out, kBmpHeaderBytes);
    PutU32(out, kInfoHeaderBytes);
    PutU32(out, width);
    PutU32(out, height); // positive: bottom-up rows
    PutU16(out, 1);      // planes
    PutU16(out, kBitsPerPixel);
    out.append(24, '\0');

    for (int y = pixels.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (uint32_t x = 0; x < width; ++x) {
            const QRgb c = line[x];
            out.push_back(static_cast<char>(qBlue(c)));
            out.push_back(static_cast<char>(qGreen(c)));
            out.push_back(static_cast<char>(qRed(c)));
            out.push_back(static_cast<char>(0xFF));
        }
    }
    return out;
}

bool WriteBmpPage(const QImage& page, const std::string& path) {
    const std::string bytes = EncodeBmpPage(page);
    return !bytes.empty() && platform::WriteFileAtomically(path, bytes);
}

std::optional<std::string> WriteNewBmpPage(const QImage& page, const std::string& folder,
                                           std::string_view stem) {
    const std::string bytes = EncodeBmpPage(page);
    if (bytes.empty())
        return std::nullopt;
    return platform::CreateUniqueFile(folder, stem, ".bmp", bytes);
}

} // namespace report
