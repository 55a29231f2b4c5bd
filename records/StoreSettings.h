#pragma once
// Where the records are kept: section "database" of Setup.ini.
//
//   [database]
//   server=postgresql://mirendo@clinic-server/mirendo
//   shared_folder=/mnt/clinic
//   station=room-2
//
// `server` is a libpq connection string or URI; empty (or missing) keeps
// the records in the SQLite files of the data folder, as always. With a
// server set, the SQLite files are not used, and pictures, pages and
// photos go to `shared_folder` (a network share the system mounts; the
// data folder when empty). `station` names this station in the names of
// the files it writes there and in the server's write ids (the host's
// name when empty). A password never belongs in Setup.ini: an address that
// holds one is refused, saved or read (libpq's password file or service
// file holds it).

#include <string>

namespace records {

inline constexpr const char* kDatabaseSection = "database";
inline constexpr const char* kServerKey = "server";
inline constexpr const char* kSharedFolderKey = "shared_folder";
inline constexpr const char* kStationKey = "station";

struct StoreSettings {
    std::string server;
    std::string sharedFolder;
    std::string station;
    bool UsesServer() const { return !server.empty(); }
};

// The settings of the Setup.ini at `setupIniPath`. A server address that
// holds a password, or that libpq cannot read, is left out (and logged,
// scrubbed): the records stay in the data folder.
StoreSettings LoadStoreSettings(const std::string& setupIniPath);

enum class SaveSettingsResult { Saved, PasswordInAddress, NotAnAddress, NotWritten };

// Writes the three keys (an empty value removes its key).
[[nodiscard]] SaveSettingsResult SaveStoreSettings(const std::string& setupIniPath,
                                                   const StoreSettings& settings);

// The station's name: `configured`, else the host's name, made safe for
// file names (letters, digits, '-', '_'; at most 32 characters).
std::string StationName(const std::string& configured);

} // namespace records
