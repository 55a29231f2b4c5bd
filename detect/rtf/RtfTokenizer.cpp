#include "detect/rtf/RtfTokenizer.h"

#include <algorithm>

namespace detect {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that end a run of plain text.
bool EndsText(char c) {
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == 0;
}

RtfToken Token(RtfToken::Kind kind) {
    RtfToken token;
    token.kind = kind;
    return token;
}

} // namespace

RtfToken RtfTokenizer::Next() {
    while (pos_ < input_.size()) {
        char c = input_[pos_];
        if (c == '{') {
            ++pos_;
            return Token(RtfToken::Kind::GroupOpen);
        }
        if (c == '}') {
            ++pos_;
            return Token(RtfToken::Kind::GroupClose);
        }
        if (c == '\\')
            return ReadControl();
        if (c == '\r' || c == '\n' || c == 0) {
            ++pos_; // line ends of the file carry no text
            continue;
        }
        size_t start = pos_;
        while (pos_ < input_.size() && !EndsText(input_[pos_]))
            ++pos_;
        RtfToken text = Token(RtfToken::Kind::Text);
        text.data = input_.substr(start, pos_ - start);
        return text;
    }
    return {};
}

RtfToken RtfTokenizer::ReadControl() {
    ++pos_; // the backslash
    if (pos_ >= input_.size())
        return {};
    char c = input_[pos_];
    if (IsLetter(c))
        return ReadWord();
    ++pos_;
    if (c == '\r' || c == '\n') { // a backslash before a line end is a paragraph
        RtfToken par = Token(RtfToken::Kind::Word);
        par.word = "par";
        return par;
    }
    RtfToken token = Token(RtfToken::Kind::Symbol);
    token.symbol = c;
    if (c == '\'') {
        int high = pos_ < input_.size() ? HexValue(input_[pos_]) : -1;
        int low = pos_ + 1 < input_.size() ? HexValue(input_[pos_ + 1]) : -1;
        if (high < 0 || low < 0) {
            // An invalid escape stands for nothing; what follows reads as usual.
            return token;
        }
        pos_ += 2;
        token.kind = RtfToken::Kind::HexByte;
        token.byte = static_cast<unsigned char>(high * 16 + low);
    }
    return token;
}

RtfToken RtfTokenizer::ReadWord() {
    size_t start = pos_;
    while (pos_ < input_.size() && IsLetter(input_[pos_]))
        ++pos_;
    RtfToken token = Token(RtfToken::Kind::Word);
    if (pos_ - start <= kMaxWordLength)
        token.word = input_.substr(start, pos_ - start);

    bool negative = false;
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < input_.size() && IsDigit(input_[pos_])) {
        int64_t value = 0;
        while (pos_ < input_.size() && IsDigit(input_[pos_])) {
            if (value <= kMaxParam)
                value = value * 10 + (input_[pos_] - '0');
            ++pos_;
        }
        if (value > kMaxParam)
            value = kMaxParam;
        token.hasParam = true;
        token.param = static_cast<int32_t>(negative ? -value : value);
    }
    if (pos_ < input_.size() && input_[pos_] == ' ')
        ++pos_; // the delimiter belongs to the word

    if (token.word == "bin") {
        // Raw bytes follow; a count beyond the input takes what is there.
        size_t count = token.hasParam && token.param > 0 ? static_cast<size_t>(token.param) : 0;
        count = std::min(count, input_.size() - pos_);
        token.kind = RtfToken::Kind::Binary;
        token.data = input_.substr(pos_, count);
        pos_ += count;
    }
    return token;
}

} // namespace detect
