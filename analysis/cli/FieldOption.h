#pragma once
// The width of scalp a picture shows, as the picture analyses' subcommands
// take it: "--field-mm F" (the whole picture's width in millimetres) or
// "--magnification 50X|200X" (that magnification's scale), one of the two.

#include "analysis/cli/CommandLine.h"

#include <optional>
#include <string>

namespace analysis::cli {

struct Field {
    double mm = 0;
    double mmU = 0; // standard uncertainty; 0 where none is known
};

// nullopt with `error` set when neither or both are given, or a value is wrong.
std::optional<Field> FieldOption(const CommandLine& line, std::string& error);

} // namespace analysis::cli
