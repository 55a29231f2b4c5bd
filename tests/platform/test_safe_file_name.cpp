#include "platform/SafeFileName.h"

#include <QString>
#include <gtest/gtest.h>

using platform::RecordFileStem;
using platform::SafeFileNameComponent;

TEST(SafeFileName, ReplacesWhatCannotStandInOneComponent) {
    struct Case {
        std::string in, want;
    } cases[] = {
        {"张三", "张三"},
        {"Anna Lee", "Anna Lee"},
        {"../../etc", ".._.._etc"},
        {"a/b\\c", "a_b_c"},
        {".", "_"},
        {"..", "__"},
        {"", "_"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\n", "tab_here_"},
        {"del\x7f", "del_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SafeFileNameComponent(c.in), c.want);
    }
}

TEST(SafeFileName, LongNamesAreCutOnACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "发"; // 300 bytes
    std::string safe = SafeFileNameComponent(name);
    EXPECT_LE(safe.size(), 180u);
    EXPECT_EQ(safe.size() % 3, 0u);
}

TEST(SafeFileName, RecordStemsOfNamesakesDiffer) {
    EXPECT_EQ(RecordFileStem("Li Wei", "20240315143005123"), "Li Wei_20240315143005123");
    EXPECT_NE(RecordFileStem("Li Wei", "1"), RecordFileStem("Li Wei", "2"));
    EXPECT_EQ(RecordFileStem("x/..", "../1"), "x_.._.._1");
}

// A record's stem is one name component with room for an extension, however
// long the name and the number: the name gives way first, the number keeps
// enough to tell namesakes apart.
TEST(SafeFileName, RecordStemsFitOneComponentAsAWhole) {
    std::string cjk50;
    for (int i = 0; i < 50; ++i)
        cjk50 += "发"; // 150 bytes
    std::string cjk100 = cjk50 + cjk50;
    struct Case {
        std::string name, number;
    } cases[] = {
        {cjk50, std::string(300, '9')},
        {cjk100, "20240315143005123"},
        {cjk100, std::string(100, '1')},
        {std::string(400, 'a'), std::string(400, '/')},
    };
    for (const Case& c : cases) {
        const std::string stem = RecordFileStem(c.name, c.number);
        SCOPED_TRACE(stem);
        EXPECT_LE(stem.size() + 4, 255u); // with ".bmp"
        // Never half a character.
        EXPECT_EQ(QString::fromUtf8(stem.data(), static_cast<qsizetype>(stem.size()))
                      .toUtf8()
                      .toStdString(),
                  stem);
        EXPECT_EQ(stem.find('/'), std::string::npos);
    }
    // Names and numbers of ordinary length are kept whole.
    EXPECT_EQ(RecordFileStem(cjk50, "20240315143005123"), cjk50 + "_20240315143005123");
    EXPECT_NE(RecordFileStem(cjk100, std::string(100, '1')),
              RecordFileStem(cjk100, std::string(99, '1') + "2"));
}
