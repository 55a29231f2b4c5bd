#include "records/StoreSettings.h"

#include "platform/IniFile.h"
#include "platform/IniProfile.h"
#include "platform/Log.h"
#include "records/ServerAddress.h"

#include <unistd.h>

namespace records {

namespace {

constexpr size_t kValueBytes = 4096;

std::string Read(const std::string& path, const char* key) {
    return platform::ReadIniString(path, kDatabaseSection, key, "", kValueBytes);
}

std::string Trimmed(std::string text) {
    const size_t start = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

} // namespace

StoreSettings LoadStoreSettings(const std::string& setupIniPath) {
    StoreSettings settings;
    settings.server = Trimmed(Read(setupIniPath, kServerKey));
    settings.sharedFolder = Trimmed(Read(setupIniPath, kSharedFolderKey));
    settings.station = StationName(Trimmed(Read(setupIniPath, kStationKey)));
    if (!settings.server.empty() && HasPassword(settings.server)) {
        platform::Log(platform::LogLevel::Error, "database",
                      "Setup.ini [database] server holds a password (" +
                          ScrubbedServerAddress(settings.server) +
                          "); it is not used: put the password in the password file");
        settings.server.clear();
    } else if (!settings.server.empty() && !IsServerAddress(settings.server)) {
        platform::Log(platform::LogLevel::Error, "database",
                      "Setup.ini [database] server is no connection string: " +
                          ScrubbedServerAddress(settings.server));
        settings.server.clear();
    }
    return settings;
}

SaveSettingsResult SaveStoreSettings(const std::string& setupIniPath,
                                     const StoreSettings& settings) {
    const std::string server = Trimmed(settings.server);
    if (!server.empty() && HasPassword(server))
        return SaveSettingsResult::PasswordInAddress;
    if (!server.empty() && !IsServerAddress(server))
        return SaveSettingsResult::NotAnAddress;
    const std::string folder = Trimmed(settings.sharedFolder);
    const std::string station = Trimmed(settings.station);
    bool allSet = true;
    const bool written = platform::EditIniFile(setupIniPath, [&](platform::IniDocument& ini) {
        for (const auto& [key, text] :
             {std::pair<const char*, const std::string&>{kServerKey, server},
              {kSharedFolderKey, folder},
              {kStationKey, station}})
            if (text.empty())
                ini.RemoveKey(kDatabaseSection, key);
            else
                allSet = ini.Set(kDatabaseSection, key, text) && allSet;
    });
    return written && allSet ? SaveSettingsResult::Saved : SaveSettingsResult::NotWritten;
}

std::string StationName(const std::string& configured) {
    std::string name = configured;
    if (name.empty()) {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0)
            name = host;
    }
    std::string safe;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe.push_back(plain ? c : '-');
        if (safe.size() == 32)
            break;
    }
    return safe.empty() ? "station" : safe;
}

} // namespace records
