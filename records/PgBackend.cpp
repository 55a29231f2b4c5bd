#include "records/PgBackend.h"

#include "platform/Log.h"
#include "records/FindKeys.h"
#include "records/FoldedText.h"
#include "records/RecordColumns.h"
#include "records/SharedServer.h"

#include <algorithm>

namespace records {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Mark(size_t n) {
    return "$" + std::to_string(n);
}

const char* kGoneToChange = "the row to change no longer exists";
const char* kGoneToDelete = "the row to delete no longer exists";

} // namespace

PgBackend::PgBackend(TableSpec spec, std::shared_ptr<PgDatabase> database, std::string part)
    : RecordBackend(std::move(spec)), database_(std::move(database)), part_(std::move(part)) {
    table_ = PgTableName(part_, Spec().table);
    watchName_ = part_ + "." + Spec().table;
}

PgBackend::PgBackend(TableSpec spec, ServerOptions options, std::string part)
    : RecordBackend(std::move(spec)), options_(std::move(options)), part_(std::move(part)) {
    table_ = PgTableName(part_, Spec().table);
    watchName_ = part_ + "." + Spec().table;
}

PgBackend::~PgBackend() {
    Close();
}

StoreOutcome PgBackend::Open() {
    Close();
    if (!database_) {
        StoreValue<std::shared_ptr<PgDatabase>> shared = ConnectSharedServer(options_);
        if (!shared.Ok())
            return shared.outcome;
        database_ = std::move(shared.value);
    }
    for (const std::string& column : Spec().foldedColumns) {
        const std::string key = FoldedKeyColumn(column);
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        PgReply has = database_->Run("select 1 from information_schema.columns where"
                                     " table_schema = $1 and table_name = $2 and column_name = $3",
                                     {part_, Spec().table, lower});
        if (!has.Ok())
            return PgFailure(has, StoreStatus::Unavailable);
        if (has.Rows() > 0)
            continue;
        // The first station to show the table adds the key; every row the
        // store writes carries it from then on.
        PgReply added =
            database_->Run("alter table " + table_ + " add column if not exists " + PgName(key) +
                           " text; create index if not exists " + PgName(Spec().table + "_" + key) +
                           " on " + table_ + " (" + PgName(key) + ", row_key)");
        if (!added.Ok())
            return PgFailure(added, StoreStatus::Unavailable);
        PgReply missing = database_->Run("select row_key, " + PgName(column) + " from " + table_ +
                                         " where " + PgName(key) + " is null");
        if (!missing.Ok())
            return PgFailure(missing, StoreStatus::Unavailable);
        for (int i = 0; i < missing.Rows(); ++i) {
            PgReply filled = database_->Run("update " + table_ + " set " + PgName(key) +
                                                " = $1 where row_key = $2",
                                            {FoldedText(missing.Text(i, 1)), missing.Text(i, 0)});
            if (!filled.Ok())
                return PgFailure(filled, StoreStatus::Unavailable);
        }
    }
    watch_ = database_->Watch(watchName_, [this](const TableChange& change) { Told(change); });
    open_ = true;
    return {};
}

void PgBackend::Close() {
    if (!open_)
        return;
    for (RowKey key : std::set<RowKey>(claimed_))
        ReleaseEdit(key);
    database_->Unwatch(watch_);
    watch_ = 0;
    open_ = false;
}

void PgBackend::Told(const TableChange& change) {
    Notify(change);
}

StoreOutcome PgBackend::Ready() {
    if (!open_)
        return LoggedStoreFailure(StoreStatus::Unavailable, "no database is open");
    RenewClaims();
    return {};
}

PgBackend::Where PgBackend::Conditions(const std::vector<Match>& where, size_t firstParam) const {
    Where out;
    size_t n = firstParam;
    for (const Match& m : where) {
        if (IsKeyColumn(m.column) || m.exact) {
            out.sql += " and " + PgName(m.column) + " = " + Mark(n++);
            out.params.push_back(m.value);
        } else if (Contains(Spec().foldedColumns, m.column)) {
            out.sql += " and " + PgName(FoldedKeyColumn(m.column)) + " = " + Mark(n++);
            out.params.push_back(FoldedText(m.value));
        } else {
            out.sql += " and " + PgName(m.column) + " = " + Mark(n++) + " collate " +
                       PgName(kSharedSchema) + ".folded";
            out.params.push_back(m.value);
        }
    }
    return out;
}

