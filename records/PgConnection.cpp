#include "records/PgConnection.h"

#include "platform/Log.h"
#include "records/ServerAddress.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>

namespace records {

void PgResultFree::operator()(pg_result* result) const {
    PQclear(result);
}

bool PgReply::Ok() const {
    if (fate != PgFate::Done || !result)
        return false;
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PgReply::State() const {
    if (!result)
        return {};
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    return state ? state : "";
}

int PgReply::Rows() const {
    return result ? PQntuples(result.get()) : 0;
}

std::string PgReply::Text(int row, int column) const {
    if (!result || row >= Rows() || column >= PQnfields(result.get()))
        return {};
    return std::string(PQgetvalue(result.get(), row, column),
                       static_cast<size_t>(PQgetlength(result.get(), row, column)));
}

bool PgReply::IsNull(int row, int column) const {
    return !result || PQgetisnull(result.get(), row, column);
}

std::int64_t PgReply::Integer(int row, int column) const {
    return std::strtoll(Text(row, column).c_str(), nullptr, 10);
}

namespace {
void IgnoreNotice(void*, const char*);
}

PgConnection::~PgConnection() {
    Close();
}

StoreOutcome PgConnection::Connect(const std::string& address, int connectTimeoutSeconds) {
    Close();
    const std::string timeout = std::to_string(connectTimeoutSeconds);
    // Defaults first: what the address itself says overrides them (libpq
    // expands "dbname" in place). The encoding comes last: the store speaks
    // UTF-8 whatever the address says.
    const char* keywords[] = {"connect_timeout",  "fallback_application_name",
                              "keepalives_idle",  "keepalives_interval",
                              "keepalives_count", "dbname",
                              "client_encoding",  nullptr};
    const char* values[] = {timeout.c_str(), "mirendo", "10",   "5", "3",
                            address.c_str(), "UTF8",    nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string message = ScrubbedText(conn_ ? PQerrorMessage(conn_) : "out of memory");
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        Close();
        platform::Log(platform::LogLevel::Error, "database",
                      "cannot connect to " + ScrubbedServerAddress(address) + ": " + message);
        return {StoreStatus::Unavailable, message, true};
    }
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    return {};
}

void PgConnection::Close() {
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

bool PgConnection::Connected() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

int PgConnection::ServerPid() const {
    return Connected() ? PQbackendPID(conn_) : 0;
}

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return ScrubbedText(text);
}

// Whether the server has closed the connection while it was idle (a
// restart, an administrator): read what is waiting without blocking.
bool ClosedWhileIdle(pg_conn* conn) {
    // A server that ends the connection says why first, then closes it: a
    // few reads take the message and then the end.
    for (int i = 0; i < 4; ++i) {
        pollfd fd{PQsocket(conn), POLLIN, 0};
        if (fd.fd < 0)
            return true;
        if (poll(&fd, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(conn))
            return true;
    }
    return PQstatus(conn) != CONNECTION_OK;
}

// Notices ("already exists, skipping") are no failures: not shown.
void IgnoreNotice(void*, const char*) {}

} // namespace

PgReply PgConnection::Run(const std::string& sql, const std::vector<PgParam>& params,
                          std::chrono::milliseconds wait) {
    PgReply reply;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || ClosedWhileIdle(conn_)) {
        reply.message = conn_ ? Trimmed(PQerrorMessage(conn_)) : "not connected to the server";
        if (reply.message.empty())
            reply.message = "the connection to the server was lost";
        return reply;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    const int sent = params.empty()
                         ? PQsendQuery(conn_, sql.c_str())
                         : PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()),
                                             nullptr, values.data(), nullptr, nullptr, 0);
    if (!sent) {
        reply.message = Trimmed(PQerrorMessage(conn_));
        return reply;
    }
    return Await(wait);
}

PgReply PgConnection::Await(std::chrono::milliseconds wait) {
    PgReply reply;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (!PQconsumeInput(conn_)) {
            reply.fate = PgFate::Unknown;
            reply.message = Trimmed(PQerrorMessage(conn_));
            return reply;
        }
        if (!PQisBusy(conn_))
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{PQsocket(conn_), POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) == 0) {
            // A server that does not answer in time is given up: the
            // connection is closed, so no late answer is taken for another.
            reply.fate = PgFate::Unknown;
            reply.message =
                "the server did not answer within " + std::to_string(wait.count() / 1000) + " s";
            Close();
            return reply;
        }
    }
    // Every result of the statement (a script gives one per statement):
    // the first refusal wins, else the last result.
    PgResult last, refusal;
    while (PGresult* next = PQgetResult(conn_)) {
        const ExecStatusType status = PQresultStatus(next);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            last.reset(next);
        else if (!refusal)
            refusal.reset(next);
        else
            PQclear(next);
    }
    reply.result = refusal ? std::move(refusal) : std::move(last);
    if (refusal || !reply.result)
        reply.message = Trimmed(reply.result ? PQresultErrorMessage(reply.result.get())
                                             : PQerrorMessage(conn_));
    // A refusal without a state is libpq's own: the connection went while
    // the answer was awaited, and the statement may or may not have run.
    reply.fate =
        reply.result && (!refusal || !reply.State().empty()) ? PgFate::Done : PgFate::Unknown;
    return reply;
}

StoreOutcome PgFailure(const PgReply& reply, StoreStatus status) {
    std::string message = reply.message;
    if (reply.fate != PgFate::Done)
        status = StoreStatus::Unavailable;
    if (message.empty())
        message = "the server refused the statement";
    platform::Log(platform::LogLevel::Error, "database",
                  message + (reply.State().empty() ? "" : " (SQLSTATE " + reply.State() + ")"));
    return {status, message, reply.fate != PgFate::Done};
}

std::string PgName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        out.push_back(lower);
        if (c == '"')
            out.push_back('"');
    }
    return out + "\"";
}

} // namespace records
