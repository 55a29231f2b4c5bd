#include "shell/LanguageUpdate.h"

#include "platform/IniFile.h"

namespace shell {

namespace {

constexpr const char* kSection = "Setting";

// The value as a line holds it so that it reads back the same: in quotes
// when it has blanks at either end or quotes of its own around it.
std::string AsWritten(const std::string& value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool quoteAround = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                             value.back() == value.front();
    if (!value.empty() && (blank(value.front()) || blank(value.back()) || quoteAround))
        return "\"" + value + "\"";
    return value;
}

} // namespace

std::optional<std::string> WithMissingLanguageKeys(std::string_view installed,
                                                   std::string_view shipped) {
    const platform::IniDocument source = platform::IniDocument::Parse(shipped);
    platform::IniDocument target = platform::IniDocument::Parse(installed);
    bool added = false;
    for (const std::string& key : source.KeyNames(kSection)) {
        if (target.Get(kSection, key))
            continue;
        if (const auto value = source.Get(kSection, key)) {
            target.Set(kSection, key, AsWritten(*value));
            added = true;
        }
    }
    if (!added)
        return std::nullopt;
    return target.Serialize();
}

} // namespace shell
