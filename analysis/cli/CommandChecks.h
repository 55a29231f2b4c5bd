#pragma once
// Checks the subcommands share on their arguments: options they do not
// know, a picture given exactly once, the data folder.

#include "analysis/cli/CommandLine.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace analysis::cli {

// The first option of `line` not among `known`, if any.
std::optional<std::string> UnknownOption(const CommandLine& line,
                                         std::initializer_list<const char*> known);

// The data folder: --data-dir when given, else the program's own rule
// (its folder when writable, else $XDG_DATA_HOME/mirendo).
std::string DataFolder(const CommandLine& line);

} // namespace analysis::cli
