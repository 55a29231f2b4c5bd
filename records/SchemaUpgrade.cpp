/*
 * Takes a database file through a row of checks and then upgrades it in place. UpgradeDatabase
 * first reads the version from the raw header, then opens the file and asks the engine, and goes
 * on only when the file is older than the schema. HoldsRows decides whether CopyBeside must make a
 * backup, and RunSteps then applies the missing versions under a write lock. The copy has to be
 * finished before RunSteps starts, since it is what remains of the old state. A check that fails
 * ends in Refused, which logs the message and reports the version as unchanged.
 */
#include "records/SchemaUpgrade.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "records/SqliteFile.h"
#include "records/SqliteStatement.h"

#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace records {

namespace {

constexpr char kHeaderMagic[] = "SQLite format 3"; // and its terminating zero
constexpr int kUserVersionOffset = 60;

void LogUpgrade(platform::LogLevel level, const std::string& text) {
    platform::Log(level, "database", text);
}

// Logs before the message is moved into the outcome; `to` equals `from` because a refused file
// keeps its version.
UpgradeOutcome Refused(UpgradeStatus status, int from, std::string message) {
    LogUpgrade(platform::LogLevel::Error, message);
    UpgradeOutcome outcome;
    outcome.status = status;
    outcome.from = from;
    outcome.to = from;
    outcome.message = std::move(message);
    return outcome;
}

// Owns the handle it is given and closes it on destruction, so an early return in UpgradeDatabase
// needs no cleanup. Copying is deleted because two owners would close the same handle twice.
class Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    std::string Error() const { return sqlite3_errmsg(db_); }
    bool Exec(const std::string& sql) const {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The integer of a one-value query, or nullopt.
    std::optional<std::int64_t> Integer(const std::string& sql) const {
        StatementUse use(db_, sql);
        // A query that cannot be prepared, one that fails and one without a row look the same to
        // the caller.
        if (!use.Prepared().Ok() || use.Step() != SQLITE_ROW)
            return std::nullopt;
        return use.Integer(0);
    }

private:
    sqlite3* db_;
};

// Whether any table of the file holds a row (a row-less file needs no copy).
std::optional<bool> HoldsRows(const Connection& db) {
    std::vector<std::string> tables;
    {
        // SQLite's internal tables, such as sqlite_sequence, are left out: a row there is no
        // record worth a copy.
        StatementUse use(db.get(), "select name from sqlite_schema where type = 'table' and "
                                   "name not like 'sqlite_%'");
        if (!use.Prepared().Ok())
            return std::nullopt;
        int rc = SQLITE_ROW;
        while ((rc = use.Step()) == SQLITE_ROW)
            tables.push_back(use.Text(0));
        // The loop also ends on an error. Taking that for "no rows" would let the upgrade run
        // without a backup, so the answer is nullopt instead.
        if (rc != SQLITE_DONE)
            return std::nullopt;
    }
    for (const std::string& table : tables) {
        // "exists" stops at the first row found, so a large table costs no more than a small one.
        const auto any = db.Integer("select exists (select 1 from " + QuotedName(table) + ")");
        if (!any)
            return std::nullopt;
        if (*any)
            return true;
    }
    return false;
}

// A consistent copy of the database at `backup`: written under a name of
// its own, flushed, and only then given the backup's name, so that a copy
// cut off by a kill never stands there as if complete. An earlier copy of
// the same version (from an upgrade that did not finish) is replaced.
bool CopyBeside(const Connection& db, const std::string& backup, std::string& error) {
    // A leftover from an interrupted copy is removed first, because "vacuum into" refuses a target
    // file that already has content.
    const std::string partial = backup + ".partial";
    ::unlink(partial.c_str());
    {
        // The path is bound as a parameter, so a quote in a folder name needs no escaping. The
        // block ends the statement before the copy is flushed and renamed.
        StatementUse use(db.get(), "vacuum into ?");
        if (!use.Prepared().Ok()) {
            error = use.Prepared().message;
            return false;
        }
        use.Bind({partial});
        if (use.Step() != SQLITE_DONE) {
            error = db.Error();
            ::unlink(partial.c_str());
            return false;
        }
    }
    // Flushing comes before the rename; the other way round, a power loss could leave the final
    // name on incomplete content.
    if (!platform::SyncExistingFile(partial) || std::rename(partial.c_str(), backup.c_str()) != 0) {
        // The error text is built before the unlink, which may change errno.
        error = "cannot write " + backup + ": " + platform::ErrorText(errno);
        ::unlink(partial.c_str());
        return false;
    }
    platform::SyncFolderOf(backup);
    return true;
}

// Every step from `from` up, and the new version number, in one
// transaction. The version is read again inside it: another program may
// have upgraded the file meanwhile.
bool RunSteps(const Connection& db, const DatabaseSchema& schema, int& from, std::string& error) {
    // "immediate" takes the write lock at once, so no other connection can change the version
    // between the read below and the commit. If it fails no transaction is open, hence no rollback
    // here.
    if (!db.Exec("begin immediate")) {
        error = db.Error();
        return false;
    }
    // The message is fetched before the rollback, which would replace it with its own result.
    const auto fail = [&] {
        error = db.Error();
        db.Exec("rollback");
        return false;
    };
    const auto version = db.Integer("pragma user_version");
    if (!version)
        return fail();
    // Written back to the caller, which compares it with the current version to learn whether this
    // run did the upgrade.
    from = static_cast<int>(*version);
    for (const SchemaVersion& step : schema.versions) {
        // A file at version 1 skips step 1 and starts with step 2; a file at version 0 runs both.
        if (step.version <= from)
            continue;
        for (const std::string& statement : SqliteStatements(step))
            if (!db.Exec(statement))
                return fail();
    }
    if (!db.Exec("pragma user_version = " + std::to_string(schema.Current())) || !db.Exec("commit"))
        return fail();
    return true;
}

} // namespace

