#pragma once
// Bringing a database file up to the version of its schema (records/
// Schema.h), in place. The version is SQLite's user version (PRAGMA
// user_version). An older file is first copied beside itself
// ("UserData.db.v0.backup": a consistent copy, on the disk under its name
// only once complete), then every step up to today's version runs in one
// transaction with the new version number: a kill or a power loss during
// the upgrade leaves the file as it was, and the next start upgrades it
// again. A file that holds no row needs no copy.
//
// A file of a later version than this program knows was written by a
// newer program: it is refused and left untouched, not even opened by the
// database engine (its version is read from the file's header).

#include "records/Schema.h"

#include <optional>
#include <string>

namespace records {

enum class UpgradeStatus {
    Current,  // already of today's version: nothing was done
    Upgraded, // brought up to today's version
    Newer,    // written by a newer program: refused, untouched
    Failed,   // could not be read, copied or upgraded: left as it was
};

struct [[nodiscard]] UpgradeOutcome {
    UpgradeStatus status = UpgradeStatus::Failed;
    int from = 0;        // the file's version before
    int to = 0;          // after
    std::string backup;  // the copy made before the upgrade; empty: none was needed
    std::string message; // for every status but Current and Upgraded, in English
    bool Usable() const {
        return status == UpgradeStatus::Current || status == UpgradeStatus::Upgraded;
    }
};

// The user version in the header of the database file at `path` (bytes 60
// to 63 of SQLite's file format, big-endian), read as bytes without the
// engine; nullopt when the file is shorter than a header or no database.
// A change committed to a write-ahead log and not yet copied back shows
// only once the engine opened the file.
std::optional<int> VersionInHeader(const std::string& path);

// Where the copy made before upgrading from version `from` lies.
std::string BackupPathOf(const std::string& path, int from);

// Brings the file at `path` (which must exist) up to `schema`'s version.
// Each outcome but Current is written to the log.
UpgradeOutcome UpgradeDatabase(const std::string& path, const DatabaseSchema& schema);

// The message of a file written by a newer program.
std::string NewerFileMessage(const std::string& path, int version, int known);

} // namespace records
