#pragma once
// One connection to the database server through libpq, as the record store
// uses it: statements with their values as parameters ($1, $2, ...; never
// spliced into the text), each answer awaited for a bounded time so a
// server that stops answering never holds the caller for long, and a lost
// connection told apart from a refused statement, and from a statement whose
// fate is unknown (sent, then the connection went before the answer came).
//
// Text travels as UTF-8 (client_encoding is fixed); TLS is libpq's: used
// when the server offers it (sslmode=prefer, libpq's default) or as the
// address's sslmode demands. Error texts are scrubbed of passwords.

#include "records/RecordBackend.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace records {

struct PgResultFree {
    void operator()(pg_result* result) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultFree>;

// How a statement ended.
enum class PgFate {
    Done,    // the server answered: `result` holds its rows or its refusal
    NotSent, // no connection, or it failed before the statement left: nothing happened
    Unknown, // sent, then the connection was lost or the wait ran out
};

struct PgReply {
    PgFate fate = PgFate::NotSent;
    PgResult result;     // when Done
    std::string message; // the server's or libpq's words when not Done or refused
    // Whether the server carried the statement out (Done and no error).
    bool Ok() const;
    // The SQLSTATE of a refusal ("40001"), empty otherwise.
    std::string State() const;
    int Rows() const;
    std::string Text(int row, int column) const;
    bool IsNull(int row, int column) const;
    std::int64_t Integer(int row, int column) const;
};

using PgParam = std::optional<std::string>; // nullopt: SQL NULL

class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects to `address` (a connection string or URI). Without a
    // connect_timeout of its own a connection attempt gives up after
    // `connectTimeoutSeconds`. Unavailable with libpq's words on failure.
    [[nodiscard]] StoreOutcome Connect(const std::string& address, int connectTimeoutSeconds = 5);
    void Close();
    bool Connected() const;
    // The server process serving this connection (0: none).
    int ServerPid() const;
    pg_conn* Handle() const { return conn_; }

    // Runs one statement (or, without parameters, a script of several).
    PgReply Run(const std::string& sql, const std::vector<PgParam>& params = {},
                std::chrono::milliseconds wait = std::chrono::seconds(20));

private:
    PgReply Await(std::chrono::milliseconds wait);

    pg_conn* conn_ = nullptr;
};

// A refusal or failure of a reply as a logged outcome of `status` ("could
// not reach the server" for a lost connection).
StoreOutcome PgFailure(const PgReply& reply, StoreStatus status);

// A table or column name as the server keeps it: in double quotes, in
// lower case (the templates' unquoted names fold so on the server).
std::string PgName(std::string_view name);

} // namespace records
