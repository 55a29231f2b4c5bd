#include "platform/SqliteScript.h"

#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace platform {

bool BuildDatabaseFromScript(const std::string& path, std::string_view sqlScript) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                             nullptr);
    bool ok = rc == SQLITE_OK;
    std::string script = "BEGIN;\n" + std::string(sqlScript) + "\nCOMMIT;";
    if (ok)
        ok = sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (db)
        ok = (sqlite3_close(db) == SQLITE_OK) && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

} // namespace platform
