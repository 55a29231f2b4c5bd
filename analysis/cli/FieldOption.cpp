#include "analysis/cli/FieldOption.h"

#include "optics/Magnification.h"

namespace analysis::cli {

std::optional<Field> FieldOption(const CommandLine& line, std::string& error) {
    const bool byWidth = line.options.count("--field-mm") > 0;
    const bool byMagnification = line.options.count("--magnification") > 0;
    if (byWidth == byMagnification) {
        error = "give either --field-mm F or --magnification 50X|200X";
        return std::nullopt;
    }
    if (byWidth) {
        const std::optional<double> mm = NumberOption(line, "--field-mm", error);
        if (!mm)
            return std::nullopt;
        if (!(*mm > 0) || *mm > 1000) {
            error = "--field-mm takes the picture's width in millimetres, more than 0";
            return std::nullopt;
        }
        return Field{*mm, 0.0};
    }
    const std::string& text = line.options.at("--magnification");
    for (const optics::Magnification m : optics::kMagnifications)
        if (text == optics::MagnificationText(m))
            return Field{optics::NominalFieldWidthMm(m), 0.0};
    error = "--magnification takes 50X or 200X, not \"" + text + "\"";
    return std::nullopt;
}

} // namespace analysis::cli
