// The RTF reader's text: groups and destinations, escapes, code pages and
// Unicode.
#include "tests/detect/RtfTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The document's text with blocks separated by '\n' (U+2028 and U+00A0 stay
// as they are, unlike toPlainText()).
QString Text(const QTextDocument& doc) {
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

struct TextCase {
    const char* rtf;
    const char16_t* want;
};

void ExpectTexts(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        ReadResult r = ReadSnippet(std::string(c.rtf));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(Text(*r.doc), QString::fromUtf16(c.want));
    }
}

} // namespace

TEST(RtfText, GroupsEscapesAndBreaks) {
    ExpectTexts({
        {R"({\rtf1 Hello})", u"Hello"},
        {"{\\rtf1 a\r\nb\rc\nd}", u"abcd"},
        {R"({\rtf1 a\{b\}c\\d})", u"a{b}c\\d"},
        {R"({\rtf1 a\~b\-c\_d})", u"a\u00A0b\u00ADc\u2011d"},
        {R"({\rtf1 a\tab b\line c})", u"a\tb\u2028c"},
        {"{\\rtf1 a\tb}", u"a\tb"},
        {R"({\rtf1 one\par two\par three})", u"one\ntwo\nthree"},
        {"{\\rtf1 one\\\r\ntwo}", u"one\ntwo"},
        {R"({\rtf1 one\par})", u"one"},
        {R"({\rtf1 \par\par x})", u"\n\nx"},
        {R"({\rtf1 a{b{c}d}e})", u"abcde"},
        {R"({\rtf1 a\foo b\bar123 c\baz-7 d})", u"abcd"},
        {R"({\rtf1 \lquote a\rquote  \ldblquote b\rdblquote  c\emdash d\endash e\bullet })",
         u"\u2018a\u2019 \u201Cb\u201D c\u2014d\u2013e\u2022"},
        {R"({\rtf1 a{\v hidden}b})", u"ab"},
        {R"({\rtf1 a\cell b\row c})", u"a\tb\nc"},
        {R"({\rtf1 kept}after the end)", u"kept"},
    });
}

TEST(RtfText, DestinationsWithoutTextAreSkipped) {
    ExpectTexts({
        {R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1 Times;}}{\colortbl;\red255\green0\blue0;})"
         R"({\stylesheet{\s0 Normal;}{\s1 Heading;}}{\info{\title T}{\author A}})"
         R"({\*\generator Writer 1.0;}{\listtable{\list x}}{\*\unknown junk {with} groups}Body})",
         u"Body"},
        {R"({\rtf1 a{\header head}{\footer foot}{\footnote note}b})", u"ab"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", u"shown"},
        {R"({\rtf1 a{\*\bkmkstart b1}{\*\bkmkend b1}b})", u"ab"},
        {R"({\rtf1 {\object{\*\objdata 0102}{\result res}}})", u"res"},
        // \* only skips what the reader does not know: nested groups go too.
        {R"({\rtf1 x{\*\ud{\*\deeper{y}}z}w})", u"xw"},
    });
}

