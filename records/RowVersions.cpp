#include "records/RowVersions.h"

#include "records/SqliteStatement.h"

#include <sqlite3.h>

namespace records {

namespace {

StoreOutcome Exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return SqliteFailure(db, StoreStatus::Unavailable);
    return {};
}

} // namespace

StoreOutcome PrepareRowVersions(sqlite3* db, const TableSpec& spec) {
    StatementUse has(db, "select count(*) from pragma_table_info(?) where name = ?");
    if (!has.Prepared().Ok())
        return has.Prepared();
    has.Bind({spec.table, kRowVersionColumn});
    if (has.Step() != SQLITE_ROW)
        return SqliteFailure(db, StoreStatus::Unavailable);
    const bool present = has.Integer(0) > 0;
    has.Reset();
    const std::string table = QuotedName(spec.table);
    const std::string version = QuotedName(kRowVersionColumn);
    if (!present)
        if (StoreOutcome added =
                Exec(db, "alter table " + table + " add column " + version + " integer");
            !added.Ok())
            return added;
    // Only a change of the record's own columns (every column of the
    // table but the version and the find keys, whichever of them a store
    // shows) that leaves the version as it was (an older program's) raises
    // it; the store's own changes set it themselves, and filling a find key
    // is no change of the record.
    std::string columns;
    StatementUse names(db, "select name from pragma_table_info(?) where name <> ? and name not"
                           " like '%Folded' order by cid");
    if (!names.Prepared().Ok())
        return names.Prepared();
    names.Bind({spec.table, kRowVersionColumn});
    int rc = SQLITE_ROW;
    while ((rc = names.Step()) == SQLITE_ROW)
        columns += (columns.empty() ? "" : ", ") + QuotedName(names.Text(0));
    if (rc != SQLITE_DONE)
        return SqliteFailure(db, StoreStatus::Unavailable);
    return Exec(db, "create trigger if not exists " + QuotedName(spec.table + "_RowVersion") +
                        " after update of " + columns + " on " + table + " when new." + version +
                        " is old." + version + " begin update " + table + " set " + version +
                        " = coalesce(old." + version + ", 0) + 1 where rowid = new.rowid; end");
}

} // namespace records
