#include "shell/VelarixApp.h"

#include "platform/Paths.h"

CVelarixApp theApp;

int CVelarixApp::ExitInstance() {
    return 0;
}

std::string CVelarixApp::RecordFilesFolder() const {
    return SharedFolder.empty() ? ProgramFolder : SharedFolder;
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
