#include "records/RecordFiles.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UniqueFileName.h"
#include "records/DbSession.h"
#include "records/PgBackend.h"
#include "records/Schema.h"
#include "records/SqliteBackend.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/ShippedPictures.h"
#include "shell/Templates.h"
#include "shell/VelarixApp.h"

namespace records {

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

namespace {

// A file that holds no bytes is no database: as good as missing (a copy
// that failed, a full disk). But with a journal beside it, the journal's
// pages belong to what the file held, and the database engine would put
// them into a new file: such a file is left for its open to report.
bool EmptyWithoutJournal(const std::string& path) {
    if (!platform::IsRegularFile(path) || platform::FileSize(path) != 0)
        return false;
    for (const char* suffix : {"-journal", "-wal"}) {
        const std::string journal = path + suffix;
        if (platform::FileExists(journal) && platform::FileSize(journal) != 0) {
            platform::Log(platform::LogLevel::Error, "database",
                          path + " holds no bytes but " + journal +
                              " does; it is not rebuilt from its template");
            return false;
        }
    }
    return true;
}

} // namespace

std::string EnsureDatabaseFile(DatabaseFile file) {
    const std::string path = DatabaseFilePath(file);
    if (!platform::FileExists(path)) {
        // Written, or made by another copy meanwhile; a failure is in the
        // log, and the open that follows reports it.
        static_cast<void>(WriteTemplateFile(path, DatabaseTemplateId(file)));
    } else if (EmptyWithoutJournal(path)) {
        if (WriteTemplateOverEmptyFile(path, DatabaseTemplateId(file)))
            platform::Log(platform::LogLevel::Warning, "database",
                          path + " held no bytes; rebuilt from its template");
    }
    return path;
}

UpgradeOutcome PrepareCustomerDatabase() {
    return UpgradeDatabase(EnsureDatabaseFile(DatabaseFile::Customers), CustomerSchema());
}

void ShowUpgradeFailure(const UpgradeOutcome& outcome) {
    if (!outcome.Usable())
        ShowTip(GetLangText(outcome.status == UpgradeStatus::Newer ? "IDS_DB_NEWER"
                                                                   : "IDS_DB_UPGRADE_FAILED"));
}

std::unique_ptr<VisitStore> OpenVisitStore() {
    StoreValue<VisitTables> tables =
        CurrentStoreSettings().UsesServer()
            ? OpenVisitTables([](TableSpec spec) {
                  return MakeRecordBackend(DatabaseFile::Customers, std::move(spec));
              })
            : OpenSqliteVisitTables(EnsureDatabaseFile(DatabaseFile::Customers));
    if (!tables.Ok())
        return nullptr;
    return std::make_unique<VisitStore>(std::move(tables.value));
}

bool OpenDatabaseFile(DbSession& session, DatabaseFile file) {
    return session.Open(EnsureDatabaseFile(file));
}

StoreSettings CurrentStoreSettings() {
    return LoadStoreSettings(theApp.SetupIniPath());
}

ServerOptions ProgramServerOptions(const StoreSettings& settings) {
    ServerOptions options;
    options.address = settings.server;
    options.station = settings.station;
    for (DatabaseFile file : kDatabaseFiles)
        options.parts.push_back({ServerPartName(file), TemplateText(DatabaseTemplateId(file)),
                                 // The customer database's later tables (the visits).
                                 file == DatabaseFile::Customers ? ServerUpgrades(CustomerSchema())
                                                                 : std::vector<std::string>{}});
    return options;
}

std::unique_ptr<RecordBackend> MakeRecordBackend(DatabaseFile file, TableSpec spec) {
    const StoreSettings settings = CurrentStoreSettings();
    if (settings.UsesServer())
        return std::make_unique<PgBackend>(std::move(spec), ProgramServerOptions(settings),
                                           ServerPartName(file));
    return std::make_unique<SqliteBackend>(std::move(spec), EnsureDatabaseFile(file));
}

KnowledgeStore ProgramKnowledge(int languageIndex) {
    return KnowledgeStore(languageIndex, [](TableSpec spec) {
        return MakeRecordBackend(DatabaseFile::Knowledge, std::move(spec));
    });
}

void UseStoreFolders(const StoreSettings& settings) {
    theApp.SharedFolder.clear();
    platform::SetStationTag({});
    if (settings.UsesServer()) {
        platform::SetStationTag(settings.station);
        if (!settings.sharedFolder.empty()) {
            if (!platform::IsDirectory(settings.sharedFolder))
                platform::Log(platform::LogLevel::Error, "file",
                              "the shared folder " + settings.sharedFolder +
                                  " is not there (is the share mounted?); pictures stay in " +
                                  theApp.ProgramFolder);
            else
                theApp.SharedFolder = settings.sharedFolder;
        }
    }
    theApp.GuestImageRoot = platform::JoinPath(theApp.RecordFilesFolder(), "Guests-Image");
    if (!platform::MakeDirectory(theApp.GuestImageRoot))
        platform::Log(platform::LogLevel::Error, "file",
                      "the picture folder " + theApp.GuestImageRoot + " cannot be made");
    if (!theApp.SharedFolder.empty())
        shell::InstallShippedPictures(theApp.SharedFolder);
}

namespace {
std::string RecordPresetFolder() {
    return platform::JoinPath(theApp.RecordFilesFolder(), "PreSetting");
}
} // namespace

std::string CustomerPhotoFolder() {
    return CustomerPhotoFolder(RecordPresetFolder());
}
std::string ProductPhotoFolder() {
    return ProductPhotoFolder(RecordPresetFolder());
}
std::string DefaultCustomerPhoto() {
    return DefaultCustomerPhoto(RecordPresetFolder());
}
std::string NoProductPhoto() {
    return NoProductPhoto(RecordPresetFolder());
}

std::string StoredPhotoPath(const std::string& path) {
    return StoredPhotoPath(theApp.RecordFilesFolder(), path);
}
std::string ResolvedPhotoPath(const std::string& stored) {
    return ResolvedPhotoPath(theApp.RecordFilesFolder(), stored);
}

void ReportPhotoNotStored(const std::string& chosen) {
    platform::Log(platform::LogLevel::Error, "file",
                  "the chosen photo " + chosen +
                      " could not be stored (missing, no picture, too large, or not written)");
    ShowTip(GetLangText("IDS_PHOTO_NOT_STORED") + " " +
            QString::fromStdString(platform::FileNameOf(chosen)));
}

} // namespace records
