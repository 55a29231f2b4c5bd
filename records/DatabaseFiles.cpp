#include "records/DatabaseFiles.h"

#include "platform/Paths.h"
#include "records/DbSession.h"
#include "shell/Templates.h"
#include "shell/VelarixApp.h"

const char* DatabaseFileName(DatabaseFile file) {
    switch (file) {
    case DatabaseFile::Customers:
        return "UserData.db";
    case DatabaseFile::Products:
        return "Product.db";
    case DatabaseFile::Knowledge:
        return "detectsetup.db";
    }
    return "";
}

int DatabaseTemplateId(DatabaseFile file) {
    switch (file) {
    case DatabaseFile::Customers:
        return kTemplateCustomerDb;
    case DatabaseFile::Products:
        return kTemplateProductDb;
    case DatabaseFile::Knowledge:
        return kTemplateKnowledgeDb;
    }
    return 0;
}

std::string DatabaseFilePath(DatabaseFile file) {
    return platform::JoinPath(theApp.ProgramFolder, DatabaseFileName(file));
}

std::string EnsureDatabaseFile(DatabaseFile file) {
    const std::string path = DatabaseFilePath(file);
    if (!platform::FileExists(path))
        WriteTemplateFile(path, DatabaseTemplateId(file));
    return path;
}

bool OpenDatabaseFile(DbSession& session, DatabaseFile file) {
    return session.Open(EnsureDatabaseFile(file));
}
