#pragma once
// Storing one record in the "info" table of a record database, the same
// way for customers and products: one query, one guarded block, one
// report of a database error, and the query closed in every case.

#include "records/RecordColumns.h"

#include <functional>
#include <string>

// Adds a new row filled by `fill`. When the table cannot be queried the tip
// "IDS_OPEN_DATA_FAILED" is shown. True when the row was stored.
bool InsertInfoRow(DbSession& db, const std::function<void(DbSession&)>& fill);

// Changes the first row whose Number is `number`, with the fields `fill`
// puts. A query that fails has already been reported. True when stored.
bool UpdateInfoRowByNumber(DbSession& db, const std::string& number,
                           const std::function<void(DbSession&)>& fill);

template <typename Record, std::size_t N>
bool InsertRecord(DbSession& db, const Record& record, const RecordColumn<Record> (&columns)[N]) {
    return InsertInfoRow(
        db, [&](DbSession& s) { WriteRecordRow(s, record, columns, KeyColumn::Include); });
}

template <typename Record, std::size_t N>
bool UpdateRecord(DbSession& db, const Record& record, const RecordColumn<Record> (&columns)[N]) {
    return UpdateInfoRowByNumber(db, record.Number, [&](DbSession& s) {
        WriteRecordRow(s, record, columns, KeyColumn::Skip);
    });
}
