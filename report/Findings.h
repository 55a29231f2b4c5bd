#pragma once
// Writing the examination results the overall report sums up. The result
// texts are fixed-width items of 32 bytes: a longer text keeps its first 31
// bytes, never half a UTF-8 character. Picture paths are never cut (a cut
// path would name another file), and one is stored only when its file was
// written. The functions take the record's items by reference, so they work
// on the program-wide record wherever it lives.

#include <optional>
#include <string>
#include <string_view>

namespace report {

inline constexpr size_t kFindingTextWidth = 32;

// `text` as a result item holds it: at most kFindingTextWidth - 1 bytes.
std::string FindingText(std::string_view text);

// Replaces a result text item (hair-loss type, density, diameter, length,
// symptom of a category) with `text`, cut as FindingText says.
void StoreFindingText(std::string& item, std::string_view text);

// Replaces a picture path item with the path of a picture file that was
// written; when none was written (nullopt) the item is left as it was.
void StoreFindingPicture(std::string& item, const std::optional<std::string>& writtenPicture);

} // namespace report
