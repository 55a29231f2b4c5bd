// The RTF reader's character and paragraph formats.
#include "tests/detect/RtfTestSupport.h"

#include <QFont>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

constexpr const char* kColors = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";

struct CharCase {
    std::string body; // after the header with the colour table
    const char* probe;
    bool bold = false;
    bool italic = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    double points = 12;
    QColor foreground = QColor(); // invalid: none set
    QColor background = QColor();
    bool strike = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

} // namespace

TEST(RtfFormats, CharacterFormats) {
    const QColor red(255, 0, 0), blue(0, 0, 255);
    using U = QTextCharFormat::UnderlineStyle;
    const CharCase cases[] = {
        {"plain", "plain"},
        {"{\\b bold}after", "bold", true},
        {"{\\b bold}after", "after"},
        {"\\b on\\b0 off", "off"},
        {"\\b1 on\\b0 off", "on", true},
        {"\\i it", "it", false, true},
        {"\\i it\\i0 no", "no"},
        {"\\b\\i both", "both", true, true},
        {"\\ul under", "under", false, false, U::SingleUnderline},
        {"\\ul u\\ulnone none", "none"},
        {"\\ul u\\ul0 none", "none"},
        {"\\uld dots", "dots", false, false, U::DotLine},
        {"\\ulwave wave", "wave", false, false, U::WaveUnderline},
        {"\\fs36 big", "big", false, false, U::NoUnderline, 18},
        {"\\fs21 odd", "odd", false, false, U::NoUnderline, 10.5},
        {"\\fs0 zero", "zero", false, false, U::NoUnderline, 12},
        {"\\fs99999999999 huge", "huge", false, false, U::NoUnderline, 1638},
        {"\\b\\i\\ul\\fs40 x\\plain reset", "reset"},
        {"\\cf1 red", "red", false, false, U::NoUnderline, 12, red},
        {"\\cf2 blue\\cf0 auto", "auto"},
        {"\\cf9 outside", "outside"},
        {"\\highlight2 marked", "marked", false, false, U::NoUnderline, 12, QColor(), blue},
        {"\\cb1 shaded", "shaded", false, false, U::NoUnderline, 12, QColor(), red},
        {"{\\cf1\\cb2 both}", "both", false, false, U::NoUnderline, 12, red, blue},
        {"\\strike gone", "gone", false, false, U::NoUnderline, 12, QColor(), QColor(), true},
        {"\\super up", "up", false, false, U::NoUnderline, 12, QColor(), QColor(), false,
         QTextCharFormat::AlignSuperScript},
        {"\\sub down\\nosupersub level", "level"},
        // Formats belong to their group.
        {"{\\b{\\i inner}}outer", "outer"},
        {"{\\b{\\i inner}}outer", "inner", true, true},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.body);
        ReadResult r = ReadSnippet("{\\rtf1\\ansi" + std::string(kColors) + c.body + "}");
        ASSERT_TRUE(r.ok);
        QTextCharFormat f = FormatOf(*r.doc, c.probe);
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
        EXPECT_EQ(f.underlineStyle(), c.underline);
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points);
        EXPECT_EQ(f.fontStrikeOut(), c.strike);
        EXPECT_EQ(f.verticalAlignment(), c.vertical);
        if (c.foreground.isValid())
            EXPECT_EQ(f.foreground().color(), c.foreground);
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
        if (c.background.isValid())
            EXPECT_EQ(f.background().color(), c.background);
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::BackgroundBrush));
    }
}

TEST(RtfFormats, ColourTableEntriesCountFromZero) {
    // The first entry is "automatic"; an entry with one component set keeps
    // the others at zero.
    ReadResult r = ReadSnippet(
        std::string(R"({\rtf1{\colortbl;\red10\green20\blue30;\green128;}\cf1 a\cf2 b\cf3 c})"));
    EXPECT_EQ(FormatOf(*r.doc, "a").foreground().color(), QColor(10, 20, 30));
    EXPECT_EQ(FormatOf(*r.doc, "b").foreground().color(), QColor(0, 128, 0));
    EXPECT_FALSE(FormatOf(*r.doc, "c").hasProperty(QTextFormat::ForegroundBrush));
}