TEST(RtfText, UnicodeEscapesAndTheirFallbacks) {
    ExpectTexts({
        {R"({\rtf1 \u20013?x})", u"中x"},
        {R"({\rtf1 \uc2\u20013\'d6\'d0 x})", u"中 x"},
        {R"({\rtf1 \uc0\u20013 x})", u"中x"},
        {R"({\rtf1 \u-10916?})", u"한"},
        {R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"},
        {R"({\rtf1 \u-10179?x})", u"\uFFFDx"},
        {R"({\rtf1 \u-8704?x})", u"\uFFFDx"},
        {R"({\rtf1 \u70000?x\u-40000?y})", u"\uFFFDx\uFFFDy"},
        {R"({\rtf1 \u0?x\u7?y})", u"xy"},
        {R"({\rtf1 \u8233?x\u65532?y})", u"\u2028x\uFFFDy"},
        // \uc belongs to its group.
        {R"({\rtf1 {\uc2 \u20013??}\u20013?x})", u"中中x"},
        // A group ends the fallback.
        {R"({\rtf1 \uc3\u20013{b}c})", u"中bc"},
        // A control word in the fallback counts as one character.
        {R"({\rtf1 \uc2\u20013\foo?x})", u"中x"},
    });
}

TEST(RtfText, CodePageBytesDecodeAsTheDocumentSays) {
    ExpectTexts({
        {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'93q\'94})", u"café \u201Cq\u201D"},
        {R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})", u"中文"},
        {R"({\rtf1\ansi\ansicpg936 \'cd\'b7\'b7\'a2\'80})", u"头发€"},
        {R"({\rtf1\ansi\ansicpg950 \'c1\'63\'c5\'e9\'a4\'a4\'a4\'e5})", u"繁體中文"},
        // Trail bytes written as plain characters join their lead byte.
        {R"({\rtf1\ansi\ansicpg950 \'c1c\'c5\'e9 \'b3\\})", u"繁體 許"},
        {R"({\rtf1\ansi\ansicpg949 \'c7\'d1\'b1\'b9\'be\'ee})", u"한국어"},
        {R"({\rtf1\ansi\ansicpg932 \'93\'fa\'96\'7b\'8c\'ea})", u"日本語"},
        {R"({\rtf1\ansi\ansicpg65001 \'e4\'b8\'ad})", u"中"},
        // A character split by an empty group still joins.
        {R"({\rtf1\ansicpg936 \'d6{}\'d0})", u"中"},
        // A lead byte without its trail byte, and one cut off by the end.
        {R"({\rtf1\ansicpg936 \'d6 a\'d6})", u"\uFFFD a\uFFFD"},
        // Bytes no character starts with.
        {R"({\rtf1\ansicpg936 a\'ffb})", u"a\uFFFDb"},
        // A code page we do not know reads as 1252.
        {R"({\rtf1\ansicpg12345 caf\'e9})", u"café"},
        {R"({\rtf1\mac caf\'8e})", u"café"},
        // Control bytes carry no text.
        {R"({\rtf1 a\'00\'0a\'0db})", u"ab"},
        // Escapes with invalid digits stand for nothing.
        {R"({\rtf1 a\'zzb\'4})", u"azzb4"},
    });
}

TEST(RtfText, LongRunsDecodeInPiecesWithoutSplittingACharacter) {
    // Long runs are decoded a few thousand bytes at a time; a character
    // that straddles a piece's end must still come out whole.
    for (int pad = 4090; pad <= 4100; ++pad) {
        SCOPED_TRACE(pad);
        std::string rtf = "{\\rtf1\\ansicpg936 " + std::string(pad, 'a') + R"(\'d6\'d0)" +
                          std::string(5000, 'b') + "}";
        ReadResult gbk = ReadSnippet(rtf);
        EXPECT_EQ(gbk.doc->toPlainText(),
                  QString(pad, 'a') + QString::fromUtf16(u"中") + QString(5000, 'b'));
        std::string utf8 =
            "{\\rtf1\\ansicpg65001 " + std::string(pad, 'a') + R"(\'f0\'9f\'98\'80)" + "}";
        EXPECT_EQ(ReadSnippet(utf8).doc->toPlainText(),
                  QString(pad, 'a') + QString::fromUtf16(u"\U0001F600"));
    }
}

TEST(RtfText, FontCharsetSetsTheCodePageOfItsText) {
    ExpectTexts({
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset134 SimSun;}})"
         R"(\f1 \'d6\'d0\f0 caf\'e9})",
         u"中café"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset136 MingLiU;}{\f1\fcharset129 Gulim;}})"
         R"(\'c1\'63\f1\'c7\'d1})",
         u"繁한"},
        // \cpg names the code page directly.
        {R"({\rtf1\ansi{\fonttbl{\f3\cpg950 X;}}\f3\'a4\'a4})", u"中"},
        // Charsets 0 and 1 follow the document's code page.
        {R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}}\f0\'d6\'d0})", u"中"},
        // \deff gives text without \f its font.
        {R"({\rtf1\ansi\deff1{\fonttbl{\f0 A;}{\f1\fcharset134 B;}}\'d6\'d0\plain\'d6\'d0})",
         u"中中"},
        // A font table without groups.
        {R"({\rtf1\ansi{\fonttbl\f0\fcharset0 A;\f1\fcharset204 B;}\f1\'c4\'e0})", u"Да"},
    });
}

