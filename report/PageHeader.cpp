#include "report/PageHeader.h"

#include "platform/IniProfile.h"
#include "platform/Paths.h"

namespace report {

std::string PresetsFolder(const std::string& programFolder) {
    return platform::JoinPath(programFolder, "PreSetting");
}

std::string PresetsFilePath(const std::string& programFolder) {
    return platform::JoinPath(PresetsFolder(programFolder), "Alopecia.dll");
}

std::string ReadOrganizationName(const std::string& presetsPath) {
    return platform::ReadIniString(presetsPath, "Organization", "Name", "",
                                   kOrganizationNameBuffer);
}

HeaderParticulars PageHeaderParticulars(bool customerChosen, std::string_view name,
                                        std::string_view sex, std::string_view age) {
    if (!customerChosen)
        return {"Customer", "-", "-"};
    return {std::string(name), std::string(sex), std::string(age)};
}

} // namespace report