namespace {

struct BlockCase {
    const char* rtf;
    int block;
    Qt::Alignment alignment;
    double left = 0, right = 0, indent = 0, top = 0, bottom = 0;
};

} // namespace

TEST(RtfFormats, ParagraphFormats) {
    const BlockCase cases[] = {
        {R"({\rtf1 a\par})", 0, Qt::AlignLeft},
        {R"({\rtf1\pard\qc centre\par})", 0, Qt::AlignHCenter},
        {R"({\rtf1\qr right\par})", 0, Qt::AlignRight},
        {R"({\rtf1\qj justified\par})", 0, Qt::AlignJustify},
        {R"({\rtf1\qc x\par\ql left\par})", 1, Qt::AlignLeft},
        // Twips to pixels at 96 dpi: 15 twips a pixel.
        {R"({\rtf1\li1440\ri720\fi-360\sb240\sa120 x\par})", 0, Qt::AlignLeft, 96, 48, -24, 16, 8},
        {R"({\rtf1\li-500\sb99999999 x\par})", 0, Qt::AlignLeft, 0, 0, 0, 2112, 0},
        // \pard starts over.
        {R"({\rtf1\qc\li300 a\par\pard b\par})", 1, Qt::AlignLeft},
        // Properties carry over \par.
        {R"({\rtf1\qc\li300 a\par b\par})", 1, Qt::AlignHCenter, 20},
        // What holds at \par is what the paragraph gets.
        {R"({\rtf1 a\qr\par})", 0, Qt::AlignRight},
        // The last paragraph needs no \par.
        {R"({\rtf1 a\par\qc b})", 1, Qt::AlignHCenter},
        // A group's paragraph properties end with it.
        {R"({\rtf1 {\qc a\par}b\par})", 0, Qt::AlignHCenter},
        {R"({\rtf1 {\qc a\par}b\par})", 1, Qt::AlignLeft},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        ReadResult r = ReadSnippet(std::string(c.rtf));
        ASSERT_TRUE(r.ok);
        QTextBlock block = r.doc->findBlockByNumber(c.block);
        ASSERT_TRUE(block.isValid());
        QTextBlockFormat f = block.blockFormat();
        EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, c.alignment);
        EXPECT_DOUBLE_EQ(f.leftMargin(), c.left);
        EXPECT_DOUBLE_EQ(f.rightMargin(), c.right);
        EXPECT_DOUBLE_EQ(f.textIndent(), c.indent);
        EXPECT_DOUBLE_EQ(f.topMargin(), c.top);
        EXPECT_DOUBLE_EQ(f.bottomMargin(), c.bottom);
    }
}

TEST(RtfFormats, LineSpacing) {
    ReadResult r = ReadSnippet(
        std::string(R"({\rtf1\sl360\slmult1 a\par\sl300\slmult0 b\par\sl-300 c\par\pard d})"));
    ASSERT_EQ(r.doc->blockCount(), 4);
    QTextBlockFormat a = r.doc->findBlockByNumber(0).blockFormat();
    EXPECT_EQ(a.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(a.lineHeight(), 150);
    QTextBlockFormat b = r.doc->findBlockByNumber(1).blockFormat();
    EXPECT_EQ(b.lineHeightType(), QTextBlockFormat::MinimumHeight);
    EXPECT_DOUBLE_EQ(b.lineHeight(), 20);
    QTextBlockFormat c = r.doc->findBlockByNumber(2).blockFormat();
    EXPECT_EQ(c.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(c.lineHeight(), 20);
    EXPECT_EQ(r.doc->findBlockByNumber(3).blockFormat().lineHeightType(),
              QTextBlockFormat::SingleHeight);
}

TEST(RtfFormats, LineBreaksStayInTheirParagraph) {
    ReadResult r = ReadSnippet(std::string(R"({\rtf1\qc one\line two\par three})"));
    ASSERT_EQ(r.doc->blockCount(), 2);
    EXPECT_EQ(r.doc->firstBlock().text(), QString::fromUtf16(u"one\u2028two"));
}
