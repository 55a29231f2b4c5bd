#include "tests/records/DatabaseDump.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SqliteScript.h"

#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

namespace db_dump {

namespace {

std::string TextOf(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return "<null>";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

std::vector<std::vector<std::string>> Query(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row.push_back(TextOf(stmt, i));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace

Dump Read(const std::string& path) {
    Dump dump;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return dump;
    }
    const auto version = Query(db, "pragma user_version");
    dump.version = version.empty() ? -1 : std::stoi(version[0][0]);
    const auto integrity = Query(db, "pragma integrity_check");
    dump.integrity = integrity.empty() ? "no answer" : integrity[0][0];
    for (const auto& row : Query(db, "select name, type, sql from sqlite_schema where name not "
                                     "like 'sqlite_%' order by name")) {
        dump.schema[row[0]] = row[2];
        if (row[1] == "table")
            dump.rows[row[0]] = Query(db, "select rowid, * from \"" + row[0] + "\" order by rowid");
    }
    sqlite3_close(db);
    return dump;
}

std::string CustomerTemplateScript() {
    std::string script;
    if (!platform::ReadWholeFile(
            platform::JoinPath(MIRENDO_SOURCE_DIR, "resources/templates/UserData.sql"), script))
        throw std::runtime_error("the customer template cannot be read");
    return script;
}

std::string TemplateCustomerDatabase(const std::string& folder) {
    const std::string path = platform::JoinPath(folder, "UserData.db");
    if (!platform::BuildDatabaseFromScript(path, CustomerTemplateScript()))
        throw std::runtime_error("cannot build " + path);
    return path;
}

std::string FixtureCopy(const std::string& name, const std::string& folder) {
    const std::string path = platform::JoinPath(folder, "UserData.db");
    std::filesystem::copy_file(
        platform::JoinPath(MIRENDO_SOURCE_DIR, "tests/records/fixtures", name), path,
        std::filesystem::copy_options::overwrite_existing);
    return path;
}

bool Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string bytes;
        if (entry.is_regular_file() && !platform::ReadWholeFile(entry.path().string(), bytes))
            bytes = "(unreadable)";
        files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                                  std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

} // namespace db_dump
