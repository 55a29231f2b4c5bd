// The record backend suite on the embedded engine: a SQLite file in the
// test's folder; a second station is a second connection to that file.
#include "platform/Paths.h"
#include "records/SqliteBackend.h"
#include "tests/records/RecordBackendEngines.h"

#include <sqlite3.h>

namespace {

std::unique_ptr<records::RecordBackend> MakeSqlite(const records::TableSpec& spec,
                                                   const std::string& folder, int station) {
    const std::string path = platform::JoinPath(folder, "records.db");
    if (station == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, PlainTableScript(spec).c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto backend = std::make_unique<records::SqliteBackend>(spec);
    if (!backend->Open(path).Ok())
        return nullptr;
    return backend;
}

} // namespace

std::vector<BackendMaker> EnginesUnderTest() {
    return {{"Sqlite", MakeSqlite, false}};
}
