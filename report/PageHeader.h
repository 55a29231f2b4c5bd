#pragma once
// What the header of every report page shows besides the date: the
// customer's particulars and the organization name kept in the presets
// file "PreSetting/Alopecia.dll" (an INI text despite its name).

#include <string>
#include <string_view>

namespace report {

// "<programFolder>/PreSetting" and "<programFolder>/PreSetting/Alopecia.dll".
std::string PresetsFolder(const std::string& programFolder);
std::string PresetsFilePath(const std::string& programFolder);

inline constexpr size_t kOrganizationNameBuffer = 1000; // so at most 999 bytes

// `Name` of section `Organization` in the presets file, at most 999 bytes
// (never half a character); empty when the file, section or key is
// missing. The caller makes sure beforehand that the file exists (written
// from its template when missing).
std::string ReadOrganizationName(const std::string& presetsPath);

struct HeaderParticulars {
    std::string name;
    std::string sex;
    std::string age;
};

// The particulars of a chosen customer as they stand; otherwise the fixed
// "Customer", "-" and "-".
HeaderParticulars PageHeaderParticulars(bool customerChosen, std::string_view name,
                                        std::string_view sex, std::string_view age);

} // namespace report
