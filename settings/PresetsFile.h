#pragma once
// Where the settings pages write the presets file "PreSetting/Alopecia.dll"
// (opening it, they prepare it as every window does:
// report::PreparePresetsFile).

#include <string>

namespace settings {

// Creates "PreSetting" when missing; the presets file's path.
std::string PresetsFileForWriting();

} // namespace settings
