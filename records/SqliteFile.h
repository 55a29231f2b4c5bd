#pragma once
// Opening a record database file the way every connection of the program
// does, whichever part of the store holds it: an existing file only (never
// created here), extended result codes, a busy wait of five seconds, the
// folded collation of the finds, WAL with full syncs. A file that can be
// read but not written (or whose folder takes no journal) is opened
// read-only, as it stands: every query reads it, every change fails. A
// file of a later database version than this program knows
// (records/Schema.h) was written by a newer program and is refused, left
// as it is.

#include "records/DbError.h"
#include "records/DbValue.h"

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// The collation of text finds that ignore case (records/FoldedText.h).
// Every connection registers it when it opens.
inline constexpr const char* kFoldedCollation = "folded";

struct SqliteOpened {
    sqlite3* db = nullptr;        // owned by the caller (sqlite3_close_v2) when set
    std::optional<DbError> error; // set when the file could not be opened
    bool readOnly = false;        // the file could be read but not written
    int newerVersion = 0;         // > 0: refused, written by a newer program of this version
};

// Opens the file at `path`. A row stored through the connection is on the
// disk when its statement returns. On failure nothing stays open.
[[nodiscard]] SqliteOpened OpenSqliteFile(const std::string& path);

// Every connection the program holds is known by the member that holds it,
// so the program's end can close them all (a database in WAL mode is then
// left whole in its one file). The holder names its member after it opened
// the connection, and takes it back before it closes the connection
// itself; a connection closed by CloseEveryConnection leaves its member
// null.
void HoldConnection(sqlite3** holder);
void ReleaseConnection(sqlite3** holder);
void CloseEveryConnection();

// Column `column` of the statement's current row, as SQLite holds it.
DbValue ReadColumnValue(sqlite3_stmt* stmt, int column);

} // namespace records
