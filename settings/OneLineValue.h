#pragma once
// A value of the presets file is one line of text: a line break inside it
// would end the value there and turn the rest into lines of their own,
// which could even read as other keys. Texts typed into multi-line fields
// go in with each line break made one space.

#include <string>
#include <string_view>

namespace settings {

// `text` with every line break (CR LF, CR or LF) replaced by one space and
// leading and trailing blanks removed.
std::string OneLineValue(std::string_view text);

} // namespace settings
