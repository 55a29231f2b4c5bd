#include "exports/CsvFile.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "platform/UniqueFileName.h"

namespace exports {

CsvFileOutcome WriteCsvFile(const CsvTable& table, const std::string& folder,
                            const std::string& stem) {
    CsvFileOutcome outcome;
    if (const int error = platform::MakeWritableFolder(folder); error != 0) {
        platform::Log(platform::LogLevel::Error, "csv",
                      "the folder " + folder + " cannot be written: " + platform::ErrorText(error));
        outcome.detail = folder;
        return outcome;
    }
    const std::optional<std::string> path = platform::CreateUniqueFile(
        folder, platform::SafeFileNameComponent(stem), ".csv", table.Bytes());
    if (!path) {
        platform::Log(platform::LogLevel::Error, "csv",
                      "no CSV file could be written in " + folder);
        outcome.detail = folder;
        return outcome;
    }
    platform::Log(platform::LogLevel::Info, "csv",
                  "wrote " + *path + " (" + std::to_string(table.Rows()) + " rows)");
    outcome.path = *path;
    return outcome;
}

} // namespace exports
