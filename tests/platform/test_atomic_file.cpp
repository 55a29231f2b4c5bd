#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

class AtomicFileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) { return JoinPath(dir_.path().toStdString(), name); }
    std::string Read(const std::string& path) {
        std::string s;
        EXPECT_TRUE(ReadWholeFile(path, s));
        return s;
    }
    size_t EntryCount() { return ListFiles(dir_.path().toStdString(), "").size(); }
    QTemporaryDir dir_;
};

TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryBehind) {
    std::string path = Path("f.txt");
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    ASSERT_TRUE(WriteFileAtomically(path, "two"));
    EXPECT_EQ(Read(path), "two");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, ExclusiveCreateNeverReplaces) {
    std::string path = Path("t.bin");
    EXPECT_EQ(CreateFileExclusively(path, "first"), CreateOutcome::Created);
    EXPECT_EQ(CreateFileExclusively(path, "second"), CreateOutcome::AlreadyExists);
    EXPECT_EQ(Read(path), "first");
    bool filled = false;
    EXPECT_EQ(CreateFileExclusivelyWith(path,
                                        [&](const std::string&) {
                                            filled = true;
                                            return true;
                                        }),
              CreateOutcome::AlreadyExists);
    EXPECT_FALSE(filled);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, AFailedFillLeavesNothing) {
    std::string path = Path("db");
    auto outcome = CreateFileExclusivelyWith(path, [](const std::string& temp) {
        WriteFileAtomically(temp, "half");
        return false;
    });
    EXPECT_EQ(outcome, CreateOutcome::Failed);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(AtomicFileTest, WritingIntoAMissingFolderFails) {
    EXPECT_FALSE(WriteFileAtomically(Path("none/f"), "x"));
    EXPECT_EQ(CreateFileExclusively(Path("none/f"), "x"), CreateOutcome::Failed);
}