std::string PgBackend::SelectList() const {
    std::string list = "row_key, row_version";
    for (const std::string& column : Spec().columns)
        list += ", " + PgName(column);
    return list;
}

StoredRow PgBackend::RowOf(const PgReply& reply, int row) const {
    StoredRow out;
    out.key = reply.Integer(row, 0);
    out.version = reply.Integer(row, 1);
    for (size_t i = 0; i < Spec().columns.size(); ++i)
        out.values.push_back(reply.Text(row, static_cast<int>(i + 2)));
    return out;
}

StoreValue<std::size_t> PgBackend::CountWhere(const std::string& keyCondition, RowKey key,
                                              const std::vector<Match>& where) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return {ready};
    std::vector<PgParam> params;
    if (!keyCondition.empty())
        params.push_back(std::to_string(key));
    const Where conditions = Conditions(where, params.size() + 1);
    params.insert(params.end(), conditions.params.begin(), conditions.params.end());
    PgReply reply =
        database_->Run("select count(*) from " + table_ + " where " +
                           (keyCondition.empty() ? "true" : keyCondition) + conditions.sql,
                       params);
    if (!reply.Ok())
        return {PgFailure(reply, StoreStatus::Unavailable)};
    return {{}, static_cast<std::size_t>(reply.Integer(0, 0))};
}

StoreValue<std::size_t> PgBackend::Count(const std::vector<Match>& where) {
    return CountWhere({}, 0, where);
}

StoreValue<std::size_t> PgBackend::Position(const std::vector<Match>& where, RowKey key) {
    return CountWhere("row_key < $1", key, where);
}

StoreValue<bool> PgBackend::Holds(const std::vector<Match>& where, RowKey key) {
    StoreValue<std::size_t> count = CountWhere("row_key = $1", key, where);
    return {count.outcome, count.value > 0};
}

StoreValue<std::vector<StoredRow>> PgBackend::Rows(const std::vector<Match>& where,
                                                   std::size_t offset, std::size_t limit) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return {ready};
    const Where conditions = Conditions(where, 1);
    std::vector<PgParam> params = conditions.params;
    params.push_back(std::to_string(limit));
    params.push_back(std::to_string(offset));
    PgReply reply = database_->Run("select " + SelectList() + " from " + table_ + " where true" +
                                       conditions.sql + " order by row_key limit " +
                                       Mark(params.size() - 1) + " offset " + Mark(params.size()),
                                   params);
    if (!reply.Ok())
        return {PgFailure(reply, StoreStatus::Unavailable)};
    StoreValue<std::vector<StoredRow>> rows;
    rows.value.reserve(static_cast<size_t>(reply.Rows()));
    for (int i = 0; i < reply.Rows(); ++i)
        rows.value.push_back(RowOf(reply, i));
    return rows;
}

StoreValue<StoredRow> PgBackend::Read(RowKey key) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return {ready};
    PgReply reply =
        database_->Run("select " + SelectList() + " from " + table_ + " where row_key = $1",
                       {std::to_string(key)});
    if (!reply.Ok())
        return {PgFailure(reply, StoreStatus::Unavailable)};
    if (reply.Rows() == 0)
        return {LoggedStoreFailure(StoreStatus::NotFound, "the row no longer exists")};
    return {{}, RowOf(reply, 0)};
}

StoreOutcome PgBackend::WriteFailure(const PgReply& reply, RowKey key, const std::string& writer,
                                     TableChange::Kind kind) {
    if (reply.fate == PgFate::Unknown) {
        database_->AddUnsettled({watchName_, writer, key, kind});
        StoreOutcome lost = LoggedStoreFailure(
            StoreStatus::Unavailable,
            "the connection to the server was lost before it confirmed the write (" +
                reply.message + "); it is not taken as stored");
        lost.serverUnreachable = true;
        return lost;
    }
    return PgFailure(reply, StoreStatus::Failed);
}

StoreValue<StoredRow> PgBackend::Insert(const std::vector<std::string>& values) {
    return InsertRow(values, false);
}

StoreValue<StoredRow> PgBackend::InsertClaimed(const std::vector<std::string>& values) {
    return InsertRow(values, true);
}

