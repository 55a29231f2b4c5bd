#pragma once
// Turning names typed by an operator (customer and product names) into file
// and folder names that stay inside the folder they are meant for.

#include <string>
#include <string_view>

namespace platform {

// Replaces every character that cannot stand in one file-name component
// ('/', '\\', NUL, control characters) by '_'; "." and ".." (and an empty
// name) become underscores as well. The result is cut to a length that
// leaves room for a suffix within the file system's 255-byte limit.
std::string SafeFileNameComponent(std::string_view name);

// The file or folder stem of a record: its safe name, "_", its number, so
// two records with the same name never share a file. The whole stem is at
// most 240 bytes (one name component with room for an extension): a long
// name is cut first, a number beyond 120 bytes too, each on a character
// boundary.
std::string RecordFileStem(std::string_view name, std::string_view number);

} // namespace platform
