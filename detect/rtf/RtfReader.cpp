#include "detect/rtf/RtfReader.h"

#include "detect/rtf/CodePage.h"
#include "detect/rtf/ImageHeader.h"
#include "detect/rtf/RtfPicture.h"
#include "detect/rtf/RtfProps.h"
#include "detect/rtf/RtfTokenizer.h"
#include "detect/rtf/RtfWords.h"

#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <map>
#include <vector>

namespace detect {

namespace {

constexpr int kMaxFonts = 1024;
constexpr int kMaxColors = 1024;
constexpr qsizetype kMaxFontNameBytes = 128;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kMaxTwips = 31680; // 22 inches: more than any page
// Text is decoded and handed to the document in pieces of about this size,
// so a long run costs no more memory than a short one.
constexpr qsizetype kDecodeChunk = 4096;
constexpr qsizetype kInsertChunk = 16384;

enum class Dest { Text, FontTable, ColorTable, Picture, Skip };

struct GroupState {
    Dest dest = Dest::Text;
    RtfCharProps chars;
    RtfParaProps para;
    int unicodeSkip = 1;      // \ucN
    bool starred = false;     // \* came and no control word yet
    bool ownsPicture = false; // \pict began in this group
    bool ownsShapePicture = false;
};

struct FontEntry {
    int codePage = 0; // 0: the document's
    QByteArray nameBytes;
    QString name;
};

struct PendingPicture {
    QByteArray data;
    int nibble = -1; // the high half of a byte whose low half is still to come
    bool oversize = false;
    bool otherFormat = false;
    RtfPictureSize size;
};

int Clamp(int value, int low, int high) {
    return std::clamp(value, low, high);
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters a document may not place: control characters break the
// layout's idea of the text, U+FFFC is how the document marks its pictures
// and a paragraph separator would split a block behind our back.
void SanitizeFrom(QString& text, qsizetype from) {
    qsizetype write = from;
    for (qsizetype read = from; read < text.size(); ++read) {
        char16_t u = text[read].unicode();
        if ((u < 0x20 && u != '\t') || (u >= 0x7F && u <= 0x9F))
            continue;
        if (u == 0x2029)
            u = 0x2028;
        else if (u == 0xFFFC || u == 0xFFFE || u == 0xFFFF)
            u = 0xFFFD;
        text[write++] = QChar(u);
    }
    text.truncate(write);
}

class RtfBuilder {
public:
    RtfBuilder(QTextDocument& doc, const RtfLimits& limits)
        : doc_(doc), limits_(limits), cursor_(&doc) {
        stack_.reserve(static_cast<size_t>(std::max(limits.maxDepth, 1)) + 1);
    }

    RtfStats Read(std::string_view input);

private:
    GroupState& State() { return stack_.back(); }

    void OpenGroup();
    void CloseGroup();
    void OnWord(const RtfToken& token);
    void OnTextWord(RtfWord word, bool hasParam, int param);
    void OnSymbol(char symbol);
    void OnTextByte(unsigned char byte);
    void OnHexByte(unsigned char byte);
    void OnBinary(std::string_view data);
    void OnUnicode(int value);
    bool ConsumeSkipped();
    void BeginDestination(Dest dest);

    // Text of the document.
    int CodePageNow();
    void StartRun();
    void EmitByte(unsigned char byte);
    void EmitUnit(char16_t unit);
    void ResolveSurrogate();
    void DecodeRunBytes(bool atEnd);
    void InsertRunText();
    void FlushRun();
    bool OpenPendingParagraph();
    void EndParagraph();
    void Finish();
    bool Reserve(qsizetype length);

    // Tables.
    FontEntry* CurrentFontEntry();
    void FinishFontName();
    void FontNameByte(unsigned char byte);
    void AddColor();
    QString FontFamily(int font) const;

    // Pictures.
    void PictureHex(char c);
    void FinishPicture();

    QTextDocument& doc_;
    const RtfLimits& limits_;
    QTextCursor cursor_;
    RtfStats stats_;
    CodePageDecoder decoder_;

    std::vector<GroupState> stack_;
    int overflowDepth_ = 0; // groups opened beyond the depth limit, skipped whole
    int skipCount_ = 0;     // fallback characters still to skip after \uN
    bool stop_ = false;
    bool started_ = false;

    int docCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    int fontEntry_ = -1; // the font table entry being read
    RtfColorTable colors_;
    int red_ = -1, green_ = -1, blue_ = -1;

    // The run of text that shares one format and code page.
    RtfCharProps runChars_;
    int runCodePage_ = 0;
    bool runOpen_ = false;
    QByteArray runBytes_;
    QString runText_;
    char16_t pendingHigh_ = 0;

    bool paragraphPending_ = false; // a \par whose block separator is not placed yet
    RtfParaProps finalPara_;        // the paragraph properties as the document ended
    qsizetype textLength_ = 0;
    quint64 outputSerial_ = 0; // grows with everything placed, to tell what came between
    bool shapePictureSeen_ = false;
    quint64 shapePictureSerial_ = 0;

    bool pictureActive_ = false;
    PendingPicture picture_;
    qint64 picturePixels_ = 0;
};

RtfStats RtfBuilder::Read(std::string_view input) {
    // One edit block for the whole document: outside one the cursor lays out
    // its block again after every insertion, which is quadratic in a long
    // paragraph.
    cursor_.beginEditBlock();
    RtfTokenizer tokenizer(input);
    while (!stop_) {
        RtfToken token = tokenizer.Next();
        if (token.kind == RtfToken::Kind::End)
            break;
        if (token.kind == RtfToken::Kind::GroupOpen) {
            OpenGroup();
            continue;
        }
        if (token.kind == RtfToken::Kind::GroupClose) {
            CloseGroup();
            if (started_ && stack_.empty())
                break; // the document's own group ended: what follows is not the document
            continue;
        }
        if (stack_.empty() || overflowDepth_ > 0)
            continue;
        switch (token.kind) {
        case RtfToken::Kind::Word:
            OnWord(token);
            break;
        case RtfToken::Kind::Symbol:
            OnSymbol(token.symbol);
            break;
        case RtfToken::Kind::HexByte:
            OnHexByte(token.byte);
            break;
        case RtfToken::Kind::Text:
            for (char c : token.data) {
                OnTextByte(static_cast<unsigned char>(c));
                if (stop_)
                    break;
            }
            break;
        case RtfToken::Kind::Binary:
            OnBinary(token.data);
            break;
        default:
            break;
        }
    }
    if (!stop_ && !stack_.empty())
        stats_.truncated = true;
    Finish();
    cursor_.endEditBlock();
    stats_.codePage = docCodePage_;
    return stats_;
}

void RtfBuilder::OpenGroup() {
    skipCount_ = 0;
    if (overflowDepth_ > 0 || static_cast<int>(stack_.size()) >= limits_.maxDepth) {
        ++overflowDepth_;
        stats_.depthLimitReached = true;
        return;
    }
    if (stack_.empty()) {
        stack_.emplace_back();
        started_ = true;
        return;
    }
    GroupState child = State();
    child.starred = false;
    child.ownsPicture = false;
    child.ownsShapePicture = false;
    stack_.push_back(child);
}

void RtfBuilder::CloseGroup() {
    skipCount_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.empty())
        return;
    GroupState& state = State();
    if (state.dest == Dest::FontTable)
        FinishFontName();
    if (state.ownsPicture)
        FinishPicture();
    if (state.ownsShapePicture) {
        shapePictureSeen_ = true;
        shapePictureSerial_ = outputSerial_;
    }
    if (stack_.size() == 1)
        finalPara_ = state.para;
    stack_.pop_back();
}

bool RtfBuilder::ConsumeSkipped() {
    if (skipCount_ <= 0)
        return false;
    --skipCount_;
    return true;
}

void RtfBuilder::BeginDestination(Dest dest) {
    // Text may only give way to a table or a picture; anything nested in
    // those (or a second table inside a table) is skipped.
    State().dest = State().dest == Dest::Text ? dest : Dest::Skip;
}

void RtfBuilder::OnWord(const RtfToken& token) {
    GroupState& state = State();
    RtfWord word = token.word.empty() ? RtfWord::Unknown : LookUpRtfWord(token.word);
    bool starred = state.starred;
    state.starred = false;
    if (ConsumeSkipped())
        return;
    if (state.dest == Dest::Skip)
        return;
    if (starred && word != RtfWord::ShapePicture) {
        state.dest = Dest::Skip; // an optional destination we do not know
        return;
    }

    bool hasParam = token.hasParam;
    int param = token.param;
    switch (state.dest) {
    case Dest::FontTable:
        switch (word) {
        case RtfWord::Font:
            FinishFontName();
            fontEntry_ = hasParam ? param : 0;
            break;
        case RtfWord::FontCharset:
            if (FontEntry* font = CurrentFontEntry(); font && font->codePage == 0)
                font->codePage = CodePageOfCharset(param);
            break;
        case RtfWord::FontCodePage:
            if (FontEntry* font = CurrentFontEntry(); font && IsKnownCodePage(param))
                font->codePage = param;
            break;
        case RtfWord::Unicode:
            if (hasParam)
                OnUnicode(param);
            break;
        case RtfWord::UnicodeSkip:
            state.unicodeSkip = Clamp(param, 0, kMaxUnicodeSkip);
            break;
        case RtfWord::FontTable:
        case RtfWord::ColorTable:
        case RtfWord::Picture:
        case RtfWord::SkippedDestination:
            BeginDestination(Dest::Skip);
            break;
        default:
            break;
        }
        return;
    case Dest::ColorTable:
        switch (word) {
        case RtfWord::Red:
            red_ = Clamp(param, 0, 255);
            break;
        case RtfWord::Green:
            green_ = Clamp(param, 0, 255);
            break;
        case RtfWord::Blue:
            blue_ = Clamp(param, 0, 255);
            break;
        case RtfWord::FontTable:
        case RtfWord::ColorTable:
        case RtfWord::Picture:
        case RtfWord::SkippedDestination:
            BeginDestination(Dest::Skip);
            break;
        default:
            break;
        }
        return;
    case Dest::Picture:
        switch (word) {
        case RtfWord::PngBlip:
        case RtfWord::JpegBlip:
            picture_.otherFormat = false;
            break;
        case RtfWord::OtherBlip:
            picture_.otherFormat = true;
            break;
        case RtfWord::PictureGoalWidth:
            picture_.size.goalWidth = Clamp(param, 0, kMaxTwips * 4);
            break;
        case RtfWord::PictureGoalHeight:
            picture_.size.goalHeight = Clamp(param, 0, kMaxTwips * 4);
            break;
        case RtfWord::PictureScaleX:
            picture_.size.scaleX = Clamp(param, 0, 10000);
            break;
        case RtfWord::PictureScaleY:
            picture_.size.scaleY = Clamp(param, 0, 10000);
            break;
        case RtfWord::PictureWidth:
        case RtfWord::PictureHeight:
            // The source size; the decoded picture tells it exactly.
            break;
        case RtfWord::FontTable:
        case RtfWord::ColorTable:
        case RtfWord::Picture:
        case RtfWord::SkippedDestination:
            BeginDestination(Dest::Skip);
            break;
        default:
            break;
        }
        return;
    case Dest::Text:
        OnTextWord(word, hasParam, param);
        return;
    case Dest::Skip:
        return;
    }
}

void RtfBuilder::OnTextWord(RtfWord word, bool hasParam, int param) {
    GroupState& state = State();
    RtfCharProps& chars = state.chars;
    RtfParaProps& para = state.para;
    bool on = !hasParam || param != 0; // \b and \b1 switch on, \b0 off
    switch (word) {
    case RtfWord::Ansi:
        docCodePage_ = 1252;
        break;
    case RtfWord::Mac:
        docCodePage_ = 10000;
        break;
    case RtfWord::Pc:
        docCodePage_ = 437;
        break;
    case RtfWord::Pca:
        docCodePage_ = 850;
        break;
    case RtfWord::AnsiCodePage:
        if (IsKnownCodePage(param))
            docCodePage_ = param;
        break;
    case RtfWord::DefaultFont:
        defaultFont_ = param;
        break;
    case RtfWord::UnicodeSkip:
        state.unicodeSkip = Clamp(param, 0, kMaxUnicodeSkip);
        break;
    case RtfWord::Unicode:
        if (hasParam) // a bare \u is no character
            OnUnicode(param);
        break;

    case RtfWord::FontTable:
        BeginDestination(Dest::FontTable);
        break;
    case RtfWord::ColorTable:
        BeginDestination(Dest::ColorTable);
        colors_.clear();
        red_ = green_ = blue_ = -1;
        break;
    case RtfWord::Picture:
        if (pictureActive_) {
            state.dest = Dest::Skip;
            break;
        }
        BeginDestination(Dest::Picture);
        pictureActive_ = true;
        picture_ = PendingPicture();
        state.ownsPicture = true;
        break;
    case RtfWord::ShapePicture:
        state.ownsShapePicture = true;
        break;
    case RtfWord::NonShapePicture:
        // The same picture again for readers that know no \shppict: skip it
        // when a \shppict has just been read.
        if (shapePictureSeen_ && shapePictureSerial_ == outputSerial_)
            state.dest = Dest::Skip;
        break;
    case RtfWord::SkippedDestination:
        state.dest = Dest::Skip;
        break;

    case RtfWord::Font:
        chars.font = hasParam ? param : 0;
        break;
    case RtfWord::Plain:
        chars = RtfCharProps();
        break;
    case RtfWord::Bold:
        chars.bold = on;
        break;
    case RtfWord::Italic:
        chars.italic = on;
        break;
    case RtfWord::Strike:
        chars.strike = on;
        break;
    case RtfWord::Hidden:
        chars.hidden = on;
        break;
    case RtfWord::Underline:
        chars.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        break;
    case RtfWord::UnderlineDotted:
        chars.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline;
        break;
    case RtfWord::UnderlineDashed:
        chars.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline;
        break;
    case RtfWord::UnderlineWave:
        chars.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline;
        break;
    case RtfWord::UnderlineNone:
        chars.underline = QTextCharFormat::NoUnderline;
        break;
    case RtfWord::Superscript:
        chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case RtfWord::Subscript:
        chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case RtfWord::NoSuperSub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case RtfWord::FontSize:
        // Half-points; 0 or nothing means the default 12 points.
        chars.halfPoints = hasParam && param > 0 ? Clamp(param, 2, 3276) : 24;
        break;
    case RtfWord::Foreground:
        chars.foreground = Clamp(param, 0, kMaxColors);
        break;
    case RtfWord::Background:
        chars.background = Clamp(param, 0, kMaxColors);
        break;

    case RtfWord::ParagraphDefault:
        para = RtfParaProps();
        break;
    case RtfWord::AlignLeft:
        para.alignment = Qt::AlignLeft;
        break;
    case RtfWord::AlignCenter:
        para.alignment = Qt::AlignHCenter;
        break;
    case RtfWord::AlignRight:
        para.alignment = Qt::AlignRight;
        break;
    case RtfWord::AlignJustify:
        para.alignment = Qt::AlignJustify;
        break;
    case RtfWord::LeftIndent:
        para.leftIndent = Clamp(param, 0, kMaxTwips);
        break;
    case RtfWord::RightIndent:
        para.rightIndent = Clamp(param, 0, kMaxTwips);
        break;
    case RtfWord::FirstIndent:
        para.firstIndent = Clamp(param, -kMaxTwips, kMaxTwips);
        break;
    case RtfWord::SpaceBefore:
        para.spaceBefore = Clamp(param, 0, kMaxTwips);
        break;
    case RtfWord::SpaceAfter:
        para.spaceAfter = Clamp(param, 0, kMaxTwips);
        break;
    case RtfWord::LineSpacing:
        para.lineSpacing = Clamp(param, -kMaxTwips, kMaxTwips);
        break;
    case RtfWord::LineMultiple:
        para.lineMultiple = on;
        break;

    case RtfWord::Paragraph:
        EndParagraph();
        break;
    case RtfWord::Line:
        EmitUnit(0x2028); // a line break inside the paragraph
        break;
    case RtfWord::Tab:
    case RtfWord::Cell:
        EmitUnit('\t');
        break;
    case RtfWord::LeftSingleQuote:
        EmitUnit(0x2018);
        break;
    case RtfWord::RightSingleQuote:
        EmitUnit(0x2019);
        break;
    case RtfWord::LeftDoubleQuote:
        EmitUnit(0x201C);
        break;
    case RtfWord::RightDoubleQuote:
        EmitUnit(0x201D);
        break;
    case RtfWord::EmDash:
        EmitUnit(0x2014);
        break;
    case RtfWord::EnDash:
        EmitUnit(0x2013);
        break;
    case RtfWord::Bullet:
        EmitUnit(0x2022);
        break;
    case RtfWord::EmSpace:
        EmitUnit(0x2003);
        break;
    case RtfWord::EnSpace:
        EmitUnit(0x2002);
        break;
    case RtfWord::QuarterEmSpace:
        EmitUnit(0x2005);
        break;
    default:
        break;
    }
}

void RtfBuilder::OnSymbol(char symbol) {
    GroupState& state = State();
    if (symbol == '*') {
        if (!ConsumeSkipped())
            state.starred = true;
        return;
    }
    if (symbol == '\'')
        return; // an escape without two hex digits stands for nothing
    if (ConsumeSkipped())
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        if (state.dest == Dest::Text)
            EmitByte(static_cast<unsigned char>(symbol));
        else if (state.dest == Dest::FontTable)
            FontNameByte(static_cast<unsigned char>(symbol));
        break;
    case '~':
        if (state.dest == Dest::Text)
            EmitUnit(0x00A0);
        break;
    case '-':
        if (state.dest == Dest::Text)
            EmitUnit(0x00AD);
        break;
    case '_':
        if (state.dest == Dest::Text)
            EmitUnit(0x2011);
        break;
    default:
        break;
    }
}

void RtfBuilder::OnTextByte(unsigned char byte) {
    if (ConsumeSkipped())
        return;
    GroupState& state = State();
    switch (state.dest) {
    case Dest::Text:
        if (byte == '\t')
            EmitUnit('\t');
        else if (byte >= 0x20)
            EmitByte(byte);
        break;
    case Dest::FontTable:
        if (byte == ';')
            FinishFontName();
        else
            FontNameByte(byte);
        break;
    case Dest::ColorTable:
        if (byte == ';')
            AddColor();
        break;
    case Dest::Picture:
        PictureHex(static_cast<char>(byte));
        break;
    case Dest::Skip:
        break;
    }
}

void RtfBuilder::OnHexByte(unsigned char byte) {
    if (ConsumeSkipped())
        return;
    GroupState& state = State();
    if (state.dest == Dest::Text) {
        if (byte >= 0x20)
            EmitByte(byte);
    } else if (state.dest == Dest::FontTable) {
        FontNameByte(byte);
    }
}

void RtfBuilder::OnBinary(std::string_view data) {
    if (ConsumeSkipped())
        return;
    if (State().dest != Dest::Picture)
        return;
    if (picture_.oversize)
        return;
    if (picture_.data.size() + static_cast<qsizetype>(data.size()) > limits_.maxPictureBytes) {
        picture_.oversize = true;
        picture_.data.clear();
        return;
    }
    picture_.data.append(data.data(), static_cast<qsizetype>(data.size()));
}

void RtfBuilder::OnUnicode(int value) {
    GroupState& state = State();
    // Values above 32767 are written as negative 16-bit numbers.
    char16_t unit = 0xFFFD;
    if (value < 0 && value >= -32768)
        unit = static_cast<char16_t>(value + 65536);
    else if (value >= 0 && value <= 0xFFFF)
        unit = static_cast<char16_t>(value);
    if (state.dest == Dest::Text) {
        EmitUnit(unit);
    } else if (state.dest == Dest::FontTable) {
        // A font name in Unicode: keep it as UTF-8 bytes with the name.
        if (FontEntry* font = CurrentFontEntry())
            if (font->nameBytes.isEmpty() && !IsHighSurrogate(unit) && !IsLowSurrogate(unit) &&
                font->name.size() < kMaxFontNameBytes)
                font->name += QChar(unit);
    }
    skipCount_ = state.unicodeSkip;
}

// ---- text of the document

int RtfBuilder::CodePageNow() {
    int font = State().chars.font >= 0 ? State().chars.font : defaultFont_;
    auto it = fonts_.find(font);
    if (it != fonts_.end() && it->second.codePage != 0)
        return it->second.codePage;
    return docCodePage_;
}

void RtfBuilder::StartRun() {
    const RtfCharProps& chars = State().chars;
    int codePage = CodePageNow();
    if (runOpen_ && runChars_ == chars && runCodePage_ == codePage)
        return;
    FlushRun();
    runChars_ = chars;
    runCodePage_ = codePage;
    runOpen_ = true;
}

void RtfBuilder::EmitByte(unsigned char byte) {
    if (State().chars.hidden)
        return;
    StartRun();
    ResolveSurrogate();
    ++outputSerial_;
    runBytes_.append(static_cast<char>(byte));
    if (runBytes_.size() >= kDecodeChunk)
        DecodeRunBytes(false);
}

void RtfBuilder::EmitUnit(char16_t unit) {
    if (State().chars.hidden)
        return;
    StartRun();
    ++outputSerial_;
    DecodeRunBytes(true);
    if (IsHighSurrogate(unit)) {
        ResolveSurrogate();
        pendingHigh_ = unit;
        return;
    }
    if (IsLowSurrogate(unit)) {
        if (pendingHigh_) {
            runText_ += QChar(pendingHigh_);
            runText_ += QChar(unit);
            pendingHigh_ = 0;
        } else {
            runText_ += QChar(0xFFFD);
        }
    } else {
        ResolveSurrogate();
        qsizetype from = runText_.size();
        runText_ += QChar(unit);
        SanitizeFrom(runText_, from);
    }
    if (runText_.size() >= kInsertChunk)
        InsertRunText();
}

void RtfBuilder::ResolveSurrogate() {
    if (pendingHigh_) {
        runText_ += QChar(0xFFFD); // a high surrogate with no low one after it
        pendingHigh_ = 0;
    }
}

void RtfBuilder::DecodeRunBytes(bool atEnd) {
    if (runBytes_.isEmpty())
        return;
    qsizetype from = runText_.size();
    size_t left = decoder_.Decode(
        runCodePage_, std::string_view(runBytes_.constData(), runBytes_.size()), runText_, atEnd);
    SanitizeFrom(runText_, from);
    runBytes_.remove(0, runBytes_.size() - static_cast<qsizetype>(left));
    if (runText_.size() >= kInsertChunk)
        InsertRunText();
}

bool RtfBuilder::Reserve(qsizetype length) {
    if (textLength_ + length > limits_.maxTextLength) {
        stats_.textLimitReached = true;
        stop_ = true;
        return false;
    }
    textLength_ += length;
    return true;
}

void RtfBuilder::InsertRunText() {
    if (runText_.isEmpty() || stop_) {
        runText_.clear();
        return;
    }
    if (!OpenPendingParagraph()) {
        runText_.clear();
        return;
    }
    qsizetype room = limits_.maxTextLength - textLength_;
    if (runText_.size() > room) {
        runText_.truncate(std::max<qsizetype>(room, 0));
        if (!runText_.isEmpty() && IsHighSurrogate(runText_.back().unicode()))
            runText_.chop(1);
        stats_.textLimitReached = true;
        stop_ = true;
    }
    if (!runText_.isEmpty()) {
        textLength_ += runText_.size();
        cursor_.insertText(runText_, ToCharFormat(runChars_, FontFamily(runChars_.font), colors_));
    }
    runText_.clear();
}

void RtfBuilder::FlushRun() {
    if (!runOpen_)
        return;
    ResolveSurrogate();
    DecodeRunBytes(true);
    InsertRunText();
    runOpen_ = false;
}

bool RtfBuilder::OpenPendingParagraph() {
    if (!paragraphPending_)
        return true;
    if (stop_ || !Reserve(1))
        return false;
    paragraphPending_ = false;
    cursor_.insertBlock();
    return true;
}

void RtfBuilder::EndParagraph() {
    ++outputSerial_;
    FlushRun();
    // The block separator is placed only when something follows, so the
    // closing \par of a document leaves no empty block behind.
    if (!OpenPendingParagraph())
        return;
    cursor_.setBlockFormat(ToBlockFormat(State().para));
    paragraphPending_ = true;
}

void RtfBuilder::Finish() {
    pictureActive_ = false; // a picture cut off: its data is incomplete
    FlushRun();
    if (!paragraphPending_)
        cursor_.setBlockFormat(ToBlockFormat(stack_.empty() ? finalPara_ : State().para));
}

// ---- font and colour tables

FontEntry* RtfBuilder::CurrentFontEntry() {
    if (fontEntry_ < 0)
        return nullptr;
    auto it = fonts_.find(fontEntry_);
    if (it != fonts_.end())
        return &it->second;
    if (static_cast<int>(fonts_.size()) >= kMaxFonts)
        return nullptr;
    return &fonts_[fontEntry_];
}

void RtfBuilder::FontNameByte(unsigned char byte) {
    FontEntry* font = CurrentFontEntry();
    if (font && font->nameBytes.size() < kMaxFontNameBytes)
        font->nameBytes.append(static_cast<char>(byte));
}

void RtfBuilder::FinishFontName() {
    FontEntry* font = CurrentFontEntry();
    if (!font || font->nameBytes.isEmpty())
        return;
    QString name;
    decoder_.Decode(font->codePage != 0 ? font->codePage : docCodePage_,
                    std::string_view(font->nameBytes.constData(), font->nameBytes.size()), name);
    SanitizeFrom(name, 0);
    font->name = name.trimmed();
    font->nameBytes.clear();
}

QString RtfBuilder::FontFamily(int font) const {
    auto it = fonts_.find(font >= 0 ? font : defaultFont_);
    return it == fonts_.end() ? QString() : it->second.name;
}

void RtfBuilder::AddColor() {
    if (static_cast<int>(colors_.size()) < kMaxColors) {
        if (red_ < 0 && green_ < 0 && blue_ < 0)
            colors_.emplace_back(); // automatic
        else
            colors_.emplace_back(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0));
    }
    red_ = green_ = blue_ = -1;
}

