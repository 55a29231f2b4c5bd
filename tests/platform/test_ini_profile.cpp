#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/IniProfile.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace platform;

class IniProfileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) { return JoinPath(dir_.path().toStdString(), name); }
    void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomically(path, text));
    }
    std::string Read(const std::string& path) {
        std::string s;
        if (!ReadWholeFile(path, s))
            s.clear(); // a missing file reads as empty
        return s;
    }
    QTemporaryDir dir_;
};

TEST_F(IniProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
    std::string path = Path("a.ini");
    EXPECT_EQ(ReadIniString(path, "s", "k", "dflt", 100), "dflt");
    EXPECT_EQ(ReadIniInt(path, "s", "k", 7), 7);
    Write(path, "[s]\nk=v\n");
    EXPECT_EQ(ReadIniString(path, "x", "k", "dflt", 100), "dflt");
    EXPECT_EQ(ReadIniString(path, "s", "x", "dflt", 100), "dflt");
    EXPECT_EQ(ReadIniString(path, "S", "K", "dflt", 100), "v");
}

TEST_F(IniProfileTest, BufferSizeCutsToSizeLessOneWithoutSplittingCharacters) {
    std::string path = Path("b.ini");
    Write(path, "[s]\nascii=abcdef\ncjk=头发头皮\n"); // three bytes per character
    struct Case {
        const char* key;
        size_t size;
        const char* want;
    } cases[] = {
        {"ascii", 0, ""},       {"ascii", 1, ""},         {"ascii", 4, "abc"},
        {"ascii", 7, "abcdef"}, {"ascii", 100, "abcdef"}, {"cjk", 4, "头"},
        {"cjk", 6, "头"},       {"cjk", 7, "头发"},       {"cjk", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.size));
        EXPECT_EQ(ReadIniString(path, "s", c.key, "", c.size), c.want);
    }
    // The default is cut the same way.
    EXPECT_EQ(ReadIniString(path, "s", "none", "Not found", 4), "Not");
}

TEST_F(IniProfileTest, IntegersParseLikeTheClassicProfileCall) {
    std::string path = Path("c.ini");
    Write(path, "[s]\na=42\nb=-1\nc=+7\nd=12abc\ne=abc\nf=\ng= 5 \nh=99999999999\n");
    struct Case {
        const char* key;
        int want;
    } cases[] = {{"a", 42}, {"b", -1}, {"c", 7},  {"d", 12},        {"e", 0},
                 {"f", 0},  {"g", 5},  {"x", 33}, {"h", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ReadIniInt(path, "s", c.key, 33), c.want);
    }
}

TEST_F(IniProfileTest, WriteCreatesFileSectionAndKey) {
    std::string path = Path("Setup.ini");
    ASSERT_TRUE(WriteIniString(path, "setup", "language", "2"));
    EXPECT_EQ(Read(path), "[setup]\nlanguage=2\n");
    ASSERT_TRUE(WriteIniString(path, "camera", "wifi_address", "127.0.0.1"));
    ASSERT_TRUE(WriteIniString(path, "setup", "language", "3"));
    EXPECT_EQ(Read(path), "[setup]\nlanguage=3\n[camera]\nwifi_address=127.0.0.1\n");
    EXPECT_EQ(ReadIniInt(path, "setup", "language", 0), 3);
}

TEST_F(IniProfileTest, WriteIntoAnExistingFileKeepsEveryOtherLine) {
    std::string path = Path("Alopecia.dll");
    const std::string before = "\xEF\xBB\xBF; presets\r\n[Organization]\r\nName=Old Salon\r\n\r\n"
                               "[MAN1]\r\nHairs=1200\r\n; hand note\r\n";
    Write(path, before);
    ASSERT_TRUE(WriteIniString(path, "organization", "name", "New Salon"));
    EXPECT_EQ(Read(path), "\xEF\xBB\xBF; presets\r\n[Organization]\r\nName=New Salon\r\n\r\n"
                          "[MAN1]\r\nHairs=1200\r\n; hand note\r\n");
    ASSERT_TRUE(WriteIniString(path, "MAN1", "Hairs", std::nullopt));
    EXPECT_EQ(ReadIniString(path, "MAN1", "Hairs", "gone", 100), "gone");
}

TEST_F(IniProfileTest, AChangedFileIsSeenAtTheNextRead) {
    std::string path = Path("lang.ini");
    Write(path, "[Setting]\nK=one\n");
    EXPECT_EQ(ReadIniString(path, "Setting", "K", "", 100), "one");
    // Same size, written in place by an editor within the same second.
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << "[Setting]\nK=two\n";
    }
    EXPECT_EQ(ReadIniString(path, "Setting", "K", "", 100), "two");
    Write(path, "[Setting]\nK=three, longer\n");
    EXPECT_EQ(ReadIniString(path, "Setting", "K", "", 100), "three, longer");
    ::unlink(path.c_str());
    EXPECT_EQ(ReadIniString(path, "Setting", "K", "Not found", 100), "Not found");
}

