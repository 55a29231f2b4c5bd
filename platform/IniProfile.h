#pragma once
// Reading and writing keys of INI files by path, with the semantics of the
// classic profile functions: missing file, section or key gives the default;
// a write creates the file, section and key as needed and keeps every other
// line. Reads share one parsed copy per file, re-read only when the file's
// identity, size or modification time changed, so a file edited by hand is
// seen at the next read. Safe to call from any thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class IniDocument;

// The value cut to bufferSize - 1 bytes (never inside a UTF-8 character),
// or `defaultValue` (cut the same way) when absent.
std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue, size_t bufferSize);

// The leading decimal integer of the value (optional sign; 0 when the value
// has no digits), or `defaultValue` when the key is absent.
int ReadIniInt(const std::string& path, std::string_view section, std::string_view key,
               int defaultValue);

// Sets the key (nullopt removes it). The file is replaced atomically.
// False when the file could not be written.
bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value);

// Removes a whole section. False when the file could not be written.
bool RemoveIniSection(const std::string& path, std::string_view section);

// Applies `edit` to the file as it stands and replaces the file with the
// result in one atomic write, so several keys change together or not at
// all. A missing file starts empty; a file that exists but cannot be read
// is left alone (false), never replaced by the edit alone. The same holds
// for WriteIniString and RemoveIniSection.
bool EditIniFile(const std::string& path, const std::function<void(IniDocument&)>& edit);

// The parsed file, from the shared cache; an empty document when the file
// cannot be read. `exists` tells which.
IniDocument LoadIniDocument(const std::string& path, bool* exists = nullptr);

} // namespace platform
