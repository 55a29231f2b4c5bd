#pragma once
// The program's database files: their names, and where they lie in a data
// folder. Writing a missing file from its template is the windows' part
// (records/RecordFiles.h), which knows the program's templates.

#include <string>

namespace records {

enum class DatabaseFile {
    Customers, // "UserData.db", template 270
    Products,  // "Product.db", template 332
    Knowledge, // "detectsetup.db", template 360
};

const char* DatabaseFileName(DatabaseFile file);

// Full path of the file in `folder` (the program folder).
std::string DatabaseFilePath(const std::string& folder, DatabaseFile file);

// Every database file, in a fixed order.
inline constexpr DatabaseFile kDatabaseFiles[] = {DatabaseFile::Customers, DatabaseFile::Products,
                                                  DatabaseFile::Knowledge};

// The schema that holds the file's tables on a database server
// ("userdata", "product", "detectsetup").
const char* ServerPartName(DatabaseFile file);

} // namespace records
