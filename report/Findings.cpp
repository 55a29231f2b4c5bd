#include "report/Findings.h"

#include "platform/Utf8.h"

namespace report {

std::string FindingText(std::string_view text) {
    return platform::CutToBuffer(text, kFindingTextWidth);
}

void StoreFindingText(std::string& item, std::string_view text) {
    item = FindingText(text);
}

void StoreFindingText(std::string& item, std::string& wholeItem, std::string_view text) {
    StoreFindingText(item, text);
    wholeItem = std::string(text);
}

void StoreFindingResult(std::string& textItem, std::string& pictureItem, std::string_view text,
                        const std::optional<std::string>& writtenPicture) {
    StoreFindingText(textItem, text);
    pictureItem = writtenPicture.value_or(std::string());
}

void StoreFindingResult(std::string& textItem, std::string& wholeItem, std::string& pictureItem,
                        std::string_view text, const std::optional<std::string>& writtenPicture) {
    StoreFindingResult(textItem, pictureItem, text, writtenPicture);
    wholeItem = std::string(text);
}

void StoreFindingPicture(std::string& item, const std::optional<std::string>& writtenPicture) {
    if (writtenPicture)
        item = *writtenPicture;
}

} // namespace report
