#include "report/PresetsFile.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "report/PageHeader.h"
#include "shell/Templates.h"
#include "shell/VelarixApp.h"

namespace report {

std::string PreparePresetsFile() {
    const std::string folder = PresetsFolder(theApp.ProgramFolder);
    const std::string path = PresetsFilePath(theApp.ProgramFolder);
    if (!platform::MakeDirectories(folder)) {
        platform::Log(platform::LogLevel::Error, "file", "cannot create " + folder);
        return path;
    }
    if (!platform::FileExists(path))
        WriteTemplateFile(path, kTemplatePresets); // logs its own failure
    return path;
}

} // namespace report
