#pragma once
// The record store behind the register windows, whatever engine holds the
// rows: one table of records of text columns, counted and read a window of
// rows at a time in stored order, found by columns, and written one record
// at a time. SQLite (records/SqliteBackend.h) is the engine of today; a
// database server that several stations share takes the same place without
// a window changing, which is why the interface already has:
//   - a key of the store's own for every row (RowKey; the windows never
//     show it) and a version (RowVersion) that every change and removal
//     names, so a store that keeps versions can refuse to overwrite what
//     another station changed meanwhile (StoreStatus::Conflict);
//   - new record numbers from the store (NewRecordNumber);
//   - change notifications: whoever shows rows watches the table and is
//     told of every row added, changed or removed (by this program, or by
//     another station where the store is shared), so no list reloads whole.
// Nothing here shows anything to the operator: every call returns its
// outcome, with the database's message for the window to show, and each
// failure is written to the log where it happens.
//
// Both engines keep versions: a new row has version 1 and every change
// adds one, so a change or removal made on a version that is no longer
// the row's is refused (StoreStatus::Conflict), never written over in
// silence. A row being edited can be claimed (ClaimEdit): a removal of a
// row that another station claimed is refused the same way. Texts are
// stored exactly as given; a text that no engine can store as it is (a NUL
// character, bytes that are no UTF-8) is refused by both alike.

#include "records/RecordMatch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace records {

using RowKey = std::int64_t;
using RowVersion = std::int64_t;
// The version of a row written by a program that keeps none (and of
// nothing: a closed store's calls).
inline constexpr RowVersion kNoVersion = 0;

struct TableSpec {
    std::string table;
    std::vector<std::string> columns;       // in record order, the key column among them
    std::vector<std::string> foldedColumns; // caseless finds on these are served by an index
};

struct StoredRow {
    RowKey key = 0;
    RowVersion version = kNoVersion;
    std::vector<std::string> values; // one per column of the table, in its order
};

enum class StoreStatus {
    Done,
    Unavailable, // not open, or the table cannot be queried: nothing was done
    Failed,      // the database refused or failed the write: nothing was stored
    NotFound,    // the row is no longer there
    Conflict,    // the row changed since it was read, or another station is editing it
};

struct [[nodiscard]] StoreOutcome {
    StoreStatus status = StoreStatus::Done;
    std::string message; // the database's words, for every status but Done
    // A shared store's server could not be reached (Unavailable): nothing
    // was stored, and the store connects again by itself.
    bool serverUnreachable = false;
    bool Ok() const { return status == StoreStatus::Done; }
};

template <typename T> struct [[nodiscard]] StoreValue {
    StoreOutcome outcome;
    T value{};
    bool Ok() const { return outcome.Ok(); }
};

struct TableChange {
    // Reloaded: any row may have changed (a shared store's listener was
    // away); whoever shows rows reads them again.
    enum class Kind { Added, Changed, Removed, Reloaded };
    Kind kind;
    RowKey key;
    // Told by another connection (a station of a shared store): it may
    // arrive after the listener read the rows it concerns.
    bool remote = false;
};
using ChangeListener = std::function<void(const TableChange&)>;

class RecordBackend {
public:
    explicit RecordBackend(TableSpec spec) : spec_(std::move(spec)) {}
    virtual ~RecordBackend() = default;
    RecordBackend(const RecordBackend&) = delete;
    RecordBackend& operator=(const RecordBackend&) = delete;

    const TableSpec& Spec() const { return spec_; }
    // The index of the named column in Spec().columns, or -1.
    int ColumnIndex(std::string_view name) const;

    // Opens the store it was made for (again, after Close).
    [[nodiscard]] virtual StoreOutcome Open() = 0;
    virtual bool IsOpen() const = 0;
    // Open, but only for reading (a file that can be read, not written):
    // every write fails.
    virtual bool IsReadOnly() const { return false; }
    // After it every call answers StoreStatus::Unavailable.
    virtual void Close() = 0;

    // The rows matching every condition of `where` (every row when empty),
    // always in stored order.
    virtual StoreValue<std::size_t> Count(const std::vector<Match>& where) = 0;
    // At most `limit` of those rows, from the `offset`-th on.
    virtual StoreValue<std::vector<StoredRow>> Rows(const std::vector<Match>& where,
                                                    std::size_t offset, std::size_t limit) = 0;
    // How many of those rows come before the row `key` (whether or not it
    // matches, or is still there).
    virtual StoreValue<std::size_t> Position(const std::vector<Match>& where, RowKey key) = 0;
    // Whether the row `key` is there and matches.
    virtual StoreValue<bool> Holds(const std::vector<Match>& where, RowKey key) = 0;
    virtual StoreValue<StoredRow> Read(RowKey key) = 0;

    // Stores a new row (every column); the row as stored, with its key.
    virtual StoreValue<StoredRow> Insert(const std::vector<std::string>& values) = 0;
    // Changes every column of the row `key` but the key column, which
    // never changes. `seen` is the version the change was made on.
    virtual StoreOutcome Update(RowKey key, RowVersion seen,
                                const std::vector<std::string>& values) = 0;
    virtual StoreOutcome Remove(RowKey key, RowVersion seen) = 0;

    // A record number no other record of the store has been given (a
    // shared store: no other station's either). Unavailable when the store
    // cannot be asked.
    virtual StoreValue<std::string> NewRecordNumber() = 0;

    // Claims the row `key` for editing until ReleaseEdit (or the
    // connection ends): another station's Remove of it is refused
    // meanwhile. A store of one station has nobody to refuse.
    virtual StoreOutcome ClaimEdit(RowKey key) { return {}; }
    // Insert, the new row claimed for editing before any other station can
    // see it.
    virtual StoreValue<StoredRow> InsertClaimed(const std::vector<std::string>& values) {
        return Insert(values);
    }
    virtual void ReleaseEdit(RowKey key) {}
    // Whether another station holds a claim of the row `key` now (a
    // removal that takes more than the row's own Remove asks first).
    virtual StoreValue<bool> ClaimedElsewhere(RowKey key) { return {}; }

    // Listeners are called on the thread that changed the table (the
    // user-interface thread for this program's own changes).
    using WatchId = int;
    WatchId Watch(ChangeListener listener);
    void Unwatch(WatchId id);

protected:
    void Notify(const TableChange& change);

private:
    TableSpec spec_;
    std::map<WatchId, ChangeListener> listeners_;
    WatchId nextWatch_ = 1;
};

// A logged failure of `status` with `message` (the log's area "database").
StoreOutcome LoggedStoreFailure(StoreStatus status, const std::string& message);

// Failed when a value cannot be stored as it is on every engine (a NUL
// character, or bytes that are no UTF-8); Done otherwise.
StoreOutcome RefuseUnstorableTexts(const std::vector<std::string>& values);

} // namespace records
