// Preparing the data folder: the first step of the start-up sequence, kept
// apart from the context itself so the services it sets up (error log,
// language files) may read the context without a circle.
#include "shell/VelarixApp.h"

#include "platform/Paths.h"
#include "shell/Boxes.h"
#include "shell/ErrorLog.h"
#include "shell/Fonts.h"
#include "shell/Language.h"

void CVelarixApp::PrepareProgramFolder(const std::string& programFolder) {
    ProgramFolder = programFolder;
    platform::MakeDirectories(ProgramFolder);
    GuestImageRoot = platform::JoinPath(ProgramFolder, "Guests-Image");
    platform::MakeDirectory(GuestImageRoot);
    shell::StartErrorLog(ProgramFolder);
    shell::InstallOperatorTips();
    shell::InstallSkinFonts();
    InstallShippedLanguageFiles(LanguageFolder());
}
