#include "tests/architecture/LibraryRules.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace architecture {

namespace {

// One row per library of the program (tests, benchmarks and fuzz targets
// aside): whether it has widgets. A library without them is what the
// layers below the windows, and the cores of the window folders, are made
// of; none of its files may include a header of a library with widgets.
struct LibraryRow {
    const char* name;
    bool widgets;
};
constexpr LibraryRow kLibraries[] = {
    {"streamkit_wire", false},
    {"streamkit", false},
    {"mirendo_platform", false},
    {"mirendo_platform_sqlite", false},
    {"mirendo_platform_pictures", false},
    {"mirendo_resources", false},
    {"relaykit", false},
    {"mirendo_optics", false},
    {"mirendo_wifisim", false},
    {"mirendo_httpsim_pictures", false},
    {"mirendo_shell_core", false},
    {"mirendo_shell", true},
    {"mirendo_skin", true},
    {"mirendo_exports", false},
    {"mirendo_exports_dicom", false},
    {"mirendo_exports_pdf", false},
    {"mirendo_records_store", false},
    {"mirendo_records_session", false},
    {"mirendo_records", true},
    {"mirendo_capture_protocol", false},
    {"mirendo_picture", false},
    {"mirendo_usb", false},
    {"mirendo_capture", false},
    {"mirendo_recording", false},
    {"mirendo_analysis", false},
    {"mirendo_session", false},
    {"mirendo_session_pictures", false},
    {"mirendo_report_core", false},
    {"mirendo_report", true},
    {"mirendo_report_visits", false},
    {"mirendo_exam", true},
    {"mirendo_tools_core", false},
    {"mirendo_tools", true},
    {"mirendo_rtf", false},
    {"mirendo_rtf_view", true},
    {"mirendo_detect", true},
    {"mirendo_settings_core", false},
    {"mirendo_settings", true},
    {"mirendo_history_core", false},
    {"mirendo_history", true},
    {"mirendo_app", true},
};

const LibraryRow* FindLibrary(std::string_view name) {
    for (const LibraryRow& row : kLibraries)
        if (name == row.name)
            return &row;
    return nullptr;
}

// The add_library(...) calls of a CMakeLists.txt: name and the text of
// their arguments.
std::vector<std::pair<std::string, std::string>> AddLibraryCalls(std::string_view cmakeText) {
    static const std::regex call(R"re(add_library\(\s*([A-Za-z0-9_]+)([^)]*)\))re");
    static const std::regex comment(R"re(#[^\n]*)re");
    std::vector<std::pair<std::string, std::string>> calls;
    const std::string text = std::regex_replace(std::string(cmakeText), comment, "");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it)
        calls.emplace_back((*it)[1], (*it)[2]);
    return calls;
}

std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? path
               : path.substr(0, dot);
}

} // namespace

std::vector<std::string> LibrariesOf(std::string_view cmakeText) {
    std::vector<std::string> names;
    for (const auto& [name, arguments] : AddLibraryCalls(cmakeText))
        names.push_back(name);
    return names;
}

void AddLibrarySources(std::string_view cmakeText, const std::string& folder,
                       LibraryOwners& owners) {
    static const std::regex source(R"re(([A-Za-z0-9_/.+-]+)\.(cpp|cc|c)\b)re");
    for (const auto& [name, arguments] : AddLibraryCalls(cmakeText)) {
        for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), source);
             it != std::sregex_iterator(); ++it) {
            const std::string file = folder + "/" + (*it)[0].str();
            owners[file] = name;
            owners[WithoutExtension(file) + ".h"] = name;
        }
    }
}

bool IsKnownLibrary(std::string_view library) {
    return FindLibrary(library) != nullptr;
}

bool HasWidgets(std::string_view library) {
    const LibraryRow* row = FindLibrary(library);
    return row && row->widgets;
}

std::vector<Violation> CheckLibraryIncludes(const std::string& relativePath,
                                            std::string_view content, const LibraryOwners& owners) {
    std::vector<Violation> found;
    const auto owner = owners.find(relativePath);
    if (owner == owners.end() || !IsKnownLibrary(owner->second) || HasWidgets(owner->second))
        return found;
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::istringstream lines{std::string(content)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, quoted))
            continue;
        const auto target = owners.find(m[1]);
        if (target == owners.end() || target->second == owner->second ||
            !HasWidgets(target->second))
            continue;
        found.push_back({relativePath, number, m[1],
                         owner->second + " holds no widgets; " + m[1].str() + " belongs to " +
                             target->second + ", a library with windows"});
    }
    return found;
}

} // namespace architecture
