#include "settings/PresetsFile.h"

#include "platform/Paths.h"
#include "report/PageHeader.h"
#include "shell/VelarixApp.h"

namespace settings {

std::string PresetsFileForWriting() {
    const std::string folder = report::PresetsFolder(theApp.ProgramFolder);
    if (!platform::IsDirectory(folder))
        platform::MakeDirectories(folder);
    return report::PresetsFilePath(theApp.ProgramFolder);
}

} // namespace settings
