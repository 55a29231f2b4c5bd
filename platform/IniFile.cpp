#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

constexpr size_t npos = std::string::npos;

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Unquote(std::string_view v) {
    v = Trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.byteOrderMark_ = true;
        text.remove_prefix(3);
    }
    if (text.find("\r\n") != npos)
        doc.lineEnd_ = "\r\n";

    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == npos ? npos : nl - pos);
        pos = nl == npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);

        Line line;
        line.text.assign(raw);
        std::string_view t = Trim(raw);
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            line.kind = Kind::Other;
        } else if (t.front() == '[') {
            size_t close = t.find(']');
            line.kind = Kind::Section;
            line.name.assign(Trim(t.substr(1, close == npos ? npos : close - 1)));
        } else if (size_t eq = t.find('='); eq != npos) {
            line.kind = Kind::Entry;
            line.name.assign(Trim(t.substr(0, eq)));
            line.value = Unquote(t.substr(eq + 1));
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

size_t IniDocument::FindSection(std::string_view section) const {
    std::string_view want = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && EqualNoCase(lines_[i].name, want))
            return i;
    return npos;
}

size_t IniDocument::SectionEnd(size_t start) const {
    size_t i = start + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

size_t IniDocument::FindKey(size_t sectionStart, std::string_view key) const {
    std::string_view want = Trim(key);
    size_t end = SectionEnd(sectionStart);
    for (size_t i = sectionStart + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Entry && EqualNoCase(lines_[i].name, want))
            return i;
    return npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    size_t s = FindSection(section);
    if (s == npos)
        return std::nullopt;
    size_t k = FindKey(s, key);
    if (k == npos)
        return std::nullopt;
    return lines_[k].value;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    Line entry;
    entry.kind = Kind::Entry;
    entry.name.assign(Trim(key));
    entry.value = Unquote(value);
    entry.text = entry.name + "=" + std::string(value);

    size_t s = FindSection(section);
    if (s == npos) {
        Line head;
        head.kind = Kind::Section;
        head.name.assign(Trim(section));
        head.text = "[" + head.name + "]";
        lines_.push_back(std::move(head));
        lines_.push_back(std::move(entry));
        return;
    }
    if (size_t k = FindKey(s, key); k != npos) {
        // Keep the key's own spelling and indentation.
        const std::string& old = lines_[k].text;
        size_t eq = old.find('=');
        entry.name = lines_[k].name;
        entry.text = old.substr(0, eq) + "=" + std::string(value);
        lines_[k] = std::move(entry);
        return;
    }
    // After the last entry of the section, so trailing blank lines and
    // comments that introduce the next section stay where they are.
    size_t insertAt = s + 1;
    size_t end = SectionEnd(s);
    for (size_t i = s + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Entry)
            insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<long>(insertAt), std::move(entry));
}

void IniDocument::RemoveKey(std::string_view section, std::string_view key) {
    size_t s = FindSection(section);
    if (s == npos)
        return;
    if (size_t k = FindKey(s, key); k != npos)
        lines_.erase(lines_.begin() + static_cast<long>(k));
}

void IniDocument::RemoveSection(std::string_view section) {
    size_t s = FindSection(section);
    if (s == npos)
        return;
    lines_.erase(lines_.begin() + static_cast<long>(s),
                 lines_.begin() + static_cast<long>(SectionEnd(s)));
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.kind == Kind::Section &&
            std::none_of(out.begin(), out.end(), [&](auto& n) { return EqualNoCase(n, l.name); }))
            out.push_back(l.name);
    return out;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> out;
    size_t s = FindSection(section);
    if (s == npos)
        return out;
    size_t end = SectionEnd(s);
    for (size_t i = s + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Entry && std::none_of(out.begin(), out.end(), [&](auto& n) {
                return EqualNoCase(n, lines_[i].name);
            }))
            out.push_back(lines_[i].name);
    return out;
}

std::string IniDocument::Serialize() const {
    std::string out;
    if (byteOrderMark_)
        out = "\xEF\xBB\xBF";
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        out += lineEnd_; // a last line without one gains it
    }
    return out;
}

} // namespace platform