// ---- pictures

void RtfBuilder::PictureHex(char c) {
    int value = HexDigit(c);
    if (value < 0 || picture_.oversize)
        return; // blanks and line ends between the digits
    if (picture_.nibble < 0) {
        picture_.nibble = value;
        return;
    }
    if (picture_.data.size() >= limits_.maxPictureBytes) {
        picture_.oversize = true;
        picture_.data.clear();
        return;
    }
    picture_.data.append(static_cast<char>(picture_.nibble * 16 + value));
    picture_.nibble = -1;
}

void RtfBuilder::FinishPicture() {
    pictureActive_ = false;
    PendingPicture picture = std::move(picture_);
    picture_ = PendingPicture();
    if (picture.oversize || picture.otherFormat || stats_.pictures >= limits_.maxPictures) {
        ++stats_.picturesSkipped;
        return;
    }
    std::string_view bytes(picture.data.constData(), picture.data.size());
    ImageHeader header = ReadImageHeader(bytes);
    qint64 pixels = static_cast<qint64>(header.width) * header.height;
    if (header.kind == ImageKind::Unknown ||
        picturePixels_ + pixels > limits_.maxTotalPicturePixels) {
        ++stats_.picturesSkipped;
        return;
    }
    QImage image = DecodeRtfPicture(bytes, limits_.maxPicturePixels);
    if (image.isNull()) {
        ++stats_.picturesSkipped;
        return;
    }
    ++outputSerial_;
    FlushRun();
    if (!OpenPendingParagraph() || !Reserve(1))
        return;
    picturePixels_ += static_cast<qint64>(image.width()) * image.height();
    QString name = QStringLiteral("rtf-picture:%1").arg(stats_.pictures + 1);
    QSizeF shown = RtfPictureDisplaySize(picture.size, image.size());
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    cursor_.insertImage(format);
    ++stats_.pictures;
}

} // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument& out, RtfStats* stats, const RtfLimits& limits) {
    bool undo = out.isUndoRedoEnabled();
    out.setUndoRedoEnabled(false); // an undo record of every insertion would double the cost
    out.clear();

    std::string_view input(rtf.constData(), static_cast<size_t>(rtf.size()));
    size_t start = input.find_first_not_of(" \t\r\n");
    bool isRtf = start != std::string_view::npos && input.substr(start, 5) == "{\\rtf";
    RtfStats result;
    if (isRtf) {
        RtfBuilder builder(out, limits);
        result = builder.Read(input.substr(start));
    }
    out.setUndoRedoEnabled(undo);
    out.setModified(false);
    if (stats)
        *stats = result;
    return isRtf;
}

} // namespace detect
