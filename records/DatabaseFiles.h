#pragma once
// The program's database files: their names, and the one place that makes
// sure a file exists before a window opens it. A later import of the
// legacy files hooks in here, before a missing file is built from its
// template.

#include <string>

class DbSession;

enum class DatabaseFile {
    Customers, // "UserData.db", template 270
    Products,  // "Product.db", template 332
    Knowledge, // "detectsetup.db", template 360
};

const char* DatabaseFileName(DatabaseFile file);
int DatabaseTemplateId(DatabaseFile file);

// Full path of the file in the program folder.
std::string DatabaseFilePath(DatabaseFile file);

// Builds the file from its template when it is missing (atomically; an
// existing file is never touched). Returns its path; a failure shows at
// the following open.
std::string EnsureDatabaseFile(DatabaseFile file);

// EnsureDatabaseFile, then DbSession::Open (which reports a failure).
bool OpenDatabaseFile(DbSession& session, DatabaseFile file);
