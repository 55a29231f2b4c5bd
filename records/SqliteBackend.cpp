/*
 * Turns calls on one table into SQL built from its TableSpec and runs them on a single connection.
 * Finds go through BeforeFind, which refreshes the folded keys when they are needed, and then
 * append the text from Conditions and bind its parameters in the same order. Update and Remove
 * name the row version the caller saw and share WriteRow, which tells the listeners on success or
 * asks WhyNotWritten for the reason. Columns are placed by position, so SelectList must agree with
 * RowOf, and the column order in Insert with WithKeys.
 */
#include "records/SqliteBackend.h"

#include "records/FindKeys.h"
#include "records/FoldedText.h"
#include "records/RecordColumns.h"
#include "records/RecordNumber.h"
#include "records/RowVersions.h"
#include "records/SqliteFile.h"
#include "records/SqliteStatement.h"

#include <algorithm>
#include <sqlite3.h>

namespace records {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

SqliteBackend::SqliteBackend(TableSpec spec, std::string path)
    : RecordBackend(std::move(spec)), path_(std::move(path)) {}

SqliteBackend::~SqliteBackend() {
    Close();
}

// Any earlier connection is closed first, so a backend can be opened again. The path is kept even
// when opening fails, and Open() without a path then tries the same file.
StoreOutcome SqliteBackend::Open(const std::string& path) {
    Close();
    path_ = path;
    SqliteOpened opened = OpenSqliteFile(path);
    if (opened.error)
        return LoggedFailure(StoreStatus::Unavailable, opened.error->Code(),
                             opened.error->Message());
    db_ = opened.db;
    readOnly_ = opened.readOnly;
    HoldConnection(&db_);
    if (readOnly_) {
        // Read as it stands: nothing is added to a file that takes no write.
        StatementUse has(db_, "select count(*) from pragma_table_info(?) where name = ?");
        has.Bind({Spec().table, kRowVersionColumn});
        // The count is 1 when the table has the version column and 0 when it lacks it; a failed
        // query counts as lacking it.
        versions_ = has.Step() == SQLITE_ROW && has.Integer(0) > 0;
        return {};
    }
    // A writable file is given what it lacks by the two preparations below. If either fails the
    // connection is closed again, so IsOpen() does not report a half-prepared file as open.
    versions_ = true;
    if (StoreOutcome keys = PrepareFindKeys(db_, Spec()); !keys.Ok()) {
        Close();
        return keys;
    }
    if (StoreOutcome versions = PrepareRowVersions(db_, Spec()); !versions.Ok()) {
        Close();
        return versions;
    }
    return {};
}

void SqliteBackend::Close() {
    // Undoes HoldConnection with the same address, while the handle is still open.
    ReleaseConnection(&db_);
    if (db_) {
        sqlite3_close_v2(db_);
        // Clearing the handle makes a second Close harmless; Open and the destructor both call it
        // without asking.
        db_ = nullptr;
    }
}

// Each piece starts with " and ", so the caller must put a condition before it, if only "1". A
// parameter is added together with its mark, which keeps the two in the same order.
SqliteBackend::Where SqliteBackend::Conditions(const std::vector<Match>& where) const {
    Where out;
    for (const Match& m : where) {
        // Key columns are compared exactly even when the match did not ask for it.
        if (IsKeyColumn(m.column) || m.exact) {
            out.sql += " and " + QuotedName(m.column) + " = ?";
            out.params.push_back(m.value);
        } else if (Contains(Spec().foldedColumns, m.column)) {
            // The value is folded with the same function WithKeys uses for the stored key; if the
            // two differed, rows would silently not be found.
            out.sql += " and " + QuotedName(FoldedKeyColumn(m.column)) + " = ?";
            out.params.push_back(FoldedText(m.value));
        } else {
            // Without a stored key the value is passed as it is, and the collation folds both
            // sides during the comparison.
            out.sql += " and " + QuotedName(m.column) + " = ? collate " + kFoldedCollation;
            out.params.push_back(m.value);
        }
    }
    return out;
}

// Must test the same thing as the folded branch of Conditions, or a find could rely on keys that
// were not refreshed.
bool SqliteBackend::UsesFoldedKey(const std::vector<Match>& where) const {
    return std::any_of(where.begin(), where.end(), [&](const Match& m) {
        return !IsKeyColumn(m.column) && !m.exact && Contains(Spec().foldedColumns, m.column);
    });
}

StoreOutcome SqliteBackend::BeforeFind(const std::vector<Match>& where) {
    if (!db_)
        return LoggedFailure(StoreStatus::Unavailable, SQLITE_MISUSE, "no database is open");
    // Rows another program wrote since the last find get their keys first.
    return UsesFoldedKey(where) ? RefreshFindKeys(db_, Spec()) : StoreOutcome{};
}

// A file without the version column gets the constant 0 in its place, so the positions RowOf reads
// stay the same. A null version also reads as 0, which is how Update and Remove compare it.
std::string SqliteBackend::SelectList() const {
    std::string list =
        versions_ ? "rowid, coalesce(" + QuotedName(kRowVersionColumn) + ", 0)" : "rowid, 0";
    for (const std::string& column : Spec().columns)
        list += ", " + QuotedName(column);
    return list;
}

StoredRow SqliteBackend::RowOf(const StatementUse& use) const {
    StoredRow row;
    row.key = use.Integer(0);
    row.version = use.Integer(1);
    // Positions 0 and 1 hold the rowid and the version, so the third column of the table (i = 2)
    // is read from position 4.
    for (size_t i = 0; i < Spec().columns.size(); ++i)
        row.values.push_back(use.Text(static_cast<int>(i + 2)));
    return row;
}

// The shared count behind Count, Position and Holds. A key condition must contain exactly one
// mark; when it is empty, `key` is ignored.
StoreValue<std::size_t> SqliteBackend::CountWhere(const std::string& keyCondition, std::int64_t key,
                                                  const std::vector<Match>& where) {
    if (StoreOutcome ready = BeforeFind(where); !ready.Ok())
        return {ready};
    const Where conditions = Conditions(where);
    // The key's mark comes first in the text, so it is bound first: Position with one match gives
    // "where rowid < ? and ... = ?", bound as key, then value. Without a key condition the "1"
    // keeps the clause valid.
    StatementUse use(db_, "select count(*) from " + QuotedName(Spec().table) + " where " +
                              (keyCondition.empty() ? "1" : keyCondition) + conditions.sql);
    if (!use.Prepared().Ok())
        return {use.Prepared()};
    if (!keyCondition.empty())
        use.BindInteger(key);
    use.Bind(conditions.params);
    // count(*) gives a row even for an empty table, so any other result is a failure.
    if (use.Step() != SQLITE_ROW)
        return {SqliteFailure(db_, StoreStatus::Unavailable)};
    return {{}, static_cast<std::size_t>(use.Integer(0))};
}

StoreValue<std::size_t> SqliteBackend::Count(const std::vector<Match>& where) {
    return CountWhere({}, 0, where);
}

// Counts the matching rows before `key`, which is its zero-based place in the order of Rows: among
// rowids 3, 7 and 9, key 7 is at 1. Whether the key itself matches is for Holds to say.
StoreValue<std::size_t> SqliteBackend::Position(const std::vector<Match>& where, RowKey key) {
    return CountWhere("rowid < ?", key, where);
}

StoreValue<bool> SqliteBackend::Holds(const std::vector<Match>& where, RowKey key) {
    StoreValue<std::size_t> count = CountWhere("rowid = ?", key, where);
    return {count.outcome, count.value > 0};
}

StoreValue<std::vector<StoredRow>> SqliteBackend::Rows(const std::vector<Match>& where,
                                                       std::size_t offset, std::size_t limit) {
    if (StoreOutcome ready = BeforeFind(where); !ready.Ok())
        return {ready};
    const Where conditions = Conditions(where);
    // Ordering by rowid makes the pages agree with Position. The limit stands before the offset in
    // the text and is bound first.
    StatementUse use(db_, "select " + SelectList() + " from " + QuotedName(Spec().table) +
                              " where 1" + conditions.sql + " order by rowid limit ? offset ?");
    if (!use.Prepared().Ok())
        return {use.Prepared()};
    use.Bind(conditions.params);
    use.BindInteger(static_cast<std::int64_t>(limit));
    use.BindInteger(static_cast<std::int64_t>(offset));
    StoreValue<std::vector<StoredRow>> rows;
    int rc = SQLITE_ROW;
    while ((rc = use.Step()) == SQLITE_ROW)
        rows.value.push_back(RowOf(use));
    // Rows read before the failure stay in the value, so the outcome has to be checked before the
    // rows are used.
    if (rc != SQLITE_DONE)
        rows.outcome = SqliteFailure(db_, StoreStatus::Unavailable);
    return rows;
}

StoreValue<StoredRow> SqliteBackend::Read(RowKey key) {
    StatementUse use(db_, "select " + SelectList() + " from " + QuotedName(Spec().table) +
                              " where rowid = ?");
    if (!use.Prepared().Ok())
        return {use.Prepared()};
    use.BindInteger(key);
    switch (use.Step()) {
    case SQLITE_ROW:
        return {{}, RowOf(use)};
    // Finishing without a row means the key is gone, which is reported apart from a database
    // error.
    case SQLITE_DONE:
        return {LoggedFailure(StoreStatus::NotFound, SQLITE_NOTFOUND, "the row no longer exists")};
    default:
        return {SqliteFailure(db_, StoreStatus::Unavailable)};
    }
}

std::vector<std::string> SqliteBackend::WithKeys(const std::vector<std::string>& values) const {
    std::vector<std::string> out = values;
    // Missing values become empty texts and surplus ones are cut, so the keys that follow begin at
    // a fixed index: with three columns and one folded column the key is at 3.
    out.resize(Spec().columns.size());
    // A folded column must also be among the table's columns; the index is used without a check.
    for (const std::string& column : Spec().foldedColumns)
        out.push_back(FoldedText(out[static_cast<size_t>(ColumnIndex(column))]));
    return out;
}

StoreValue<StoredRow> SqliteBackend::Insert(const std::vector<std::string>& values) {
    if (!db_)
        return {LoggedFailure(StoreStatus::Unavailable, SQLITE_MISUSE, "no database is open")};
    if (StoreOutcome texts = RefuseUnstorableTexts(values); !texts.Ok())
        return {texts};
    std::string names, marks;
    // Adds a name and its mark together, so the two lists cannot drift apart.
    auto add = [&](const std::string& name) {
        names += (names.empty() ? "" : ", ") + QuotedName(name);
        marks += marks.empty() ? "?" : ", ?";
    };
    for (const std::string& column : Spec().columns)
        add(column);
    for (const std::string& column : Spec().foldedColumns)
        add(FoldedKeyColumn(column));
    names += ", " + QuotedName(kRowVersionColumn);
    // The version is a literal without a mark, so the marks match exactly what WithKeys returns.
    marks += ", 1";
    StatementUse use(db_, "insert into " + QuotedName(Spec().table) + " (" + names + ") values (" +
                              marks + ")");
    if (!use.Prepared().Ok())
        return {use.Prepared()};
    const std::vector<std::string> written = WithKeys(values);
    use.Bind(written);
    // One statement outside any transaction: committed (and, with full
    // syncs, on the disk) when it returns.
    if (use.Step() != SQLITE_DONE)
        return {SqliteFailure(db_, StoreStatus::Failed)};
    StoredRow row;
    // Read before Notify: a listener that inserts on this connection would change the last rowid.
    row.key = sqlite3_last_insert_rowid(db_);
    row.version = 1;
    // Leaves off the folded keys at the end, so the row looks as it would when read back.
    row.values.assign(written.begin(), written.begin() + Spec().columns.size());
    Notify({TableChange::Kind::Added, row.key});
    return {{}, row};
}

StoreOutcome SqliteBackend::Update(RowKey key, RowVersion seen,
                                   const std::vector<std::string>& values) {
    if (!db_)
        return LoggedFailure(StoreStatus::Unavailable, SQLITE_MISUSE, "no database is open");
    if (StoreOutcome texts = RefuseUnstorableTexts(values); !texts.Ok())
        return texts;
    std::vector<std::string> assigned;
    std::string sets;
    const std::vector<std::string> written = WithKeys(values);
    auto set = [&](const std::string& name, const std::string& value) {
        sets += (sets.empty() ? "" : ", ") + QuotedName(name) + " = ?";
        assigned.push_back(value);
    };
    // Key columns are passed over, so an update cannot change them, whatever `values` holds for
    // them.
    for (size_t i = 0; i < Spec().columns.size(); ++i)
        if (!IsKeyColumn(Spec().columns[i]))
            set(Spec().columns[i], written[i]);
    // The folded keys are written along with their columns; they follow the plain values in
    // `written`, hence the offset.
    for (size_t i = 0; i < Spec().foldedColumns.size(); ++i)
        set(FoldedKeyColumn(Spec().foldedColumns[i]), written[Spec().columns.size() + i]);
    const std::string version = QuotedName(kRowVersionColumn);
    // Check and write are one statement, so no other writer can come between them. With `seen` 4,
    // a row still at 4 is written and becomes 5, while a row already at 5 matches nothing and is
    // left alone.
    StatementUse use(db_, "update " + QuotedName(Spec().table) + " set " + sets + ", " + version +
                              " = coalesce(" + version + ", 0) + 1 where rowid = ? and coalesce(" +
                              version + ", 0) = ?");
    if (!use.Prepared().Ok())
        return use.Prepared();
    // Bound in the order of the marks: the new values, then the key, then the version seen.
    use.Bind(assigned);
    use.BindInteger(key);
    use.BindInteger(seen);
    return WriteRow(use, {TableChange::Kind::Changed, key}, seen, false);
}

StoreOutcome SqliteBackend::WriteRow(StatementUse& use, const TableChange& change, RowVersion seen,
                                     bool removing) {
    if (use.Step() != SQLITE_DONE)
        return SqliteFailure(db_, StoreStatus::Failed);
    // No match is not an error to SQLite, so the count of changed rows must be asked. It belongs
    // to the latest change on the connection and is read before anything else runs.
    if (sqlite3_changes(db_) != 1)
        return WhyNotWritten(change.key, seen, removing);
    Notify(change);
    return {};
}

// Looks the row up by key alone, after the write found no match: if the row is there, its version
// must have differed; if not, it was removed.
StoreOutcome SqliteBackend::WhyNotWritten(RowKey key, RowVersion seen, bool removing) {
    StatementUse now(db_, "select coalesce(" + QuotedName(kRowVersionColumn) + ", 0) from " +
                              QuotedName(Spec().table) + " where rowid = ?");
    if (!now.Prepared().Ok())
        return now.Prepared();
    now.BindInteger(key);
    switch (now.Step()) {
    case SQLITE_ROW:
        return LoggedFailure(StoreStatus::Conflict, SQLITE_NOTFOUND,
                             "the record was changed since it was read (version " +
                                 std::to_string(seen) + ", now " + std::to_string(now.Integer(0)) +
                                 ")");
    case SQLITE_DONE:
        return LoggedFailure(StoreStatus::NotFound, SQLITE_NOTFOUND,
                             removing ? "the row to delete no longer exists"
                                      : "the row to change no longer exists");
    default:
        return SqliteFailure(db_, StoreStatus::Unavailable);
    }
}

// The version is checked as in Update: a row changed since the caller read it is kept and reported
// as a conflict.
StoreOutcome SqliteBackend::Remove(RowKey key, RowVersion seen) {
    StatementUse use(db_, "delete from " + QuotedName(Spec().table) +
                              " where rowid = ? and coalesce(" + QuotedName(kRowVersionColumn) +
                              ", 0) = ?");
    if (!use.Prepared().Ok())
        return use.Prepared();
    use.BindInteger(key);
    use.BindInteger(seen);
    return WriteRow(use, {TableChange::Kind::Removed, key}, seen, true);
}

StoreValue<std::string> SqliteBackend::NewRecordNumber() {
    if (!db_)
        return {LoggedFailure(StoreStatus::Unavailable, SQLITE_MISUSE, "no database is open")};
    // A table without the key column has nothing a number could collide with, so a fresh one is
    // returned unchecked.
    if (ColumnIndex(kKeyColumn) < 0)
        return {{}, MakeRecordNumber()};
    // Set from inside the callback, whose nullopt says that a query failed but not why.
    StoreOutcome failure;
    std::optional<std::string> number =
        NextRecordNumber([&](const std::string& candidate) -> std::optional<bool> {
            StatementUse use(db_, "select exists (select 1 from " + QuotedName(Spec().table) +
                                      " where " + QuotedName(kKeyColumn) + " = ?)");
            if (!use.Prepared().Ok()) {
                failure = use.Prepared();
                return std::nullopt;
            }
            use.Bind({candidate});
            if (use.Step() != SQLITE_ROW) {
                failure = SqliteFailure(db_, StoreStatus::Unavailable);
                return std::nullopt;
            }
            return use.Integer(0) != 0;
        });
    // If `failure` is still Ok, no query failed and the search simply found no free number;
    // otherwise the database error is passed on.
    if (!number)
        return {failure.Ok() ? LoggedStoreFailure(StoreStatus::Failed,
                                                  "no free record number near the clock's")
                             : failure};
    return {{}, *number};
}

} // namespace records
