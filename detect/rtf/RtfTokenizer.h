#pragma once
// Splits RTF bytes into groups, control words, control symbols, hex bytes,
// plain text and binary data. Every byte of the input is looked at once;
// control word names and parameters are bounded, and \binN data is handed
// over (or stepped over) as one piece, so braces inside it never count.

#include <cstdint>
#include <string_view>

namespace detect {

struct RtfToken {
    enum class Kind { End, GroupOpen, GroupClose, Word, Symbol, HexByte, Text, Binary };
    Kind kind = Kind::End;
    std::string_view word;  // Word: the name, empty when it was longer than kMaxWordLength
    bool hasParam = false;  // Word
    int32_t param = 0;      // Word: clamped to +-kMaxParam
    char symbol = 0;        // Symbol: the character after the backslash
    unsigned char byte = 0; // HexByte
    std::string_view data;  // Text: a run of plain bytes; Binary: the \bin data
};

class RtfTokenizer {
public:
    static constexpr size_t kMaxWordLength = 32;
    static constexpr int32_t kMaxParam = 1'000'000'000;

    explicit RtfTokenizer(std::string_view input) : input_(input) {}

    RtfToken Next();
    bool AtEnd() const { return pos_ >= input_.size(); }
    size_t Position() const { return pos_; }

private:
    RtfToken ReadControl();
    RtfToken ReadWord();

    std::string_view input_;
    size_t pos_ = 0;
};

} // namespace detect
