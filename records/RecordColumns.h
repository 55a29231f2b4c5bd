#pragma once
// The columns of the record tables, each tied to its field of the
// in-memory record, so that reading or writing a row is one loop wherever
// it is done.

#include "records/CustomerRecord.h"
#include "records/DbSession.h"
#include "records/ProductRecord.h"

#include <span>
#include <string>
#include <string_view>

template <typename Record> struct RecordColumn {
    const char* name;
    std::string Record::*field;
};

// In the tables' column order; "Number" is the key column.
inline constexpr RecordColumn<CustomerRecord> kCustomerColumns[] = {
    {"Number", &CustomerRecord::Number},     {"Name", &CustomerRecord::Name},
    {"Sex", &CustomerRecord::Sex},           {"Age", &CustomerRecord::Age},
    {"Birthday", &CustomerRecord::Birthday}, {"Phone", &CustomerRecord::Phone},
    {"Email", &CustomerRecord::Email},       {"Address", &CustomerRecord::Address},
    {"Operator", &CustomerRecord::Operator}, {"Remark", &CustomerRecord::Remark},
    {"Photo", &CustomerRecord::Photo},
};

inline constexpr RecordColumn<ProductRecord> kProductColumns[] = {
    {"Number", &ProductRecord::Number}, {"Type", &ProductRecord::Type},
    {"Name", &ProductRecord::Name},     {"Model", &ProductRecord::Model},
    {"Price", &ProductRecord::Price},   {"Function", &ProductRecord::Function},
    {"Course", &ProductRecord::Course}, {"Photo", &ProductRecord::Photo},
};

inline constexpr const char* kKeyColumn = "Number";

// Whether the key column takes part: a change never rewrites a record's
// number, and the picker hands records over without one.
enum class KeyColumn { Include, Skip };

inline bool IsKeyColumn(std::string_view name) {
    return name == kKeyColumn;
}

// The current row of the open query as a record.
template <typename Record>
Record ReadRecordRow(const DbSession& db, std::span<const RecordColumn<Record>> columns,
                     KeyColumn key = KeyColumn::Include) {
    Record record;
    for (const auto& column : columns)
        if (key == KeyColumn::Include || !IsKeyColumn(column.name))
            record.*column.field = db.GetText(column.name);
    return record;
}

// Puts every field of `record` into the current (or new) row.
template <typename Record>
void WriteRecordRow(DbSession& db, const Record& record,
                    std::span<const RecordColumn<Record>> columns, KeyColumn key) {
    for (const auto& column : columns)
        if (key == KeyColumn::Include || !IsKeyColumn(column.name))
            db.PutText(column.name, record.*column.field);
}
