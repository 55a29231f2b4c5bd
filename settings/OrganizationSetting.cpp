#include "settings/OrganizationSetting.h"

#include "platform/IniProfile.h"
#include "settings/OneLineValue.h"

namespace settings {

OrganizationSave SaveOrganizationName(const std::string& presetsPath, std::string_view name) {
    const std::string value = OneLineValue(name);
    if (value.empty())
        return OrganizationSave::Empty;
    if (!platform::WriteIniString(presetsPath, "Organization", "Name", value))
        return OrganizationSave::WriteFailed;
    return OrganizationSave::Saved;
}

} // namespace settings
