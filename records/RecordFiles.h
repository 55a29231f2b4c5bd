#pragma once
// The record files of the program's data folder, as the record windows use
// them: the database files (written from the program's templates when
// missing) and the photo folders, all in theApp's program folder.

#include "records/DatabaseFiles.h"
#include "records/KnowledgeBase.h"
#include "records/PgDatabase.h"
#include "records/RecordBackend.h"
#include "records/RecordPhotos.h"
#include "records/SchemaUpgrade.h"
#include "records/VisitStore.h"
#include "records/StoreSettings.h"

#include <memory>
#include <string>

class DbSession;

namespace records {

// The template each database file is written from (270, 332, 360).
int DatabaseTemplateId(DatabaseFile file);

// Full path of the file in the program folder.
std::string DatabaseFilePath(DatabaseFile file);

// Builds the file from its template when it is missing or holds no bytes
// (atomically; a file with any content is never touched, whatever it
// holds: a file that is no database, or a damaged one, is reported by the
// following open). Returns its path; a failure shows at
// the following open. A later import of the legacy files hooks in here,
// before a missing file is built from its template.
std::string EnsureDatabaseFile(DatabaseFile file);

// At start-up: the customer database (built from its template when
// missing) brought up to today's schema (records/SchemaUpgrade.h). What
// went wrong is in the log; ShowUpgradeFailure tells the operator.
[[nodiscard]] UpgradeOutcome PrepareCustomerDatabase();
// The tip of an upgrade that left the file as it was: "IDS_DB_NEWER" for a
// newer program's file, "IDS_DB_UPGRADE_FAILED" otherwise; nothing when the
// file is usable.
void ShowUpgradeFailure(const UpgradeOutcome& outcome);

// The visits of the customer database of the program folder; nullptr when
// they cannot be kept (the log says why; at start-up the operator was told).
std::unique_ptr<VisitStore> OpenVisitStore();

// EnsureDatabaseFile, then DbSession::Open (which reports a failure).
[[nodiscard]] bool OpenDatabaseFile(DbSession& session, DatabaseFile file);

// Where this program keeps its records (Setup.ini [database] of theApp's
// data folder).
StoreSettings CurrentStoreSettings();

// What this program tells the server it connects to: the address and
// station of `settings`, the tables of every database file from their
// templates.
ServerOptions ProgramServerOptions(const StoreSettings& settings);

// The store of the table `spec` of `file`, not yet open (RecordBackend::
// Open): the server Setup.ini names, or else the file in the data folder
// (written from its template when missing).
std::unique_ptr<RecordBackend> MakeRecordBackend(DatabaseFile file, TableSpec spec);

// The knowledge base of the language over the program's store (not yet
// open).
KnowledgeStore ProgramKnowledge(int languageIndex);

// Points theApp's pictures, pages and photos (GuestImageRoot, the photo
// folders) at the shared folder of `settings` when a server is set and the
// folder is there, else at the program folder; with a server, the files
// the program names get the station's tag (platform::SetStationTag).
void UseStoreFolders(const StoreSettings& settings);

// The photo folders and default photos of the program folder
// ("PreSetting/member_image", "PreSetting/product_image").
std::string CustomerPhotoFolder();
std::string ProductPhotoFolder();
std::string DefaultCustomerPhoto();
std::string NoProductPhoto();

// Photo paths of the rows, kept relative to theApp's program folder
// (StoredPhotoPath, ResolvedPhotoPath): windows hold full paths, rows
// the stored form.
std::string StoredPhotoPath(const std::string& path);
std::string ResolvedPhotoPath(const std::string& stored);

// Tells the operator that the photo they chose (at `chosen`) could not be
// stored: a tip with "IDS_PHOTO_NOT_STORED" and the file's name, and a line
// in the log with its whole path.
void ReportPhotoNotStored(const std::string& chosen);

} // namespace records
