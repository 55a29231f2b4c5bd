#pragma once
// The database server as one program uses it: the connection the record
// store's statements run on (the thread that opened it; the user-interface
// thread in the program), the listener of other stations' changes, the
// record numbers every station shares, and what a write whose answer was
// lost turned out to be.
//
// Every table a backend shows is watched here: a change of another station
// reaches the table's watchers through a queued call on the thread that
// opened the database, in the order the server committed them; the
// station's own changes are told by the backend that made them, at once.
//
// A lost connection is opened again at the next statement (at most one
// attempt a second, each bounded), and what it could not confirm is
// settled then: looked up by the write's id (row_writer), told to the
// watchers when it was stored after all, and written to the log either
// way.

#include "records/PgChangeListener.h"
#include "records/PgConnection.h"
#include "records/PgSchema.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace records {

struct ServerOptions {
    std::string address;            // connection string or URI
    std::string station;            // the station's name in write ids ("room-2")
    std::vector<SchemaPart> parts;  // the program's tables
    SeedRows seed = SeedRows::Keep; // a part made now keeps its template's rows
    bool listen = true;             // hear other stations (tools that only write do not)
    int connectTimeoutSeconds = 5;
};

// A write the server may or may not have stored.
struct UnsettledWrite {
    std::string table; // "userdata.info" (unquoted)
    std::string writer;
    RowKey key = 0; // 0 for an insert
    TableChange::Kind kind;
};

// What an unsettled write turned out to be.
struct SettledWrite {
    UnsettledWrite write;
    bool stored = false;
    RowKey key = 0;
};

class PgDatabase {
public:
    // Connects and prepares the tables; nullptr with the outcome on failure.
    static StoreValue<std::shared_ptr<PgDatabase>> Open(ServerOptions options);
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    const ServerOptions& Options() const { return options_; }

    // Runs a statement on the store's connection, connecting again first
    // when it was lost.
    PgReply Run(const std::string& sql, const std::vector<PgParam>& params = {});
    bool Connected() const { return connection_.Connected(); }
    // Connects again when the connection is lost: at most once a second,
    // unless `now` (the listener has just seen the server back).
    bool Reconnect(bool now = false);
    // How many connections were made so far: what a connection held (the
    // claims of rows) is gone when it moved on.
    std::uint64_t ConnectionCount() const { return connections_; }

    // A new id for a write: "<station>/<process>/<count>".
    std::string NextWriter();
    // A write that was sent and not answered: settled at the next connection.
    void AddUnsettled(UnsettledWrite write);
    // Settles every unsettled write now (when connected): what each was.
    std::vector<SettledWrite> Settle();
    size_t UnsettledCount() const { return unsettled_.size(); }

    // A record number in the program's form (records/RecordNumber.h) that no
    // station has been given: the clock's, or the next millisecond free.
    StoreValue<std::string> NewRecordNumber();

    // `watcher` hears every change of `table` ("userdata.info") made by
    // another connection, and Kind::Reloaded after the listener was away.
    using Watcher = std::function<void(const TableChange&)>;
    int Watch(const std::string& table, Watcher watcher);
    void Unwatch(int id);
    // Tells the watchers of `table` (the backends of this program that show
    // it) of a change made through this connection.
    void TellOwnChange(const std::string& table, const TableChange& change, int except);
    bool Listening() const { return listener_ && listener_->Listening(); }

private:
    explicit PgDatabase(ServerOptions options);
    void Deliver(const NoticeBatch& batch);
    void Tell(const std::string& table, const TableChange& change, int except = 0);

    ServerOptions options_;
    PgConnection connection_;
    std::chrono::steady_clock::time_point lastAttempt_{};
    std::uint64_t writes_ = 0;
    std::uint64_t connections_ = 0;
    std::vector<UnsettledWrite> unsettled_;
    struct Watching {
        std::string table;
        Watcher watcher;
    };
    std::map<int, Watching> watchers_;
    int nextWatch_ = 1;
    QObject* receiver_ = nullptr; // lives on the opening thread; queued calls land there
    std::unique_ptr<PgChangeListener> listener_;
};

} // namespace records
