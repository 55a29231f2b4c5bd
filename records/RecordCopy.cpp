#include "records/RecordCopy.h"

#include "platform/Paths.h"
#include "records/DatabaseFiles.h"
#include "records/PgBackend.h"
#include "records/RecordStore.h"
#include "records/RowVersions.h"
#include "records/SqliteFile.h"
#include "records/SqliteStatement.h"

#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace records {

namespace {

// Rows written by one statement.
constexpr size_t kBatchRows = 200;

struct SourceTable {
    std::string name;
    std::vector<std::string> columns;
};

StoreValue<std::vector<SourceTable>> SourceTables(sqlite3* db) {
    StoreValue<std::vector<SourceTable>> out;
    StatementUse tables(db, "select name from sqlite_master where type = 'table' and name not"
                            " like 'sqlite_%' order by rowid");
    if (!tables.Prepared().Ok())
        return {tables.Prepared()};
    int rc = SQLITE_ROW;
    while ((rc = tables.Step()) == SQLITE_ROW)
        out.value.push_back({tables.Text(0), {}});
    if (rc != SQLITE_DONE)
        return {SqliteFailure(db, StoreStatus::Unavailable)};
    for (SourceTable& table : out.value) {
        StatementUse columns(db, "select name from pragma_table_info(?) order by cid");
        columns.Bind({table.name});
        while ((rc = columns.Step()) == SQLITE_ROW) {
            const std::string name = columns.Text(0);
            // The stores' own columns are made anew on the server.
            if (name != kRowVersionColumn &&
                !(name.size() > 6 && name.compare(name.size() - 6, 6, "Folded") == 0))
                table.columns.push_back(name);
        }
        if (rc != SQLITE_DONE)
            return {SqliteFailure(db, StoreStatus::Unavailable)};
    }
    return out;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The columns the server's table has of `columns` (its names fold).
StoreValue<std::vector<std::string>> SharedColumns(PgDatabase& server, const std::string& part,
                                                   const SourceTable& table) {
    PgReply reply = server.Run("select column_name from information_schema.columns where"
                               " table_schema = $1 and table_name = $2",
                               {part, Lower(table.name)});
    if (!reply.Ok())
        return {PgFailure(reply, StoreStatus::Unavailable)};
    std::vector<std::string> shared;
    for (const std::string& column : table.columns)
        for (int i = 0; i < reply.Rows(); ++i)
            if (reply.Text(i, 0) == Lower(column))
                shared.push_back(column);
    return {{}, shared};
}

// The finds' folded columns of the program's tables.
std::vector<std::string> FoldedColumnsOf(DatabaseFile file, const std::string& table) {
    if (table != "info")
        return {};
    if (file == DatabaseFile::Customers)
        return CustomerTable().foldedColumns;
    if (file == DatabaseFile::Products)
        return ProductTable().foldedColumns;
    return {};
}

StoreOutcome CopyTable(sqlite3* db, const std::shared_ptr<PgDatabase>& server, DatabaseFile file,
                       const SourceTable& table, const std::vector<std::string>& columns,
                       CopiedTable& copied) {
    const std::string part = ServerPartName(file);
    TableSpec spec{table.name, columns, {}};
    for (const std::string& folded : FoldedColumnsOf(file, table.name))
        if (std::find(columns.begin(), columns.end(), folded) != columns.end())
            spec.foldedColumns.push_back(folded);
    PgBackend target(spec, server, part);
    if (StoreOutcome opened = target.Open(); !opened.Ok())
        return opened;

    std::string list;
    for (size_t i = 0; i < columns.size(); ++i)
        list += (i ? ", " : "") + QuotedName(columns[i]);
    StatementUse rows(db, "select " + list + " from " + QuotedName(table.name) + " order by rowid");
    if (!rows.Prepared().Ok())
        return rows.Prepared();

    PgReply begun = server->Run("begin");
    if (!begun.Ok())
        return PgFailure(begun, StoreStatus::Unavailable);
    auto fail = [&](StoreOutcome outcome) {
        (void)server->Run("rollback");
        copied.copied = 0;
        return outcome;
    };
    // What the server holds already, once: equal rows counted.
    std::string read;
    for (size_t i = 0; i < columns.size(); ++i)
        read += (i ? ", coalesce(" : "coalesce(") + PgName(columns[i]) + ", '')";
    PgReply existing = server->Run("select " + read + " from " + PgTableName(part, table.name));
    if (!existing.Ok())
        return fail(PgFailure(existing, StoreStatus::Unavailable));
    std::map<std::vector<std::string>, size_t> there;
    for (int r = 0; r < existing.Rows(); ++r) {
        std::vector<std::string> values;
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(existing.Text(r, static_cast<int>(i)));
        ++there[values];
    }
    existing.result.reset();

    std::map<std::vector<std::string>, size_t> seen; // equal rows of the file so far
    std::vector<std::vector<std::string>> batch;
    auto flush = [&]() -> StoreOutcome {
        StoreOutcome added = target.InsertRows(batch);
        if (added.Ok())
            copied.copied += batch.size();
        batch.clear();
        return added;
    };
    int rc = SQLITE_ROW;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        std::vector<std::string> values;
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(rows.Text(static_cast<int>(i)));
        const size_t before = seen[values]++;
        if (there[values] > before) {
            ++copied.alreadyThere;
            continue;
        }
        batch.push_back(std::move(values));
        if (batch.size() == kBatchRows)
            if (StoreOutcome added = flush(); !added.Ok())
                return fail(added);
    }
    if (!batch.empty())
        if (StoreOutcome added = flush(); !added.Ok())
            return fail(added);
    if (rc != SQLITE_DONE)
        return fail(SqliteFailure(db, StoreStatus::Unavailable));
    if (std::find(columns.begin(), columns.end(), kKeyColumn) != columns.end()) {
        PgReply numbers = server->Run(
            "insert into " + PgName(kSharedSchema) + ".record_numbers (number) select distinct " +
            PgName(kKeyColumn) + " from " + PgTableName(part, table.name) + " where " +
            PgName(kKeyColumn) + " <> '' on conflict do nothing");
        if (!numbers.Ok())
            return fail(PgFailure(numbers, StoreStatus::Failed));
    }
    PgReply committed = server->Run("commit");
    if (!committed.Ok())
        return fail(PgFailure(committed, StoreStatus::Failed));
    return {};
}

} // namespace

