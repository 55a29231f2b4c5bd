#pragma once
// The record store on a SQLite file of the data folder: the embedded
// engine, with nothing to set up. A row's key is its rowid and stored order
// is rowid order; versions live in a column of their own
// (records/RowVersions.h), and a change or removal of a row whose version
// moved on is refused; record numbers come from the record clock
// (records/RecordNumber.h); the listeners hear of this connection's own
// changes. Caseless finds on the table's folded columns go through
// their keys and index (records/FindKeys.h), any other through the folded
// collation, so every find folds case as ICU does.

#include "records/RecordBackend.h"

#include <string>
#include <vector>

struct sqlite3;

namespace records {

class StatementUse;

class SqliteBackend final : public RecordBackend {
public:
    // `path`: the file Open() opens.
    explicit SqliteBackend(TableSpec spec, std::string path = {});
    ~SqliteBackend() override;

    // Opens the existing file (and makes it the one Open() opens) and
    // readies the keys of its folded columns and its row versions.
    [[nodiscard]] StoreOutcome Open(const std::string& path);
    StoreOutcome Open() override { return Open(path_); }
    void Close() override;
    bool IsOpen() const override { return db_ != nullptr; }
    bool IsReadOnly() const override { return db_ != nullptr && readOnly_; }

    StoreValue<std::size_t> Count(const std::vector<Match>& where) override;
    StoreValue<std::vector<StoredRow>> Rows(const std::vector<Match>& where, std::size_t offset,
                                            std::size_t limit) override;
    StoreValue<std::size_t> Position(const std::vector<Match>& where, RowKey key) override;
    StoreValue<bool> Holds(const std::vector<Match>& where, RowKey key) override;
    StoreValue<StoredRow> Read(RowKey key) override;
    StoreValue<StoredRow> Insert(const std::vector<std::string>& values) override;
    StoreOutcome Update(RowKey key, RowVersion seen,
                        const std::vector<std::string>& values) override;
    StoreOutcome Remove(RowKey key, RowVersion seen) override;
    StoreValue<std::string> NewRecordNumber() override;

private:
    struct Where {
        std::string sql; // " and ..." for each condition
        std::vector<std::string> params;
    };
    Where Conditions(const std::vector<Match>& where) const;
    bool UsesFoldedKey(const std::vector<Match>& where) const;
    StoreOutcome BeforeFind(const std::vector<Match>& where);
    StoreValue<std::size_t> CountWhere(const std::string& extra, std::int64_t key,
                                       const std::vector<Match>& where);
    // The select list: rowid, then every column of the table.
    std::string SelectList() const;
    StoredRow RowOf(const StatementUse& use) const;
    // The written columns and their values, with the folded keys.
    std::vector<std::string> WithKeys(const std::vector<std::string>& values) const;

    // Runs a change of one row made on version `seen`: Failed, Conflict or
    // NotFound when no row changed, or done and told to the listeners.
    StoreOutcome WriteRow(StatementUse& use, const TableChange& change, RowVersion seen,
                          bool removing);
    StoreOutcome WhyNotWritten(RowKey key, RowVersion seen, bool removing);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    // Whether the file has the version column (a read-only file of an
    // older program may not: its rows then read as version 0).
    bool versions_ = true;
};

} // namespace records
