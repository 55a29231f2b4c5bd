#pragma once
// The hair-loss presets file "PreSetting/Alopecia.dll" of the program
// folder, which also keeps the organization name of every report page.

#include <string>

namespace report {

// Creates "PreSetting" when missing and writes the presets file from its
// template when missing (never over an existing file); returns the file's
// path. When neither can be written the path is still returned: reading it
// then gives the defaults, and the failure is in the log.
std::string PreparePresetsFile();

} // namespace report
