#include "analysis/cli/CommandChecks.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstring>

namespace analysis::cli {

std::optional<std::string> UnknownOption(const CommandLine& line,
                                         std::initializer_list<const char*> known) {
    for (const auto& [name, value] : line.options)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return name == k; }))
            return name;
    return std::nullopt;
}

std::string DataFolder(const CommandLine& line) {
    const auto given = line.options.find("--data-dir");
    return platform::ResolveProgramFolder(
        given == line.options.end() ? std::nullopt : std::optional<std::string>(given->second));
}

} // namespace analysis::cli