TEST_F(IniProfileTest, WriteIntoAnUnwritableFolderFails) {
    EXPECT_FALSE(WriteIniString(Path("no/such/folder/x.ini"), "s", "k", "v"));
}

TEST_F(IniProfileTest, OneEditChangesSeveralKeysInOneWrite) {
    std::string path = Path("presets.ini");
    Write(path, "[a]\nx=1\ny=2\n[b]\nz=3\n");
    ASSERT_TRUE(EditIniFile(path, [](IniDocument& doc) {
        EXPECT_TRUE(doc.Set("a", "x", "10"));
        EXPECT_TRUE(doc.Set("b", "z", "30"));
        EXPECT_TRUE(doc.Set("c", "w", "40"));
    }));
    EXPECT_EQ(Read(path), "[a]\nx=10\ny=2\n[b]\nz=30\n[c]\nw=40\n");
    EXPECT_EQ(ReadIniInt(path, "b", "z", 0), 30);
}

TEST_F(IniProfileTest, AFileThatExistsButCannotBeReadIsNeverReplaced) {
    // Something that is there but cannot be opened for reading, even by
    // root: a socket. Replacing it by a file with only the edited key would
    // lose whatever the real file held.
    std::string path = Path("locked.ini");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(WriteIniString(path, "s", "k", "v"));
    EXPECT_FALSE(EditIniFile(path, [](IniDocument& doc) { EXPECT_TRUE(doc.Set("s", "k", "v")); }));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ::close(fd);
}

TEST_F(IniProfileTest, ConcurrentReadersSeeConsistentValues) {
    std::string path = Path("shared.ini");
    Write(path, "[s]\nk=1\n");
    std::atomic<bool> bad{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                std::string v = ReadIniString(path, "s", "k", "", 10);
                if (v != "1" && v != "2")
                    bad = true;
            }
        });
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(WriteIniString(path, "s", "k", i % 2 ? "1" : "2"));
    for (auto& r : readers)
        r.join();
    EXPECT_FALSE(bad);
}

// Setting a value to text with a line break never adds a key to the file.
TEST_F(IniProfileTest, ALineBreakInAValueInjectsNoKey) {
    std::string path = Path("Setup.ini");
    ASSERT_TRUE(WriteIniString(path, "camera", "wifi_address", "127.0.0.1"));
    ASSERT_TRUE(WriteIniString(path, "camera", "http_greeting", "MJP\nwifi_address=127.9.9.9"));
    EXPECT_EQ(ReadIniString(path, "camera", "wifi_address", "", 100), "127.0.0.1");
    EXPECT_EQ(ReadIniString(path, "camera", "http_greeting", "", 100),
              "MJP wifi_address=127.9.9.9");
    EXPECT_EQ(Read(path), "[camera]\nwifi_address=127.0.0.1\nhttp_greeting=MJP "
                          "wifi_address=127.9.9.9\n");

    const std::string before = Read(path);
    EXPECT_FALSE(WriteIniString(path, "camera", "x\nwifi_address", "127.9.9.9"));
    EXPECT_FALSE(WriteIniString(path, "camera]\n[camera", "wifi_address", "127.9.9.9"));
    EXPECT_EQ(Read(path), before);
}

// A file far larger than any settings file is not read (its keys give their
// defaults) and not rewritten; the log says why.
TEST_F(IniProfileTest, AFileAboveTheSizeLimitReadsAsMissingAndIsKept) {
    std::string path = Path("Setup.ini");
    const std::string huge =
        "[setup]\nlanguage=3\n" + std::string(static_cast<size_t>(kMaxIniFileBytes), '\n');
    Write(path, huge);
    const std::string log = Path("error.log");
    SetLogFile(log);
    EXPECT_EQ(ReadIniInt(path, "setup", "language", 0), 0);
    EXPECT_EQ(ReadIniString(path, "setup", "language", "dflt", 10), "dflt");
    EXPECT_FALSE(WriteIniString(path, "setup", "language", "2"));
    SetLogFile("");
    EXPECT_EQ(Read(path), huge);
    const std::string lines = Read(log);
    // One line for the reads (however many), one for the refused write.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_NE(lines.find(path + " is larger than 4 MB"), std::string::npos) << lines;

    // Just below the limit it is an ordinary file.
    Write(path,
          "[setup]\nlanguage=3\n" + std::string(static_cast<size_t>(kMaxIniFileBytes) - 20, '\n'));
    EXPECT_EQ(ReadIniInt(path, "setup", "language", 0), 3);
}

// A file written a moment ago is checked at each read, but parsed again
// only when its bytes changed.
TEST_F(IniProfileTest, AFreshFileIsNotParsedAgainAtEveryRead) {
    std::string path = Path("fresh.ini");
    Write(path, "[s]\nk=1\n");
    const uint64_t before = IniFileParses();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ReadIniInt(path, "s", "k", 0), 1);
    EXPECT_EQ(IniFileParses() - before, 1u);

    // Changed in place within the same tick, same size: seen, parsed once.
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << "[s]\nk=2\n";
    }
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ReadIniInt(path, "s", "k", 0), 2);
    EXPECT_EQ(IniFileParses() - before, 2u);
}
