#include "tools/Comparison.h"

#include "platform/Paths.h"

#include <algorithm>

namespace tools {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string_view StemPart(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace

const std::array<ComparisonSlot, kComparisonSlotCount>& ComparisonSlots() {
    static const std::array<ComparisonSlot, kComparisonSlotCount> kSlots{{
        {0, 1114, 1122, QRect(272, 176, 204, 127)},
        {1, 1113, 1121, QRect(23, 176, 204, 127)},
        {2, 1112, 1120, QRect(272, 29, 204, 127)},
        {3, 1111, 1119, QRect(23, 29, 204, 127)},
    }};
    return kSlots;
}

bool IsComparisonPicture(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot + 1);
    return EqualsNoCase(extension, "bmp") || EqualsNoCase(extension, "jpg");
}

bool ComparisonNameLess(std::string_view a, std::string_view b) {
    const std::string_view stemA = StemPart(a);
    const std::string_view stemB = StemPart(b);
    if (stemA != stemB)
        return stemA < stemB;
    return a < b;
}

std::vector<std::string> NewestComparisonPictures(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& path : platform::ListFiles(folder, "")) {
        std::string name = platform::FileNameOf(path);
        if (IsComparisonPicture(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ComparisonNameLess(a, b); });
    const size_t first =
        names.size() > kComparisonSlotCount ? names.size() - kComparisonSlotCount : 0;
    std::vector<std::string> newest;
    for (size_t i = first; i < names.size(); ++i)
        newest.push_back(platform::JoinPath(folder, names[i]));
    return newest;
}

int RefillComparisonSlots(ComparisonPaths& paths, const std::string& folder) {
    const std::vector<std::string> pictures = NewestComparisonPictures(folder);
    for (size_t i = 0; i < pictures.size(); ++i)
        paths[i] = pictures[i];
    return static_cast<int>(pictures.size());
}

int ComparisonSlotAt(QPoint windowPoint, const std::array<QRect, kComparisonSlotCount>& frames) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].contains(windowPoint))
            return static_cast<int>(i);
    return -1;
}

} // namespace tools
