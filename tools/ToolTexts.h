#pragma once
// The tools compose their result and problem texts from language texts;
// the caller supplies the lookup (the current language's text of a key),
// so the computations stay free of the application object. Numbers are
// written as the windows show them, "%d" and "%.2f".

#include <functional>
#include <string>
#include <string_view>

namespace tools {

using TextLookup = std::function<std::string(std::string_view key)>;

// "%d".
std::string FormatInt(long long value);
// "%.2f".
std::string FormatFixed2(double value);

} // namespace tools
