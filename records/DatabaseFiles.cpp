#include "records/DatabaseFiles.h"

#include "platform/Paths.h"

namespace records {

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

const char* ServerPartName(DatabaseFile file) {
    switch (file) {
    case DatabaseFile::Customers:
        return "userdata";
    case DatabaseFile::Products:
        return "product";
    case DatabaseFile::Knowledge:
        return "detectsetup";
    }
    return "";
}

std::string DatabaseFilePath(const std::string& folder, DatabaseFile file) {
    return platform::JoinPath(folder, DatabaseFileName(file));
}

} // namespace records