std::optional<int> VersionInHeader(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // 64 bytes, just enough to reach the last byte of the version; a shorter file fails the read.
    char header[kUserVersionOffset + 4];
    if (!file.read(header, sizeof header))
        return std::nullopt;
    // Both strings are built with an explicit length of 16, so the zero after the 15 characters is
    // compared too.
    if (std::string(header, sizeof kHeaderMagic) != std::string(kHeaderMagic, sizeof kHeaderMagic))
        return std::nullopt;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil
    // the higher bits.
    const auto byte = [&](int i) {
        return static_cast<std::uint32_t>(
            static_cast<unsigned char>(header[kUserVersionOffset + i]));
    };
    // The highest byte comes first: the bytes 0, 0, 1, 2 give 258.
    return static_cast<int>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
}

std::string BackupPathOf(const std::string& path, int from) {
    return path + ".v" + std::to_string(from) + ".backup";
}

std::string NewerFileMessage(const std::string& path, int version, int known) {
    return path + " was written by a newer program (database version " + std::to_string(version) +
           "; this program knows versions up to " + std::to_string(known) +
           "): it is left as it is";
}

UpgradeOutcome UpgradeDatabase(const std::string& path, const DatabaseSchema& schema) {
    const int current = schema.Current();
    // An unreadable header decides nothing here; the file goes on to the engine.
    if (const std::optional<int> header = VersionInHeader(path); header && *header > current)
        return Refused(UpgradeStatus::Newer, *header, NewerFileMessage(path, *header, current));
    SqliteOpened opened = OpenSqliteFile(path);
    if (opened.error)
        return Refused(opened.newerVersion > 0 ? UpgradeStatus::Newer : UpgradeStatus::Failed,
                       opened.newerVersion, opened.error->Message());
    const Connection db(opened.db);
    const auto version = db.Integer("pragma user_version");
    if (!version)
        return Refused(UpgradeStatus::Failed, 0, path + ": " + db.Error());
    int from = static_cast<int>(*version);
    if (from > current) // a newer file this schema does not know, though another might
        return Refused(UpgradeStatus::Newer, from, NewerFileMessage(path, from, current));
    UpgradeOutcome outcome;
    outcome.from = from;
    outcome.to = current;
    if (from == current) {
        outcome.status = UpgradeStatus::Current;
        return outcome;
    }
    const std::optional<bool> rows = HoldsRows(db);
    if (!rows)
        return Refused(UpgradeStatus::Failed, from, path + ": " + db.Error());
    std::string error;
    if (*rows) {
        outcome.backup = BackupPathOf(path, from);
        if (!CopyBeside(db, outcome.backup, error))
            return Refused(UpgradeStatus::Failed, from,
                           "cannot copy " + path +
                               " before upgrading it, so it is left at "
                               "version " +
                               std::to_string(from) + ": " + error);
    }
    if (!RunSteps(db, schema, from, error))
        return Refused(UpgradeStatus::Failed, from,
                       "cannot upgrade " + path + " from version " + std::to_string(from) +
                           ", so it is left as it was: " + error);
    outcome.from = from;
    // Equal versions at this point mean another program upgraded the file after the first check.
    // The status is then Current, though `backup` may still name a copy made here.
    outcome.status = from == current ? UpgradeStatus::Current : UpgradeStatus::Upgraded;
    if (outcome.status == UpgradeStatus::Upgraded)
        LogUpgrade(platform::LogLevel::Info,
                   path + " upgraded from version " + std::to_string(from) + " to " +
                       std::to_string(current) +
                       (outcome.backup.empty() ? " (it held no rows: no copy was needed)"
                                               : "; the copy before is " + outcome.backup));
    return outcome;
}

} // namespace records
