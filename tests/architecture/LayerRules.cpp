#include "tests/architecture/LayerRules.h"

#include <algorithm>
#include <initializer_list>
#include <regex>
#include <sstream>

namespace architecture {

namespace {

// From the bottom. A folder may include its own headers and those of
// folders of a lower rank; folders of one rank do not include each other.
struct Layer {
    const char* folder;
    int rank;
    bool leaf; // nothing of the program includes it
};

constexpr Layer kLayers[] = {
    {"streamkit", 0, false}, {"platform", 0, false}, {"resources", 0, false},
    {"relaykit", 1, false},  {"sim", 1, true},       {"optics", 1, false},
    {"shell", 2, false},     {"skin", 2, false},     {"exports", 2, false},
    {"records", 3, false},
    {"capture", 3, false},   {"analysis", 3, false}, {"session", 3, false},
    {"report", 4, false},    {"exam", 5, false},     {"tools", 5, false},
    {"detect", 5, false},    {"settings", 5, false}, {"history", 5, false},
    {"app", 6, false},
};

// Arrows the ranks alone do not give: the camera simulator plays the HTTP
// camera from the program's own protocol description (a header only); the
// shell's boxes are drawn with the painted controls, and the shell gives
// those controls the language's fonts (skin/ never includes the shell);
// the examination session holds the customer as the record store has it
// (records/ never includes the session).
struct Arrow {
    const char* from;
    const char* to;
};
constexpr Arrow kExtraArrows[] = {{"sim", "capture"}, {"shell", "skin"}, {"session", "records"}};

// Folders that use less than their rank allows: the camera sources run on
// camera threads and know nothing of windows or the application context;
// the optics and the picture analysis are plain computations; the
// examination session knows no window and no application context; the
// exports are writers over plain visit data.
struct Narrowed {
    const char* folder;
    std::initializer_list<const char*> only;
};
const Narrowed kNarrowed[] = {{"capture", {"platform", "relaykit"}},
                              {"optics", {"platform"}},
                              {"analysis", {"platform", "optics"}},
                              {"session", {"platform", "optics", "records"}},
                              {"exports", {"platform", "optics"}}};

// Outside the table: they may include anything.
constexpr const char* kFreeFolders[] = {"tests", "bench", "fuzz", "scripts"};

const Layer* FindLayer(std::string_view folder) {
    for (const Layer& layer : kLayers)
        if (folder == layer.folder)
            return &layer;
    return nullptr;
}

bool IsFree(std::string_view folder) {
    return std::any_of(std::begin(kFreeFolders), std::end(kFreeFolders),
                       [&](const char* f) { return folder == f; });
}

} // namespace

std::string TopFolder(std::string_view relativePath) {
    const size_t slash = relativePath.find('/');
    return std::string(slash == std::string_view::npos ? std::string_view()
                                                       : relativePath.substr(0, slash));
}

bool IsFreeFolder(std::string_view folder) {
    return IsFree(folder);
}

bool IsKnownFolder(std::string_view folder) {
    return FindLayer(folder) != nullptr || IsFree(folder);
}

bool MayInclude(std::string_view from, std::string_view to) {
    if (IsFree(from))
        return true;
    const Layer* source = FindLayer(from);
    const Layer* target = FindLayer(to);
    if (!source || !target)
        return false;
    if (from == to)
        return true;
    for (const Arrow& arrow : kExtraArrows)
        if (from == arrow.from && to == arrow.to)
            return true;
    for (const Narrowed& narrowed : kNarrowed)
        if (from == narrowed.folder)
            return std::any_of(narrowed.only.begin(), narrowed.only.end(),
                               [&](const char* f) { return to == f; });
    return !target->leaf && target->rank < source->rank;
}

std::string AllowedFor(std::string_view from) {
    std::string out;
    for (const Layer& layer : kLayers) {
        if (layer.folder == from || !MayInclude(from, layer.folder))
            continue;
        out += out.empty() ? "" : ", ";
        out += layer.folder;
    }
    return out.empty() ? "nothing but its own folder" : out;
}

std::vector<Violation> CheckIncludes(const std::string& relativePath, std::string_view content) {
    std::vector<Violation> found;
    const std::string from = TopFolder(relativePath);
    if (IsFree(from))
        return found;
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
    std::istringstream lines{std::string(content)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::smatch m;
        const bool isQuoted = std::regex_search(line, m, quoted);
        if (!isQuoted && !std::regex_search(line, m, angled))
            continue;
        const std::string include = m[1];
        const std::string to = TopFolder(include);
        // A system header (<vector>, <QLabel>, <opencv2/core.hpp>) is no
        // folder of ours.
        if (!isQuoted && !FindLayer(to))
            continue;
        std::string reason;
        if (to.empty())
            reason = "names no folder: write \"folder/File.h\"";
        else if (!IsKnownFolder(to))
            reason = "names the folder " + to + ", which the layer table does not know";
        else if (!MayInclude(from, to))
            reason = from + " may include " + AllowedFor(from) + "; " + to + " is not below it";
        if (!reason.empty())
            found.push_back({relativePath, number, include, reason});
    }
    return found;
}

} // namespace architecture
