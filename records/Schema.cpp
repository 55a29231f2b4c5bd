#include "records/Schema.h"

#include "records/PgConnection.h"
#include "records/SqliteStatement.h"

#include <stdexcept>

namespace records {

namespace {

using K = ColumnKind;

// Version 1: a visit per examination, and what it produced. Rows of the
// three lists name their visit by its number ("Visit"), not by an engine's
// row key, so that a visit moves between engines as it is; within a visit
// they stand in stored order.
SchemaVersion Visits() {
    SchemaTable visit{"visit",
                      {{"Number", K::Text},
                       {"Customer", K::Text}, // the customer's Number
                       {"CustomerName", K::Text},
                       {"Folder", K::Text},
                       {"Started", K::Time},
                       {"Ended", K::Time}, // empty while the examination goes on (or was cut off)
                       {"Camera", K::Text},
                       {"Calibration", K::Json}, // the scales in use, one per magnification
                       {"Findings", K::Json},    // texts and pictures by name
                       {"Problems", K::Json},
                       {"Products", K::Json},
                       // Set when the visit's removal began: such a visit is gone, and a
                       // removal cut off is finished when it is next met.
                       {"Removed", K::Time}},
                      {{"visit_Number", {"Number"}}, {"visit_Customer", {"Customer"}}}};
    SchemaTable picture{"visit_picture",
                        {{"Visit", K::Text},
                         {"Path", K::Text},
                         {"Spot", K::Text},
                         {"Magnification", K::Text},
                         {"Taken", K::Time}},
                        {{"visit_picture_Visit", {"Visit"}}}};
    SchemaTable measurement{
        "visit_measurement",
        {{"Visit", K::Text},
         {"Kind", K::Text},
         {"Value", K::Real},
         {"Uncertainty", K::Real},
         {"Scale", K::Json}, // magnification, origin, field width and its ±, date
         {"Picture", K::Text},
         {"ResultPicture", K::Text},
         {"Spot", K::Text},
         {"Marks", K::Json},
         {"Diameters", K::Json},
         {"Made", K::Time}},
        {{"visit_measurement_Visit", {"Visit"}}}};
    SchemaTable page{"visit_page",
                     {{"Visit", K::Text},
                      {"Kind", K::Text},
                      {"Path", K::Text},
                      {"Picture", K::Text},
                      {"Written", K::Time}},
                     {{"visit_page_Visit", {"Visit"}}}};
    return {1, "visits of every examination", {visit, picture, measurement, page}};
}

} // namespace

const DatabaseSchema& CustomerSchema() {
    static const DatabaseSchema schema{"UserData.db", {Visits()}};
    return schema;
}

int NewestKnownSchemaVersion() {
    return CustomerSchema().Current();
}

const SchemaTable& SchemaTableNamed(const DatabaseSchema& schema, const std::string& name) {
    for (const SchemaVersion& version : schema.versions)
        for (const SchemaTable& table : version.addedTables)
            if (table.name == name)
                return table;
    throw std::logic_error("no table " + name + " in " + schema.file);
}

TableSpec SpecOf(const SchemaTable& table) {
    TableSpec spec{table.name, {}, {}};
    for (const SchemaColumn& column : table.columns)
        spec.columns.push_back(column.name);
    return spec;
}

namespace {

// The statements of a version with names quoted by `quote`: the SQL both
// engines speak, each engine's quoting (SQLite keeps a name's case, the
// server's names are folded to lower case as its unquoted names are).
template <typename Quote>
std::vector<std::string> TableStatements(const SchemaVersion& version, Quote quote) {
    std::vector<std::string> statements;
    for (const SchemaTable& table : version.addedTables) {
        std::string columns;
        for (const SchemaColumn& column : table.columns)
            columns += (columns.empty() ? "" : ", ") + quote(column.name) + " text";
        statements.push_back("create table if not exists " + quote(table.name) + " (" + columns +
                             ")");
        for (const SchemaIndex& index : table.indexes) {
            std::string indexed;
            for (const std::string& column : index.columns)
                indexed += (indexed.empty() ? "" : ", ") + quote(column);
            statements.push_back("create index if not exists " + quote(index.name) + " on " +
                                 quote(table.name) + " (" + indexed + ")");
        }
    }
    return statements;
}

} // namespace

std::vector<std::string> SqliteStatements(const SchemaVersion& version) {
    return TableStatements(version, [](const std::string& name) { return QuotedName(name); });
}

std::vector<std::string> ServerUpgrades(const DatabaseSchema& schema) {
    std::vector<std::string> scripts;
    for (const SchemaVersion& version : schema.versions) {
        std::string script;
        for (const std::string& statement :
             TableStatements(version, [](const std::string& name) { return PgName(name); }))
            script += statement + ";\n";
        scripts.push_back(script);
    }
    return scripts;
}

} // namespace records
