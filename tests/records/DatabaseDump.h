#pragma once
// What the schema and upgrade tests compare of a database file: every row
// of every table with its row id, and the file's schema, read with SQLite
// alone; and the files they start from.

#include <map>
#include <string>
#include <vector>

namespace db_dump {

struct Dump {
    int version = -1;                          // user_version; -1: the file could not be read
    std::string integrity;                     // "ok" when the file passes SQLite's check
    std::map<std::string, std::string> schema; // name -> sql, of tables, indexes and triggers
    std::map<std::string, std::vector<std::vector<std::string>>> rows; // table -> rowid, values
};

Dump Read(const std::string& path);

// The customer database of the program's template, built in `folder`.
std::string TemplateCustomerDatabase(const std::string& folder);
// The template's script itself.
std::string CustomerTemplateScript();

// A committed fixture (tests/records/fixtures/<name>) copied into `folder`
// as "UserData.db".
std::string FixtureCopy(const std::string& name, const std::string& folder);

// Runs `sql` on the file (test set-up); false on failure.
bool Exec(const std::string& path, const std::string& sql);

// Every file of `folder` with its size and a hash of its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder);

} // namespace db_dump
