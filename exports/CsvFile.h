#pragma once
// A CSV table as a new file in a folder: the folder made when missing, the
// name from a stem made safe for one name component, never replacing an
// earlier file ("<stem>.csv", "<stem>-2.csv", ...).

#include "exports/Csv.h"

#include <string>

namespace exports {

struct CsvFileOutcome {
    std::string path;   // the file written; empty when none was
    std::string detail; // the folder that could not be written
    bool Written() const { return !path.empty(); }
};

// Writes `table` into `folder`; a failure is logged.
[[nodiscard]] CsvFileOutcome WriteCsvFile(const CsvTable& table, const std::string& folder,
                                          const std::string& stem);

} // namespace exports
