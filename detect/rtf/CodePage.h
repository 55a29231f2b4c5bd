#pragma once
// Text bytes of a Windows code page turned into Unicode through the C
// library's iconv. Only code pages of a fixed table are opened, so a
// document cannot make us load converters by the thousand.

#include <QString>

#include <map>
#include <string_view>

namespace detect {

// The code page a font's \fcharsetN stands for; 0 when the charset means
// "the document's own code page" (ANSI, default) or is unknown.
int CodePageOfCharset(int charset);

// True when `codePage` is one of the code pages we decode.
bool IsKnownCodePage(int codePage);

// Decodes byte runs of several code pages; converters are opened on first
// use and kept until the decoder goes.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Appends the text of `bytes` in `codePage` (an unknown one reads as
    // 1252) to `out`. A byte that starts no valid character becomes U+FFFD.
    // A character cut off at the end becomes U+FFFD too when `atEnd`;
    // otherwise its bytes are left for the next call and their count is
    // returned.
    size_t Decode(int codePage, std::string_view bytes, QString& out, bool atEnd = true);

private:
    void* Converter(int codePage); // iconv_t, or nullptr when it cannot be opened

    std::map<int, void*> converters_;
};

} // namespace detect
