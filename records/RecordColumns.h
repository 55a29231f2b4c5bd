#pragma once
// The columns of the two record tables, each tied to its field of the
// in-memory record, so that reading or writing a row is one loop wherever
// a window does it.

#include "records/CustomerRecord.h"
#include "records/DbSession.h"
#include "records/ProductRecord.h"

#include <cstddef>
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

inline bool IsKeyColumn(const char* name) {
    return std::string_view(name) == kKeyColumn;
}

// The current row of the open query as a record.
template <typename Record, std::size_t N>
Record ReadRecordRow(const DbSession& db, const RecordColumn<Record> (&columns)[N],
                     KeyColumn key = KeyColumn::Include) {
    Record record;
    for (const auto& column : columns)
        if (key == KeyColumn::Include || !IsKeyColumn(column.name))
            record.*column.field = db.GetText(column.name);
    return record;
}

// Puts every field of `record` into the current (or new) row.
template <typename Record, std::size_t N>
void WriteRecordRow(DbSession& db, const Record& record, const RecordColumn<Record> (&columns)[N],
                    KeyColumn key) {
    for (const auto& column : columns)
        if (key == KeyColumn::Include || !IsKeyColumn(column.name))
            db.PutText(column.name, record.*column.field);
}
