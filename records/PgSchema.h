#pragma once
// The program's tables on a database server, from the same description as
// its SQLite files: each database file of the data folder is a schema of
// its own on the server ("userdata", "product", "detectsetup"), built by
// running the file's own template script there (the templates are written
// in the SQL both engines speak), so both engines have one set of tables,
// columns and text limits. Beside a template's columns every table gets
//   row_key      the row's key, handed out by the server; stored order;
//   row_version  1 for a new row, one more with every change;
//   row_writer   the write that last stored the row (station, process,
//                count), so a write whose answer was lost can be looked up;
// and a trigger that tells every change to the listeners of other stations
// (NOTIFY on kChangeChannel). The schema "mirendo" holds what the stations
// share: the versions of the parts (schema_version), the record numbers
// handed out (record_numbers), the caseless collation of finds.
//
// Preparing is safe to run from several stations at once (one advisory
// lock) and again (what exists is kept); a part whose version is newer
// than this program knows is refused, untouched.

#include "records/PgConnection.h"

#include <string>
#include <vector>

namespace records {

inline constexpr const char* kChangeChannel = "mirendo_changes";
inline constexpr const char* kSharedSchema = "mirendo";

// One database file's tables on the server.
struct SchemaPart {
    std::string name;   // the server schema: "userdata"
    std::string script; // the template script that builds its tables
    // Steps from one version to the next: upgrades[0] takes version 1 (what
    // the script builds) to 2; a new part takes every step after its script.
    std::vector<std::string> upgrades = {};
    int Version() const { return 1 + static_cast<int>(upgrades.size()); }
};

enum class SeedRows {
    Keep,    // a new part keeps the rows its template writes (the knowledge base)
    Discard, // a new part starts empty (records copied from a station follow)
};

struct PreparedSchema {
    std::vector<std::string> created; // the parts made by this call
};

[[nodiscard]] StoreValue<PreparedSchema> PrepareServerSchema(PgConnection& connection,
                                                             const std::vector<SchemaPart>& parts,
                                                             SeedRows seed = SeedRows::Keep);

// "userdata.info" as the server names it, quoted.
std::string PgTableName(const std::string& part, const std::string& table);

} // namespace records