StoreValue<StoredRow> PgBackend::InsertRow(const std::vector<std::string>& values, bool claim) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return {ready};
    if (StoreOutcome texts = RefuseUnstorableTexts(values); !texts.Ok())
        return {texts};
    std::vector<std::string> row = values;
    row.resize(Spec().columns.size());
    std::string names, marks;
    std::vector<PgParam> params;
    auto add = [&](const std::string& name, std::string value) {
        names += (names.empty() ? "" : ", ") + PgName(name);
        params.push_back(std::move(value));
        marks += (marks.empty() ? "" : ", ") + Mark(params.size());
    };
    for (size_t i = 0; i < Spec().columns.size(); ++i)
        add(Spec().columns[i], row[i]);
    for (const std::string& column : Spec().foldedColumns)
        add(FoldedKeyColumn(column), FoldedText(row[static_cast<size_t>(ColumnIndex(column))]));
    const std::string writer = database_->NextWriter();
    add("row_writer", writer);
    std::string sql = "insert into " + table_ + " (" + names + ") values (" + marks +
                      ") returning row_key, row_version";
    if (claim) {
        // Claimed in the statement that stores it: no other station sees
        // the row unclaimed.
        params.push_back(watchName_);
        sql = "with added as (" + sql +
              ") select row_key, row_version, pg_try_advisory_lock_shared(hashtext(" +
              Mark(params.size()) + "), (row_key % 2147483647)::int) from added";
    }
    PgReply reply = database_->Run(sql, params);
    if (!reply.Ok() || reply.Rows() != 1)
        return {WriteFailure(reply, 0, writer, TableChange::Kind::Added)};
    StoredRow stored{reply.Integer(0, 0), reply.Integer(0, 1), std::move(row)};
    if (claim && reply.Text(0, 2) == "t") {
        if (claimed_.empty())
            claimsMadeOn_ = database_->ConnectionCount();
        claimed_.insert(stored.key);
    }
    const TableChange change{TableChange::Kind::Added, stored.key};
    Notify(change);
    database_->TellOwnChange(watchName_, change, watch_);
    return {{}, std::move(stored)};
}

StoreOutcome PgBackend::InsertRows(const std::vector<std::vector<std::string>>& rows) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return ready;
    if (rows.empty())
        return {};
    std::string names;
    for (const std::string& column : Spec().columns)
        names += (names.empty() ? "" : ", ") + PgName(column);
    for (const std::string& column : Spec().foldedColumns)
        names += ", " + PgName(FoldedKeyColumn(column));
    names += ", row_writer";
    std::vector<PgParam> params;
    std::string tuples;
    for (const std::vector<std::string>& values : rows) {
        if (StoreOutcome texts = RefuseUnstorableTexts(values); !texts.Ok())
            return texts;
        std::vector<std::string> row = values;
        row.resize(Spec().columns.size());
        std::string marks;
        auto add = [&](std::string value) {
            params.push_back(std::move(value));
            marks += (marks.empty() ? "" : ", ") + Mark(params.size());
        };
        for (const std::string& value : row)
            add(value);
        for (const std::string& column : Spec().foldedColumns)
            add(FoldedText(row[static_cast<size_t>(ColumnIndex(column))]));
        add(database_->NextWriter());
        tuples += (tuples.empty() ? "(" : ", (") + marks + ")";
    }
    PgReply reply =
        database_->Run("insert into " + table_ + " (" + names + ") values " + tuples, params);
    if (!reply.Ok())
        return PgFailure(reply, StoreStatus::Failed);
    return {};
}

StoreOutcome PgBackend::WhyNotWritten(RowKey key, RowVersion seen, bool removing) {
    PgReply now = database_->Run("select row_version from " + table_ + " where row_key = $1",
                                 {std::to_string(key)});
    if (!now.Ok())
        return PgFailure(now, StoreStatus::Unavailable);
    if (now.Rows() == 0)
        return LoggedStoreFailure(StoreStatus::NotFound, removing ? kGoneToDelete : kGoneToChange);
    if (removing && now.Integer(0, 0) == seen)
        return LoggedStoreFailure(StoreStatus::Conflict, "another station is editing the record");
    return LoggedStoreFailure(StoreStatus::Conflict,
                              "the record was changed at another station since it was read");
}

