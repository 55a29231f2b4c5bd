#pragma once
// Moving a station's records to a database server: every table of the data
// folder's SQLite files copied into its part on the server (made empty when
// missing; records/PgSchema.h), row for row in stored order.
//
// Safe to run again: a row is copied only when the server holds fewer rows
// equal to it (every column the two share, NULL read as empty) than the
// file holds up to it, so a second run copies nothing and a run that was
// cut off copies the rest; two equal rows stay two. Each table is copied in
// one transaction: one that fails leaves nothing of it behind. The record
// numbers of the copied customers and products join the server's register
// of numbers, so no station is given one of them again.

#include "records/PgDatabase.h"

#include <string>
#include <vector>

namespace records {

struct CopiedTable {
    std::string file;  // "UserData.db"
    std::string table; // "info"
    size_t copied = 0;
    size_t alreadyThere = 0;
};

struct CopyReport {
    std::vector<CopiedTable> tables;
    std::vector<std::string> skipped; // files not found, tables the server has not
};

// Copies the records of the data folder `dataFolder` to the server
// `options` names (its parts: the program's tables).
[[nodiscard]] StoreValue<CopyReport> CopyRecordsToServer(const std::string& dataFolder,
                                                         ServerOptions options);

// The report as lines for a person ("UserData.db info: 120 copied, 0 already there").
std::string DescribeCopy(const CopyReport& report);

} // namespace records
