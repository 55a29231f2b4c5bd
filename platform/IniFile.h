#pragma once
// An INI text document that keeps every line it was read from, so that a
// write changes only the one line it is about. Section and key names match
// without regard to ASCII case; the first of duplicate sections or keys is
// the one that counts. CR LF and LF line ends read alike; a write keeps the
// line ends (and a leading UTF-8 byte-order mark) the file already had.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);

    // The value of `key` in `section`, trimmed of surrounding blanks and of
    // one pair of matching quotes; nullopt when the section or key is absent.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Sets the key, creating the section (at the end) and the key (after the
    // last entry of the section) when missing.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

    std::string Serialize() const;

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string text; // the line as read, without its line end
        Kind kind = Kind::Other;
        std::string name;  // section or key name
        std::string value; // entry value, already unquoted
    };

    // Index of the first section line named `section`, or npos.
    size_t FindSection(std::string_view section) const;
    // One past the last line that belongs to the section starting at `start`.
    size_t SectionEnd(size_t start) const;
    size_t FindKey(size_t sectionStart, std::string_view key) const;

    std::vector<Line> lines_;
    std::string lineEnd_ = "\n";
    bool byteOrderMark_ = false;
};

} // namespace platform