StoreOutcome PgBackend::Update(RowKey key, RowVersion seen,
                               const std::vector<std::string>& values) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return ready;
    if (StoreOutcome texts = RefuseUnstorableTexts(values); !texts.Ok())
        return texts;
    std::vector<std::string> row = values;
    row.resize(Spec().columns.size());
    std::string sets;
    std::vector<PgParam> params;
    auto set = [&](const std::string& name, std::string value) {
        params.push_back(std::move(value));
        sets += (sets.empty() ? "" : ", ") + PgName(name) + " = " + Mark(params.size());
    };
    for (size_t i = 0; i < Spec().columns.size(); ++i)
        if (!IsKeyColumn(Spec().columns[i]))
            set(Spec().columns[i], row[i]);
    for (const std::string& column : Spec().foldedColumns)
        set(FoldedKeyColumn(column), FoldedText(row[static_cast<size_t>(ColumnIndex(column))]));
    const std::string writer = database_->NextWriter();
    set("row_writer", writer);
    params.push_back(std::to_string(key));
    params.push_back(std::to_string(seen));
    PgReply reply = database_->Run(
        "update " + table_ + " set " + sets +
            ", row_version = row_version + 1 where row_key = " + Mark(params.size() - 1) +
            " and row_version = " + Mark(params.size()) + " returning row_version",
        params);
    if (!reply.Ok())
        return WriteFailure(reply, key, writer, TableChange::Kind::Changed);
    if (reply.Rows() == 0)
        return WhyNotWritten(key, seen, false);
    const TableChange change{TableChange::Kind::Changed, key};
    Notify(change);
    database_->TellOwnChange(watchName_, change, watch_);
    return {};
}

StoreOutcome PgBackend::Remove(RowKey key, RowVersion seen) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return ready;
    // Refused while another connection holds the row's edit claim; this
    // one's own claim never stands in its way.
    PgReply reply = database_->Run(
        "delete from " + table_ +
            " where row_key = $1 and row_version = $2"
            " and pg_try_advisory_xact_lock(hashtext($3), ($1::bigint % 2147483647)::int)"
            " returning row_key",
        {std::to_string(key), std::to_string(seen), watchName_});
    if (!reply.Ok())
        return WriteFailure(reply, key, {}, TableChange::Kind::Removed);
    if (reply.Rows() == 0)
        return WhyNotWritten(key, seen, true);
    claimed_.erase(key);
    const TableChange change{TableChange::Kind::Removed, key};
    Notify(change);
    database_->TellOwnChange(watchName_, change, watch_);
    return {};
}

StoreValue<std::string> PgBackend::NewRecordNumber() {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return {ready};
    return database_->NewRecordNumber();
}

bool PgBackend::TryClaim(RowKey key) {
    PgReply reply = database_->Run(
        "select pg_try_advisory_lock_shared(hashtext($1), ($2::bigint % 2147483647)::int)",
        {watchName_, std::to_string(key)});
    return reply.Ok() && reply.Text(0, 0) == "t";
}

void PgBackend::RenewClaims() {
    if (claimed_.empty() || claimsMadeOn_ == database_->ConnectionCount() ||
        !database_->Connected())
        return;
    claimsMadeOn_ = database_->ConnectionCount();
    for (RowKey key : claimed_)
        if (!TryClaim(key))
            platform::Log(platform::LogLevel::Warning, "database",
                          "a claim of " + watchName_ + " row " + std::to_string(key) +
                              " could not be made again on the new connection");
}

StoreOutcome PgBackend::ClaimEdit(RowKey key) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return ready;
    if (claimed_.count(key))
        return {};
    PgReply reply = database_->Run(
        "select pg_try_advisory_lock_shared(hashtext($1), ($2::bigint % 2147483647)::int)",
        {watchName_, std::to_string(key)});
    if (!reply.Ok())
        return PgFailure(reply, StoreStatus::Unavailable);
    if (reply.Text(0, 0) == "t") {
        if (claimed_.empty())
            claimsMadeOn_ = database_->ConnectionCount();
        claimed_.insert(key);
    }
    return {};
}

StoreValue<bool> PgBackend::ClaimedElsewhere(RowKey key) {
    if (StoreOutcome ready = Ready(); !ready.Ok())
        return {ready};
    // The exclusive lock of the claim's key, held only for this statement:
    // had by this connection unless another one holds the claim.
    PgReply reply = database_->Run(
        "select pg_try_advisory_xact_lock(hashtext($1), ($2::bigint % 2147483647)::int)",
        {watchName_, std::to_string(key)});
    if (!reply.Ok())
        return {PgFailure(reply, StoreStatus::Unavailable)};
    return {{}, reply.Text(0, 0) != "t"};
}

void PgBackend::ReleaseEdit(RowKey key) {
    if (!claimed_.erase(key) || !database_->Connected())
        return;
    (void)database_->Run(
        "select pg_advisory_unlock_shared(hashtext($1), ($2::bigint % 2147483647)::int)",
        {watchName_, std::to_string(key)});
}

} // namespace records
