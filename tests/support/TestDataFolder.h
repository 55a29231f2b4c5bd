#pragma once
// Each test runs against a data folder of its own: a fresh temporary
// folder set up as the program's folder, with its own copy of the shipped
// language files, a Setup.ini whose camera addresses are loopback, and
// short tip boxes.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

// Where every test's cameras point unless the test says otherwise.
inline constexpr const char* kUnusedLoopbackCamera = "127.0.9.9";

inline constexpr int kLeaveLanguageUnset = -2;

class TestDataFolder {
public:
    // languageIndex: the language the application uses, as if chosen on
    // the start page (-1: no selection; kept in Setup.ini);
    // kLeaveLanguageUnset leaves language resolution to the test (Setup.ini
    // then holds no language, and a start page follows the locale).
    explicit TestDataFolder(int languageIndex = 2);
    ~TestDataFolder();

    const std::string& Path() const { return path_; }
    std::string File(const std::string& relative) const;
    // Writes a file below the folder, creating its parents.
    void WriteFile(const std::string& relative, const std::string& content) const;
    std::string ReadFile(const std::string& relative) const;

private:
    QTemporaryDir dir_;
    std::string path_;
};

// gtest fixture with one data folder per test, English by default.
class DataFolderTest : public ::testing::Test {
protected:
    TestDataFolder data_{2};
};

// Absolute path of a built program or library in the build's bin folder.
std::string BuiltFile(const std::string& name);
