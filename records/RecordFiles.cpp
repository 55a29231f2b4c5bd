#include "records/RecordFiles.h"

#include "platform/Paths.h"
#include "records/DbSession.h"
#include "shell/Templates.h"
#include "shell/VelarixApp.h"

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
    return DatabaseFilePath(theApp.ProgramFolder, file);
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

std::string CustomerPhotoFolder() {
    return CustomerPhotoFolder(theApp.PresetFolder());
}
std::string ProductPhotoFolder() {
    return ProductPhotoFolder(theApp.PresetFolder());
}
std::string DefaultCustomerPhoto() {
    return DefaultCustomerPhoto(theApp.PresetFolder());
}
std::string NoProductPhoto() {
    return NoProductPhoto(theApp.PresetFolder());
}

std::string StoredPhotoPath(const std::string& path) {
    return StoredPhotoPath(theApp.ProgramFolder, path);
}
std::string ResolvedPhotoPath(const std::string& stored) {
    return ResolvedPhotoPath(theApp.ProgramFolder, stored);
}
