#include "tests/support/TestDataFolder.h"

#include "capture/CameraFlags.h"
#include "capture/CameraSettings.h"
#include "platform/AtomicFile.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "shell/Boxes.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

TestDataFolder::TestDataFolder(int languageIndex) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    path_ = dir_.path().toStdString();
    SetTipDurationMs(50);
    theApp = CVelarixApp{};
    NetCameraActive = 0;
    UsbCameraActive = 0;
    theApp.PrepareProgramFolder(path_);
    // No test may ever reach for a camera's factory address: every data
    // folder starts with cameras on a loopback address where nothing listens.
    // Tests that run a simulator write their own 127.x.y.z address.
    const std::string setup = theApp.SetupIniPath();
    EXPECT_TRUE(
        platform::WriteIniString(setup, kCameraSection, kWifiAddressKey, kUnusedLoopbackCamera));
    EXPECT_TRUE(
        platform::WriteIniString(setup, kCameraSection, kHttpAddressKey, kUnusedLoopbackCamera));
    if (languageIndex >= -1 && languageIndex < kLanguageCount) {
        // Kept as the start page keeps a choice, so a start page the test
        // opens stays in it whatever the machine's locale.
        SaveLanguageIndex(languageIndex);
        theApp.LanguageIndex = languageIndex;
        MakeFonts(languageIndex);
        theApp.LanguageFile = LanguageFilePath(languageIndex);
    }
}

// The QTemporaryDir member deletes the folder with its contents.
TestDataFolder::~TestDataFolder() = default;

std::string TestDataFolder::File(const std::string& relative) const {
    return platform::JoinPath(path_, relative);
}

void TestDataFolder::WriteFile(const std::string& relative, const std::string& content) const {
    std::string full = File(relative);
    EXPECT_TRUE(platform::MakeDirectories(platform::ParentOf(full)));
    if (!platform::WriteFileAtomically(full, content))
        throw std::runtime_error("cannot write " + full);
}

std::string TestDataFolder::ReadFile(const std::string& relative) const {
    std::string out;
    if (!platform::ReadWholeFile(File(relative), out))
        out.clear(); // a missing file reads as empty
    return out;
}

std::string BuiltFile(const std::string& name) {
    return platform::JoinPath(MIRENDO_BIN_DIR, name);
}
