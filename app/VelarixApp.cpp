#include "app/VelarixApp.h"

#include "app/ErrorLog.h"
#include "app/Language.h"
#include "platform/Paths.h"

CVelarixApp theApp;
std::atomic<int> NetCameraActive{0};
std::atomic<int> UsbCameraActive{0};
CVelarixDlg* CurrentExamWindow = nullptr;
CStartPageDlg* CurrentStartPage = nullptr;

void CVelarixApp::PrepareProgramFolder(const std::string& programFolder) {
    ProgramFolder = programFolder;
    platform::MakeDirectories(ProgramFolder);
    GuestImageRoot = platform::JoinPath(ProgramFolder, "Guests-Image");
    platform::MakeDirectory(GuestImageRoot);
    TrimErrorLog(ProgramFolder);
    InstallShippedLanguageFiles(LanguageFolder());
}

int CVelarixApp::ExitInstance() {
    return 0;
}

std::string CVelarixApp::SetupIniPath() const {
    return platform::JoinPath(ProgramFolder, "Setup.ini");
}

std::string CVelarixApp::LanguageFolder() const {
    return platform::JoinPath(ProgramFolder, "Language");
}

std::string CVelarixApp::PresetFolder() const {
    return platform::JoinPath(ProgramFolder, "PreSetting");
}
