#pragma once
// The presets file "PreSetting/Alopecia.dll" of the program folder, as the
// settings pages reach it.

#include <string>

namespace settings {

// Creates "PreSetting" when missing; the presets file's path.
std::string PresetsFileForWriting();

// As above, and writes the file from its template when it is missing.
std::string EnsurePresetsFile();

} // namespace settings
