#pragma once
// The address of a shared database server as Setup.ini names it: a libpq
// connection string ("host=clinic-server dbname=mirendo user=mirendo") or
// URI ("postgresql://mirendo@clinic-server/mirendo"). A password never
// belongs there (libpq reads it from the password file or a service
// file), and never reaches the log: every text that shows an address to
// anyone goes through ScrubbedServerAddress first.

#include <string>
#include <string_view>

namespace records {

// Whether libpq understands the text as a connection string or URI.
bool IsServerAddress(std::string_view address);

// Whether the text carries a password (keyword, URI user info or URI
// parameter).
bool HasPassword(std::string_view address);

// The address without its password, for the log, a tip or a window:
// "password=..." (quoted or not, in a keyword string or as a URI
// parameter) becomes "password=***", a URI's "user:secret@" "user:***@".
std::string ScrubbedServerAddress(std::string_view address);

// The same for every such part of a longer text (an error message that
// quotes an address).
std::string ScrubbedText(std::string_view text);

} // namespace records
