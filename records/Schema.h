#pragma once
// The tables of a database file and how they grew, in one description that
// every engine builds from: SQLite here (SqliteStatements), a database
// server from the same tables with statements of its own. Each version
// names the tables it adds to the one before; version 0 is what a file
// holds before versions were kept (for the customer database the register
// of its template, resources/templates/UserData.sql).
//
// Every column holds text, as the record store reads and writes it
// (records/RecordBackend.h); the kind says what the text is, so that a
// value reads back exactly whatever the engine: numbers in their shortest
// exact decimal form, times in ISO 8601 (UTC, milliseconds), lists and
// small records as JSON (records/VisitCodec.h).

#include "records/RecordBackend.h"

#include <string>
#include <vector>

namespace records {

enum class ColumnKind { Text, Integer, Real, Time, Json };

struct SchemaColumn {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
};

struct SchemaIndex {
    std::string name;
    std::vector<std::string> columns;
};

struct SchemaTable {
    std::string name;
    std::vector<SchemaColumn> columns;
    std::vector<SchemaIndex> indexes;
};

struct SchemaVersion {
    int version = 0;
    std::string summary; // for the log, in English
    std::vector<SchemaTable> addedTables;
};

struct DatabaseSchema {
    std::string file;                    // the file's name, for messages ("UserData.db")
    std::vector<SchemaVersion> versions; // from version 1 up, in order
    int Current() const { return versions.empty() ? 0 : versions.back().version; }
};

// The customer database: the register (version 0) and the visits of every
// examination (version 1).
const DatabaseSchema& CustomerSchema();

// The newest version of any database file this program knows; a file of a
// later version was written by a newer program and is never opened.
int NewestKnownSchemaVersion();

// The table of `schema` named `name` (it must be there).
const SchemaTable& SchemaTableNamed(const DatabaseSchema& schema, const std::string& name);

// What the record store needs to know of a table.
TableSpec SpecOf(const SchemaTable& table);

// The SQLite statements that add a version's tables and their indexes to a
// database of the version before ("create ... if not exists", so a step
// done again does nothing).
std::vector<std::string> SqliteStatements(const SchemaVersion& version);

// The same tables on a database server, as the upgrade steps of the
// file's part there (records/PgSchema.h, SchemaPart::upgrades): one script
// per version after the template's (version 0), names folded to lower case
// as the server folds them.
std::vector<std::string> ServerUpgrades(const DatabaseSchema& schema);

} // namespace records
