#pragma once
// The record store on a database server that several stations share: one
// table of a part of the program's schema (records/PgSchema.h) through the
// program's connection to it (records/PgDatabase.h).
//
// A row's key is the server's row_key and stored order is key order;
// every change names the version it was made on and is refused when the
// row has another by then, a removal too, and a removal also when another
// station claimed the row for editing (a shared advisory lock of its
// connection). Record numbers come from the server's register of numbers.
// Listeners hear of this program's changes at once and of other stations'
// through the database's listener, on the thread that opened it.
// Caseless finds on the table's folded columns go through their keys and
// index (the keys folded here, as SQLite's are); any other through the
// server's caseless collation.
//
// A write whose answer the lost connection took along is reported
// Unavailable and settled when the connection is back (PgDatabase): the
// operator is never told "stored" for a row that is not, and a row stored
// after all reaches the lists.

#include "records/PgDatabase.h"
#include "records/RecordBackend.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace records {

class PgBackend final : public RecordBackend {
public:
    // The table `spec.table` of the part `part` of `database`.
    PgBackend(TableSpec spec, std::shared_ptr<PgDatabase> database, std::string part);
    // The same on the program's shared connection to the server `options`
    // names (ConnectSharedServer), made when it opens.
    PgBackend(TableSpec spec, ServerOptions options, std::string part);
    ~PgBackend() override;

    // Connects when it has no database yet, readies the table's folded keys
    // (added when missing) and starts watching it.
    [[nodiscard]] StoreOutcome Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }

    StoreValue<std::size_t> Count(const std::vector<Match>& where) override;
    StoreValue<std::vector<StoredRow>> Rows(const std::vector<Match>& where, std::size_t offset,
                                            std::size_t limit) override;
    StoreValue<std::size_t> Position(const std::vector<Match>& where, RowKey key) override;
    StoreValue<bool> Holds(const std::vector<Match>& where, RowKey key) override;
    StoreValue<StoredRow> Read(RowKey key) override;
    StoreValue<StoredRow> Insert(const std::vector<std::string>& values) override;
    StoreValue<StoredRow> InsertClaimed(const std::vector<std::string>& values) override;
    StoreOutcome Update(RowKey key, RowVersion seen,
                        const std::vector<std::string>& values) override;
    StoreOutcome Remove(RowKey key, RowVersion seen) override;
    StoreValue<std::string> NewRecordNumber() override;
    // Stores many new rows with one statement (copying records): in their
    // order, none told to this program's listeners (the server tells the
    // other stations').
    [[nodiscard]] StoreOutcome InsertRows(const std::vector<std::vector<std::string>>& rows);
    StoreOutcome ClaimEdit(RowKey key) override;
    void ReleaseEdit(RowKey key) override;
    StoreValue<bool> ClaimedElsewhere(RowKey key) override;

    PgDatabase& Database() const { return *database_; }

private:
    struct Where {
        std::string sql; // " and ..." for each condition
        std::vector<PgParam> params;
    };
    Where Conditions(const std::vector<Match>& where, size_t firstParam) const;
    // Open (with its claims on the connection of now), or Unavailable.
    StoreOutcome Ready();
    StoreValue<std::size_t> CountWhere(const std::string& keyCondition, RowKey key,
                                       const std::vector<Match>& where);
    std::string SelectList() const;
    StoredRow RowOf(const PgReply& reply, int row) const;
    // What went wrong with a write: a refusal, a lost connection (the write
    // kept to be settled), a conflict or a row that is gone.
    StoreOutcome WriteFailure(const PgReply& reply, RowKey key, const std::string& writer,
                              TableChange::Kind kind);
    StoreOutcome WhyNotWritten(RowKey key, RowVersion seen, bool removing);
    void Told(const TableChange& change);
    StoreValue<StoredRow> InsertRow(const std::vector<std::string>& values, bool claim);
    // Claims again what this program claimed on a connection that is gone
    // (the server restarted): a row being edited stays claimed.
    void RenewClaims();
    bool TryClaim(RowKey key);

    std::shared_ptr<PgDatabase> database_;
    ServerOptions options_; // when the database is the shared one
    std::string part_;
    std::string table_;     // quoted, with its schema
    std::string watchName_; // "userdata.info"
    bool open_ = false;
    int watch_ = 0;
    std::set<RowKey> claimed_;
    std::uint64_t claimsMadeOn_ = 0; // the connection (PgDatabase::ConnectionCount)
};

} // namespace records
