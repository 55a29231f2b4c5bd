#include "records/PgDatabase.h"

#include "platform/Log.h"
#include "records/RecordNumber.h"
#include "records/ServerAddress.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <unistd.h>

namespace records {

namespace {

constexpr auto kReconnectInterval = std::chrono::seconds(1);

} // namespace

PgDatabase::PgDatabase(ServerOptions options) : options_(std::move(options)) {}

StoreValue<std::shared_ptr<PgDatabase>> PgDatabase::Open(ServerOptions options) {
    std::shared_ptr<PgDatabase> db(new PgDatabase(std::move(options)));
    if (StoreOutcome connected =
            db->connection_.Connect(db->options_.address, db->options_.connectTimeoutSeconds);
        !connected.Ok())
        return {connected};
    ++db->connections_;
    StoreValue<PreparedSchema> prepared =
        PrepareServerSchema(db->connection_, db->options_.parts, db->options_.seed);
    if (!prepared.Ok())
        return {prepared.outcome};
    for (const std::string& part : prepared.value.created)
        platform::Log(platform::LogLevel::Info, "database",
                      "made the " + part + " tables on " +
                          ScrubbedServerAddress(db->options_.address));
    if (db->options_.listen) {
        db->receiver_ = new QObject;
        QPointer<QObject> receiver(db->receiver_);
        PgDatabase* self = db.get();
        db->listener_ = std::make_unique<PgChangeListener>(
            db->options_.address, [receiver, self](NoticeBatch batch) {
                // Queued to the opening thread; dropped with the receiver
                // once the database is gone.
                if (receiver)
                    QMetaObject::invokeMethod(
                        receiver.data(), [self, batch = std::move(batch)] { self->Deliver(batch); },
                        Qt::QueuedConnection);
            });
        // Open means listening: a change made after Open returns is heard.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::seconds(db->options_.connectTimeoutSeconds);
        while (!db->listener_->Listening() && std::chrono::steady_clock::now() < deadline)
            usleep(2000);
        if (!db->listener_->Listening())
            platform::Log(platform::LogLevel::Warning, "database",
                          "the change notices of other stations are not heard yet");
    }
    return {{}, db};
}

PgDatabase::~PgDatabase() {
    // The listener first: after it no call is queued any more; the queued
    // ones go with the receiver.
    listener_.reset();
    delete receiver_;
}

bool PgDatabase::Reconnect(bool now) {
    if (connection_.Connected())
        return true;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastAttempt_ < kReconnectInterval)
        return false;
    lastAttempt_ = time;
    if (!connection_.Connect(options_.address, 2).Ok())
        return false;
    ++connections_;
    platform::Log(platform::LogLevel::Info, "database",
                  "connected again to " + ScrubbedServerAddress(options_.address));
    Settle();
    return true;
}

PgReply PgDatabase::Run(const std::string& sql, const std::vector<PgParam>& params) {
    if (!connection_.Connected())
        Reconnect();
    PgReply reply = connection_.Run(sql, params);
    // Found closed only now (the server restarted while the connection was
    // idle): nothing was sent, so it is sent again on a new connection.
    if (reply.fate == PgFate::NotSent && !connection_.Connected() && Reconnect())
        reply = connection_.Run(sql, params);
    return reply;
}

std::string PgDatabase::NextWriter() {
    return options_.station + "/" + std::to_string(getpid()) + "/" + std::to_string(++writes_);
}

void PgDatabase::AddUnsettled(UnsettledWrite write) {
    platform::Log(platform::LogLevel::Warning, "database",
                  "the connection was lost while " + write.table +
                      " was being written; whether it is stored is looked up once connected");
    unsettled_.push_back(std::move(write));
}

std::vector<SettledWrite> PgDatabase::Settle() {
    std::vector<SettledWrite> settled;
    if (!connection_.Connected())
        return settled;
    std::vector<UnsettledWrite> left;
    for (UnsettledWrite& write : unsettled_) {
        const size_t dot = write.table.find('.');
        const std::string table =
            PgTableName(write.table.substr(0, dot), write.table.substr(dot + 1));
        PgReply found = connection_.Run(
            write.kind == TableChange::Kind::Removed
                ? "select row_key from " + table + " where row_key = $1"
                : "select row_key from " + table + " where row_writer = $1",
            {write.kind == TableChange::Kind::Removed ? std::to_string(write.key) : write.writer});
        if (!found.Ok()) {
            left.push_back(std::move(write));
            continue;
        }
        SettledWrite outcome{write, false, write.key};
        if (write.kind == TableChange::Kind::Removed) {
            outcome.stored = found.Rows() == 0;
        } else if (found.Rows() > 0) {
            outcome.stored = true;
            outcome.key = found.Integer(0, 0);
        }
        platform::Log(platform::LogLevel::Warning, "database",
                      "the write " + write.writer + " to " + write.table +
                          (outcome.stored ? " was stored after all" : " was not stored"));
        if (outcome.stored)
            Tell(write.table, {write.kind, outcome.key, true});
        settled.push_back(std::move(outcome));
    }
    unsettled_ = std::move(left);
    return settled;
}

StoreValue<std::string> PgDatabase::NewRecordNumber() {
    StoreOutcome failure;
    std::optional<std::string> number =
        NextRecordNumber([&](const std::string& candidate) -> std::optional<bool> {
            PgReply taken = Run("insert into " + PgName(kSharedSchema) +
                                    ".record_numbers (number) values ($1) on conflict do nothing"
                                    " returning number",
                                {candidate});
            if (!taken.Ok()) {
                failure = PgFailure(taken, StoreStatus::Unavailable);
                return std::nullopt;
            }
            return taken.Rows() == 0;
        });
    if (!number)
        return {failure.Ok() ? LoggedStoreFailure(StoreStatus::Failed,
                                                  "no free record number near the clock's")
                             : failure};
    return {{}, *number};
}

int PgDatabase::Watch(const std::string& table, Watcher watcher) {
    const int id = nextWatch_++;
    watchers_.emplace(id, Watching{table, std::move(watcher)});
    return id;
}

void PgDatabase::Unwatch(int id) {
    watchers_.erase(id);
}

void PgDatabase::Tell(const std::string& table, const TableChange& change, int except) {
    // A watcher may stop watching while it is told.
    const auto watchers = watchers_;
    for (const auto& [id, watching] : watchers)
        if (id != except && watching.table == table && watchers_.count(id))
            watching.watcher(change);
}

void PgDatabase::TellOwnChange(const std::string& table, const TableChange& change, int except) {
    Tell(table, change, except);
}

void PgDatabase::Deliver(const NoticeBatch& batch) {
    if (batch.reconnected) {
        // The server is back: so is this connection before anyone reads.
        if (connection_.Connected() && connection_.Run("select 1").fate == PgFate::NotSent)
            connection_.Close();
        Reconnect(true);
        std::vector<std::string> tables;
        for (const auto& [id, watching] : watchers_)
            if (std::find(tables.begin(), tables.end(), watching.table) == tables.end())
                tables.push_back(watching.table);
        for (const std::string& table : tables)
            Tell(table, {TableChange::Kind::Reloaded, 0, true});
        return;
    }
    const int own = connection_.ServerPid();
    for (const ChangeNotice& notice : batch.notices) {
        // This connection's own changes were told when they were made.
        if (notice.serverPid == own)
            continue;
        const TableChange::Kind kind = notice.kind == 'I'   ? TableChange::Kind::Added
                                       : notice.kind == 'D' ? TableChange::Kind::Removed
                                                            : TableChange::Kind::Changed;
        Tell(notice.table, {kind, notice.key, true});
    }
}

} // namespace records
