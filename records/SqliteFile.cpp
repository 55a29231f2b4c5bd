#include "records/SqliteFile.h"

#include "records/FoldedText.h"
#include "records/Schema.h"
#include "records/SchemaUpgrade.h"

#include <cctype>
#include <mutex>
#include <set>
#include <sqlite3.h>

namespace records {

namespace {

// "file:" URI of a path: every byte but the plainest percent-encoded.
std::string FileUri(const std::string& path, const char* parameters) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri + "?" + parameters;
}

SqliteOpened Failed(sqlite3* db, int code, const std::string& message) {
    sqlite3_close_v2(db);
    return SqliteOpened{nullptr, DbError(code, message)};
}

SqliteOpened Newer(const std::string& path, int version) {
    SqliteOpened refused{
        nullptr,
        DbError(SQLITE_CANTOPEN, NewerFileMessage(path, version, NewestKnownSchemaVersion()))};
    refused.newerVersion = version;
    return refused;
}

// The version as the engine sees it (a change in the write-ahead log
// included), or -1.
int UserVersion(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "pragma user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

// A connection to a newer program's file is closed without copying its
// write-ahead log back: the file stays as it was.
std::optional<SqliteOpened> RefusedIfNewer(sqlite3* db, const std::string& path) {
    const int version = UserVersion(db);
    if (version <= NewestKnownSchemaVersion())
        return std::nullopt;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    return Newer(path, version);
}

// The settings every connection gets; an error when they cannot be made.
std::optional<DbError> Configure(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_create_collation_v2(db, kFoldedCollation, SQLITE_UTF8, nullptr, CompareFolded,
                                    nullptr) != SQLITE_OK)
        return DbError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    return std::nullopt;
}

// The file as it stands, never written (the journal mode is a write). A
// file in WAL mode wants its shared-memory file beside it even for
// reading; in a folder nothing can be made in, it is read as immutable
// (nobody can change it there either).
SqliteOpened OpenReadOnly(const std::string& path) {
    SqliteOpened last;
    for (const char* parameters : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(FileUri(path, parameters).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr,
                                            nullptr, nullptr) == SQLITE_OK) {
            if (auto error = Configure(db))
                return Failed(db, error->Code(), error->Message());
            if (std::optional<SqliteOpened> refused = RefusedIfNewer(db, path))
                return *refused;
            return {db, std::nullopt, true};
        }
        last = Failed(db, db ? sqlite3_extended_errcode(db) : rc,
                      std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ": " + path);
    }
    return last;
}

} // namespace

SqliteOpened OpenSqliteFile(const std::string& path) {
    // A newer program's file is not even opened when its header says so.
    if (const std::optional<int> version = VersionInHeader(path);
        version && *version > NewestKnownSchemaVersion())
        return Newer(path, *version);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        return Failed(db, db ? sqlite3_extended_errcode(db) : rc,
                      std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ": " + path);
    // A file the system lets us read only is opened so by SQLite.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return OpenReadOnly(path);
    }
    if (auto error = Configure(db))
        return Failed(db, error->Code(), error->Message());
    // The header may be older than a version in the write-ahead log.
    if (std::optional<SqliteOpened> refused = RefusedIfNewer(db, path))
        return *refused;
    // A row the operator was told is stored must survive a crash or a
    // power loss right after: in WAL mode with full syncs every commit is
    // on the disk before its statement returns. This also reads the file's
    // header, so a file that is no database fails here.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        // The file may be written but not its folder (no room for the
        // journal): read what it holds.
        if ((code & 0xFF) == SQLITE_READONLY || (code & 0xFF) == SQLITE_CANTOPEN) {
            sqlite3_close_v2(db);
            return OpenReadOnly(path);
        }
        return Failed(db, code, sqlite3_errmsg(db));
    }
    return {db, std::nullopt};
}

namespace {
std::mutex heldMutex;
std::set<sqlite3**> held;
} // namespace

void HoldConnection(sqlite3** holder) {
    const std::lock_guard lock(heldMutex);
    held.insert(holder);
}

void ReleaseConnection(sqlite3** holder) {
    const std::lock_guard lock(heldMutex);
    held.erase(holder);
}

void CloseEveryConnection() {
    const std::lock_guard lock(heldMutex);
    for (sqlite3** holder : held) {
        sqlite3_close_v2(*holder);
        *holder = nullptr;
    }
    held.clear();
}

DbValue ReadColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return DbValue::Integer(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return DbValue::Real(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return DbValue::Text(
            std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    }
    case SQLITE_BLOB: {
        auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return DbValue::Blob(
            std::string(blob ? blob : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    }
    default:
        return DbValue::Null();
    }
}

} // namespace records