StoreValue<CopyReport> CopyRecordsToServer(const std::string& dataFolder, ServerOptions options) {
    options.seed = SeedRows::Discard;
    options.listen = false;
    StoreValue<std::shared_ptr<PgDatabase>> server = PgDatabase::Open(options);
    if (!server.Ok())
        return {server.outcome};
    StoreValue<CopyReport> report;
    for (DatabaseFile file : kDatabaseFiles) {
        const std::string path = DatabaseFilePath(dataFolder, file);
        if (!platform::IsRegularFile(path)) {
            report.value.skipped.push_back(std::string(DatabaseFileName(file)) + ": no such file");
            continue;
        }
        SqliteOpened opened = OpenSqliteFile(path);
        if (opened.error)
            return {LoggedStoreFailure(StoreStatus::Unavailable, opened.error->Message())};
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened.db, sqlite3_close_v2);
        StoreValue<std::vector<SourceTable>> tables = SourceTables(db.get());
        if (!tables.Ok())
            return {tables.outcome};
        for (const SourceTable& table : tables.value) {
            StoreValue<std::vector<std::string>> columns =
                SharedColumns(*server.value, ServerPartName(file), table);
            if (!columns.Ok())
                return {columns.outcome};
            if (columns.value.empty()) {
                report.value.skipped.push_back(std::string(DatabaseFileName(file)) + " " +
                                               table.name + ": not on the server");
                continue;
            }
            CopiedTable copied{DatabaseFileName(file), table.name};
            if (StoreOutcome done =
                    CopyTable(db.get(), server.value, file, table, columns.value, copied);
                !done.Ok())
                return {done, report.value};
            report.value.tables.push_back(copied);
        }
    }
    return report;
}

std::string DescribeCopy(const CopyReport& report) {
    std::string text;
    size_t copied = 0;
    for (const CopiedTable& t : report.tables) {
        text += t.file + " " + t.table + ": " + std::to_string(t.copied) + " copied, " +
                std::to_string(t.alreadyThere) + " already there\n";
        copied += t.copied;
    }
    for (const std::string& skipped : report.skipped)
        text += skipped + " (skipped)\n";
    text += std::to_string(copied) + " rows copied in all\n";
    return text;
}

} // namespace records
