#pragma once
// Versions of the rows of a SQLite file, so that the embedded store
// refuses a change made on a row that changed meanwhile exactly as the
// server does: beside the template's columns a column "RowVersion" (1 for
// a row the store adds, one more with each change it makes). A file stays
// what an older program of this kind reads and writes: it never names the
// column, so a row it adds has none (read as version 0), and a change it
// makes raises the version through a trigger of plain SQL.

#include "records/RecordBackend.h"

struct sqlite3;

namespace records {

inline constexpr const char* kRowVersionColumn = "RowVersion";

// Adds the column and its trigger where they are missing.
[[nodiscard]] StoreOutcome PrepareRowVersions(sqlite3* db, const TableSpec& spec);

} // namespace records
