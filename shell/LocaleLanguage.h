#pragma once
// The language a fresh data folder starts in: the one the desktop's locale
// asks for, so that a newcomer is greeted in their own language before they
// have chosen one on the start page. Free of widgets.

#include <string>
#include <string_view>

namespace shell {

// The language index (0 Simplified Chinese, 1 Traditional Chinese, 2
// English, 3 Korean) a POSIX locale name such as "zh_TW.UTF-8" or
// "ko_KR.eucKR@euro" asks for: zh_TW, zh_HK and zh_MO give 1, every other
// Chinese locale (zh_CN, zh_SG, a bare "zh") 0, every Korean locale 3,
// everything else (also "C", "POSIX" and an empty name) English.
int LanguageIndexForLocale(std::string_view locale);

// The locale of the program's messages as the C library picks it: LC_ALL,
// else LC_MESSAGES, else LANG, the first that is set and not empty; empty
// when none is.
std::string MessagesLocale();

} // namespace shell
