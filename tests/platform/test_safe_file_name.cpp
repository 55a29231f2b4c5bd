#include "platform/SafeFileName.h"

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
