#pragma once
// Files named from the local time (snapshots, report pages) must never
// replace an earlier one taken within the same second: the first file gets
// "<stem><ext>", the next ones "<stem>-2<ext>", "<stem>-3<ext>", ...

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The name of the n-th file of a stem: n = 1 gives "<stem><ext>", n >= 2
// gives "<stem>-<n><ext>". `extension` includes its dot (".jpg").
std::string NumberedFileName(std::string_view stem, int n, std::string_view extension);

// Folders that several stations share (a network share) get files of every
// station: with a station tag set, every name these functions make carries
// it ("<stem>_<tag><ext>", "<stem>_<tag>-2<ext>"), so two stations never
// race for one name. Empty (the default): names as they always were.
void SetStationTag(std::string tag);
const std::string& StationTag();

// Creates a new file holding `bytes` in `folder` under the first free
// numbered name of `stem`; an existing file is never replaced, even when
// another process creates one meanwhile. The full path of the new file, or
// nullopt when the folder cannot be written.
[[nodiscard]] std::optional<std::string> CreateUniqueFile(const std::string& folder,
                                                          std::string_view stem,
                                                          std::string_view extension,
                                                          std::string_view bytes);

// As above for files written by a library: `fill` writes the complete file
// at the temporary path it is given and returns true on success.
[[nodiscard]] std::optional<std::string>
CreateUniqueFileWith(const std::string& folder, std::string_view stem, std::string_view extension,
                     const std::function<bool(const std::string&)>& fill);

} // namespace platform
