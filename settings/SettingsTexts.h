#pragma once
// Language keys the settings pages share.

namespace settings {

// A setting that could not be written to its file.
inline constexpr const char* kSaveFailedKey = "IDS_SETUP_SAVE_FAILED";

} // namespace settings