TEST(RtfText, FontNamesReadInTheirOwnCodePage) {
    ReadResult r = ReadSnippet(std::string(
        R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5{\*\panose 02010600030101010101};})"
        R"({\f1\fswiss\fcharset0 Arial;}}\f0 a\f1 b\f7 c})"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FormatOf(*r.doc, "a").fontFamilies().toStringList(), QStringList{"宋体"});
    EXPECT_EQ(FormatOf(*r.doc, "b").fontFamilies().toStringList(), QStringList{"Arial"});
    // A font the table does not name sets no family.
    EXPECT_FALSE(FormatOf(*r.doc, "c").hasProperty(QTextFormat::FontFamilies));
    EXPECT_EQ(r.stats.codePage, 936);
}

TEST(RtfText, DocumentsInChineseAndKoreanReadWhole) {
    // As a word processor writes them: Unicode with code page fallbacks in
    // one paragraph, bare code page bytes in the next.
    ReadResult zh = ReadSnippet(std::string(
        R"({\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})"
        "\r\n"
        R"({\colortbl ;\red0\green0\blue0;}\viewkind4\uc2\pard\lang2052\f0\fs24 )"
        R"(\u22836\'cd\'b7\u21457\'b7\'a2\u30340\'b5\'c4\u32467\'bd\'e1\u26500\'b9\'b9\par)"
        "\r\n"
        R"(\'cd\'b7\'b7\'a2\'b5\'c4\'c9\'fa\'b3\'a4\'d6\'dc\'c6\'da\par)"
        "\r\n}"));
    ASSERT_TRUE(zh.ok);
    EXPECT_EQ(Text(*zh.doc), QString::fromUtf16(u"头发的结构\n头发的生长周期"));

    ReadResult tw = ReadSnippet(std::string(
        R"({\rtf1\ansi\ansicpg950{\fonttbl{\f0\fnil\fcharset136 PMingLiU;}}\f0 \'c0Y\'be\'76})"));
    EXPECT_EQ(Text(*tw.doc), QString::fromUtf16(u"頭髮"));

    ReadResult ko = ReadSnippet(
        std::string(R"({\rtf1\ansi\ansicpg949\uc1 \u-19376?\u-10948?\u-14784? \'b8\'d3\'b8\'ae})"));
    EXPECT_EQ(Text(*ko.doc), QString::fromUtf16(u"두피와 머리"));
}

TEST(RtfText, NotRtfLeavesTheDocumentEmpty) {
    for (const char* bytes : {"", "Hello", "{\\rt", "\\rtf1 {}", "\xff\xfe{"}) {
        SCOPED_TRACE(bytes);
        QTextDocument doc;
        doc.setPlainText("old");
        EXPECT_FALSE(detect::ReadRtf(QByteArray(bytes), doc));
        EXPECT_TRUE(doc.isEmpty());
    }
    // Leading blanks are no reason to refuse.
    QTextDocument doc;
    EXPECT_TRUE(detect::ReadRtf(QByteArray(" \r\n{\\rtf1 x}"), doc));
    EXPECT_EQ(doc.toPlainText(), "x");
}

TEST(RtfText, ReadingAgainReplacesTheDocument) {
    QTextDocument doc;
    ASSERT_TRUE(detect::ReadRtf(QByteArray("{\\rtf1 first\\par second}"), doc));
    ASSERT_TRUE(detect::ReadRtf(QByteArray("{\\rtf1 third}"), doc));
    EXPECT_EQ(doc.toPlainText(), "third");
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.isUndoRedoEnabled(), true);
    EXPECT_FALSE(doc.isUndoAvailable());
}
