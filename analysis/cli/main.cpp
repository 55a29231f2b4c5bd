// mirendo-analyze: the picture analyses of the program for scripts, batch
// work and tests. One subcommand per call, one JSON object per answer.

#include "analysis/cli/Commands.h"

#include <cstring>
#include <iostream>

namespace {

constexpr const char* kHelp =
    "Usage: mirendo-analyze COMMAND PICTURE... [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  calibrate PICTURE --division-mm D\n"
    "  diameter PICTURE (--field-mm F | --magnification 50X|200X [--camera ID]\n"
    "                   [--data-dir DIR]) --across X1,Y1,X2,Y2\n"
    "  count PICTURE (--field-mm F | --magnification 50X|200X) [--vellus-limit-mm D]\n"
    "      the hairs and their roots: {\"roots\", \"terminal\", \"vellus\", \"shafts\",\n"
    "      \"area_mm2\", \"density_per_cm2\", \"density_per_cm2_u\", \"mean_diameter_mm\",\n"
    "      \"marks\": [{\"x\", \"y\", \"kind\": \"terminal\" | \"vellus\"}]}\n"
    "  register PICTURE_A PICTURE_B\n"
    "      the similarity from A's pixel coordinates to B's: {\"matrix\": [[a, b, tx],\n"
    "      [c, d, ty]], \"rotation_deg\", \"scale\", \"residual_px\"}\n"
    "\n"
    "Each command prints one JSON object on standard output and exits 0; a\n"
    "picture that cannot be read or analysed exits 1 with the reason on\n"
    "standard error; wrong usage exits 2. Picture coordinates are picture\n"
    "pixels, origin top left. Keys ending in _u are standard uncertainties.\n"
    "With --magnification, diameter takes the calibration stored in the data\n"
    "folder (--data-dir, else the program's) for the camera ID, else the one made\n"
    "last at that magnification, else the nominal scale. See mirendo-analyze(1).\n";

} // namespace

int main(int argc, char** argv) {
    using namespace analysis::cli;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kHelp;
            return kExitDone;
        }
    const auto line = ParseCommandLine(argc, argv);
    if (!line)
        return Usage("an option has no value (see --help)");
    struct Command {
        const char* name;
        int (*run)(const CommandLine&);
    };
    constexpr Command kCommands[] = {{"calibrate", RunCalibrate},
                                     {"diameter", RunDiameter},
                                     {"count", RunCount},
                                     {"register", RunRegister}};
    for (const Command& command : kCommands)
        if (line->command == command.name)
            return command.run(*line);
    return Usage(line->command.empty() ? "no command given (see --help)"
                                       : "unknown command \"" + line->command + "\" (see --help)");
}
