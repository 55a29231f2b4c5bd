#pragma once
// Writing the examination results the overall report sums up. The result
// texts are fixed-width items of 32 bytes: a longer text keeps its first 31
// bytes, never half a UTF-8 character. Picture paths are never cut (a cut
// path would name another file). The functions take the findings' items by
// reference (inside session::ExamSession::ChangeFindings).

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
// The same, and `text` whole in the result's whole item
// (session::ExamFindings keeps both).
void StoreFindingText(std::string& item, std::string& wholeItem, std::string_view text);

// Replaces a picture path item with the path of a picture file that was
// written; when none was written (nullopt) the item is left as it was.
void StoreFindingPicture(std::string& item, const std::optional<std::string>& writtenPicture);

// Stores a result's text and its picture together: the text (cut as
// FindingText says) with the picture file the same save wrote, or with
// none when that save wrote none (no picture, or a failed write). A result
// text never stands beside the picture of an earlier result.
void StoreFindingResult(std::string& textItem, std::string& pictureItem, std::string_view text,
                        const std::optional<std::string>& writtenPicture);
// The same, and `text` whole in the result's whole item.
void StoreFindingResult(std::string& textItem, std::string& wholeItem, std::string& pictureItem,
                        std::string_view text, const std::optional<std::string>& writtenPicture);

} // namespace report
