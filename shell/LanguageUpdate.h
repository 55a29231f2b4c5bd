#pragma once
// Bringing an installed language file up to date with the file the program
// ships for its language: the keys it lacks are added after its last entry
// of section "Setting", and every line already there (an operator's edits,
// comments and own keys) stays as it is.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The installed text with every key of the shipped text's section
// "Setting" that it lacks, with the shipped value, in the shipped order;
// nullopt when it lacks none.
std::optional<std::string> WithMissingLanguageKeys(std::string_view installed,
                                                   std::string_view shipped);

} // namespace shell
