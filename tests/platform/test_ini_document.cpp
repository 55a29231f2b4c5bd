#include "platform/IniFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#endif
#endif

using platform::IniDocument;

TEST(IniDocument, ReadsValuesIgnoringCaseBlanksAndQuotes) {
    IniDocument doc = IniDocument::Parse("; comment\r\n"
                                         "[Setting]\r\n"
                                         "  Key One =  spaced value  \r\n"
                                         "quoted=\"  kept blanks  \"\r\n"
                                         "single='x'\r\n"
                                         "empty=\r\n"
                                         "eq=a=b\r\n"
                                         "[other]\r\n"
                                         "key one=second section\r\n");
    EXPECT_EQ(doc.Get("setting", "KEY ONE"), "spaced value");
    EXPECT_EQ(doc.Get("SETTING", "quoted"), "  kept blanks  ");
    EXPECT_EQ(doc.Get("Setting", "single"), "x");
    EXPECT_EQ(doc.Get("Setting", "empty"), "");
    EXPECT_EQ(doc.Get("Setting", "eq"), "a=b");
    EXPECT_EQ(doc.Get("Other", "Key One"), "second section");
    EXPECT_FALSE(doc.Get("Setting", "missing"));
    EXPECT_FALSE(doc.Get("Missing", "Key One"));
}

TEST(IniDocument, FirstOfDuplicateSectionsAndKeysCounts) {
    IniDocument doc = IniDocument::Parse("[a]\nk=1\nk=2\n[A]\nk=3\nj=4\n");
    EXPECT_EQ(doc.Get("a", "k"), "1");
    // Keys of a repeated section are not merged into the first one.
    EXPECT_FALSE(doc.Get("a", "j"));
}

TEST(IniDocument, LineEndsReadAlike) {
    for (const char* text :
         {"[s]\nk=v\n", "[s]\r\nk=v\r\n", "[s]\r\nk=v", "\xEF\xBB\xBF[s]\nk=v"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IniDocument::Parse(text).Get("s", "k"), "v");
    }
}

TEST(IniDocument, KeysBeforeAnySectionAreIgnored) {
    IniDocument doc = IniDocument::Parse("k=v\n[s]\nx=y\n");
    EXPECT_FALSE(doc.Get("", "k"));
    EXPECT_EQ(doc.Get("s", "x"), "y");
}

TEST(IniDocument, SetReplacesOnlyItsLine) {
    const std::string before = "; top comment\r\n"
                               "[setup]\r\n"
                               "  Language = 1\r\n"
                               "other=keep me\r\n"
                               "\r\n"
                               "; about the next section\r\n"
                               "[next]\r\n"
                               "x=1\r\n";
    IniDocument doc = IniDocument::Parse(before);
    doc.Set("SETUP", "language", "3");
    EXPECT_EQ(doc.Serialize(), "; top comment\r\n"
                               "[setup]\r\n"
                               "  Language =3\r\n"
                               "other=keep me\r\n"
                               "\r\n"
                               "; about the next section\r\n"
                               "[next]\r\n"
                               "x=1\r\n");
}

TEST(IniDocument, SetAddsMissingKeyAfterTheSectionsLastEntry) {
    IniDocument doc = IniDocument::Parse("[setup]\nlanguage=1\n\n; next\n[next]\nx=1\n");
    doc.Set("setup", "camera", "127.0.0.1");
    EXPECT_EQ(doc.Serialize(), "[setup]\nlanguage=1\ncamera=127.0.0.1\n\n; next\n[next]\nx=1\n");
}

TEST(IniDocument, SetAddsMissingSectionAtTheEnd) {
    IniDocument doc = IniDocument::Parse("[a]\nk=v");
    doc.Set("b", "key", "value");
    EXPECT_EQ(doc.Serialize(), "[a]\nk=v\n[b]\nkey=value\n");
    EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Get("b", "key"), "value");
}

TEST(IniDocument, RemovesKeysAndSections) {
    IniDocument doc = IniDocument::Parse("[a]\nk=1\nj=2\n[b]\nx=1\n[c]\ny=1\n");
    doc.RemoveKey("a", "K");
    doc.RemoveSection("B");
    EXPECT_EQ(doc.Serialize(), "[a]\nj=2\n[c]\ny=1\n");
}

TEST(IniDocument, ListsSectionAndKeyNames) {
    IniDocument doc = IniDocument::Parse("[a]\nk=1\nj=2\nK=3\n[b]\n[A]\nz=1\n");
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(doc.KeyNames("A"), (std::vector<std::string>{"k", "j"}));
}

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRENDO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MIRENDO_TEST_ASAN 1
#endif
size_t HeapInUse() {
#ifdef MIRENDO_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd; // small blocks and mapped ones
#endif
}
} // namespace

// The parsed form costs little more than the text: a file of a million
// empty lines, or of short keys, is no reason to take hundreds of MB.
TEST(IniDocument, ParsedFormIsCompact) {
    struct Case {
        const char* name;
        std::string text;
        size_t maxBytesPerLine;
    } cases[] = {
        {"newlines", std::string(1 << 20, '\n'), 1},
        {"short keys",
         "[s]\n" +
             [] {
                 std::string t;
                 for (int i = 0; i < 200000; ++i)
                     t += "k=\n";
                 return t;
             }(),
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t lines = static_cast<size_t>(std::count(c.text.begin(), c.text.end(), '\n'));
        const size_t before = HeapInUse();
        IniDocument doc = IniDocument::Parse(c.text);
        const size_t used = HeapInUse() - before;
        EXPECT_LE(used, c.text.size() + lines * c.maxBytesPerLine + 65536) << used << " bytes";
        EXPECT_EQ(doc.Serialize(), c.text);
    }
}
