#include "shell/LocaleLanguage.h"

#include <cctype>
#include <cstdlib>

namespace shell {

namespace {

constexpr int kSimplifiedChinese = 0;
constexpr int kTraditionalChinese = 1;
constexpr int kEnglish = 2;
constexpr int kKorean = 3;

// The territories that write Chinese in its traditional characters.
constexpr std::string_view kTraditionalTerritories[] = {"TW", "HK", "MO"};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

int LanguageIndexForLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const size_t underscore = name.find('_');
    const std::string language = Upper(name.substr(0, underscore));
    const std::string territory =
        underscore == std::string_view::npos ? std::string() : Upper(name.substr(underscore + 1));
    if (language == "KO")
        return kKorean;
    if (language != "ZH")
        return kEnglish;
    for (std::string_view traditional : kTraditionalTerritories)
        if (territory == traditional)
            return kTraditionalChinese;
    // zh_CN, zh_SG, a bare zh, and the other territories that write the
    // simplified characters (zh_MY).
    return kSimplifiedChinese;
}

std::string MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace shell
