// The customer database's versions: a file of today's program (the
// committed fixtures) is upgraded in place with nothing lost, after a
// complete copy beside it; a file already upgraded is left alone; a file
// the copy or the upgrade fails on is left as it was; a file of a newer
// program is refused by every way in and left byte for byte as it was.
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "records/RecordStore.h"
#include "records/Schema.h"
#include "records/SchemaUpgrade.h"
#include "records/SqliteBackend.h"
#include "records/SqliteFile.h"
#include "records/VisitStore.h"
#include "tests/records/DatabaseDump.h"
#include "tests/records/VisitSamples.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

using records::UpgradeStatus;

namespace {

class SchemaUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        log_ = platform::JoinPath(folder_, "error.log");
        platform::SetLogFile(log_);
    }
    void TearDown() override { platform::SetLogFile({}); }

    std::string Log() const {
        std::string text;
        // No log file yet reads as an empty log.
        return platform::ReadWholeFile(log_, text) ? text : std::string();
    }

    QTemporaryDir dir_;
    std::string folder_;
    std::string log_;
};

// The visit tables as today's schema adds them.
std::vector<std::string> VisitTableNames() {
    return {records::kVisitTable, records::kVisitPictureTable, records::kVisitMeasurementTable,
            records::kVisitPageTable};
}

} // namespace

TEST_F(SchemaUpgradeTest, AFileOfTodaysProgramUpgradesWithNothingLost) {
    for (const char* fixture : {"UserData-register.db", "UserData-cursor.db"}) {
        SCOPED_TRACE(fixture);
        const std::string path = db_dump::FixtureCopy(fixture, folder_);
        const db_dump::Dump before = db_dump::Read(path);
        ASSERT_EQ(before.version, 0);
        ASSERT_EQ(before.integrity, "ok");
        ASSERT_GE(before.rows.at("info").size(), 5u);

        const records::UpgradeOutcome upgraded =
            records::UpgradeDatabase(path, records::CustomerSchema());
        ASSERT_EQ(upgraded.status, UpgradeStatus::Upgraded) << upgraded.message;
        EXPECT_EQ(upgraded.from, 0);
        EXPECT_EQ(upgraded.to, records::CustomerSchema().Current());
        EXPECT_EQ(upgraded.backup, path + ".v0.backup");

        // The copy holds the file as it was, the file all of it and the visits.
        const db_dump::Dump backup = db_dump::Read(upgraded.backup);
        EXPECT_EQ(backup.integrity, "ok");
        EXPECT_EQ(backup.schema, before.schema);
        EXPECT_EQ(backup.rows, before.rows);
        const db_dump::Dump after = db_dump::Read(path);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(after.version, records::CustomerSchema().Current());
        for (const auto& [name, sql] : before.schema)
            EXPECT_EQ(after.schema.at(name), sql) << name;
        for (const auto& [table, rows] : before.rows)
            EXPECT_EQ(after.rows.at(table), rows) << table;
        for (const std::string& table : VisitTableNames())
            EXPECT_TRUE(after.rows.at(table).empty()) << table;
        EXPECT_NE(Log().find("upgraded from version 0 to 1"), std::string::npos);

        // Done once: a second start finds it current and touches nothing.
        const auto copyBytes = db_dump::FolderBytes(folder_).at("UserData.db.v0.backup");
        EXPECT_EQ(records::UpgradeDatabase(path, records::CustomerSchema()).status,
                  UpgradeStatus::Current);
        EXPECT_EQ(db_dump::FolderBytes(folder_).at("UserData.db.v0.backup"), copyBytes);

        // The register still finds its customers caselessly, and visits are kept.
        records::SqliteBackend customers(records::CustomerTable());
        ASSERT_TRUE(customers.Open(path).Ok());
        EXPECT_EQ(customers.Count({{"Name", "анна петрова"}}).value, 1u);
        auto tables = records::OpenSqliteVisitTables(path);
        ASSERT_TRUE(tables.Ok()) << tables.outcome.message;
        records::VisitStore visits(std::move(tables.value));
        std::string visit;
        for (int step = 0; step < visit_samples::StepCount(); ++step)
            ASSERT_TRUE(visit_samples::RunStep(visits, visit, step, 1).Ok());
        EXPECT_EQ(visits.Read(visit).value,
                  visit_samples::After(visit_samples::StepCount(), 1, visit));
        std::filesystem::remove(upgraded.backup);
    }
}

TEST_F(SchemaUpgradeTest, AFileWithoutRowsNeedsNoCopyAndAStaleHalfCopyGoes) {
    const std::string path = db_dump::TemplateCustomerDatabase(folder_);
    const records::UpgradeOutcome empty = records::UpgradeDatabase(path, records::CustomerSchema());
    ASSERT_EQ(empty.status, UpgradeStatus::Upgraded) << empty.message;
    EXPECT_TRUE(empty.backup.empty());
    EXPECT_FALSE(platform::FileExists(path + ".v0.backup"));
    EXPECT_NE(Log().find("no copy was needed"), std::string::npos);

    // A copy cut off by an earlier kill is replaced by a whole one.
    const std::string other = db_dump::FixtureCopy("UserData-cursor.db", folder_);
    const db_dump::Dump before = db_dump::Read(other);
    ASSERT_TRUE(platform::WriteFileAtomically(other + ".v0.backup.partial", "half a copy"));
    ASSERT_EQ(records::UpgradeDatabase(other, records::CustomerSchema()).status,
              UpgradeStatus::Upgraded);
    EXPECT_FALSE(platform::FileExists(other + ".v0.backup.partial"));
    EXPECT_EQ(db_dump::Read(other + ".v0.backup").rows, before.rows);
}

// The copy cannot take its name (a folder stands there): nothing is
// upgraded without it, the file stays as it was and says so in the log.
TEST_F(SchemaUpgradeTest, WithoutItsCopyAFileIsNotUpgraded) {
    const std::string path = db_dump::FixtureCopy("UserData-register.db", folder_);
    const db_dump::Dump before = db_dump::Read(path);
    ASSERT_TRUE(platform::MakeDirectory(path + ".v0.backup"));
    ASSERT_TRUE(platform::WriteFileAtomically(path + ".v0.backup/keep", "x"));
    const records::UpgradeOutcome failed =
        records::UpgradeDatabase(path, records::CustomerSchema());
    EXPECT_EQ(failed.status, UpgradeStatus::Failed);
    EXPECT_FALSE(failed.Usable());
    EXPECT_NE(failed.message.find("left at version 0"), std::string::npos) << failed.message;
    const db_dump::Dump after = db_dump::Read(path);
    EXPECT_EQ(after.version, 0);
    EXPECT_EQ(after.schema, before.schema);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_FALSE(platform::FileExists(path + ".v0.backup.partial"));
    EXPECT_NE(Log().find("cannot copy"), std::string::npos);
    EXPECT_FALSE(records::OpenSqliteVisitTables(path).Ok());
}

// A newer program's file, whether its version is in the header or only in
// the write-ahead log: refused by the upgrade, by every connection and by
// the visit store, and left byte for byte as it was (no file added, the
// log not copied back).
TEST_F(SchemaUpgradeTest, AFileOfANewerProgramIsRefusedAndLeftUntouched) {
    struct Case {
        const char* name;
        bool versionOnlyInLog;
    };
    for (const Case c : {Case{"in the header", false}, Case{"in the log", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = db_dump::FixtureCopy("UserData-register.db", folder);
        if (!c.versionOnlyInLog) {
            ASSERT_TRUE(
                db_dump::Exec(path, "pragma journal_mode = delete; pragma user_version = 7"));
        } else {
            // A commit left in the log: the writer keeps it there (no copy
            // back at its close), as a newer program killed would.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db,
                                   "pragma journal_mode = wal; pragma user_version = 7; "
                                   "create table newer (x)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close(db);
            ASSERT_EQ(records::VersionInHeader(path), 0);
        }
        // Every file but the engine's shared-memory index of the log, which
        // each connection that reads rebuilds (it holds nothing of its own).
        const auto Files = [&] {
            auto files = db_dump::FolderBytes(folder);
            files.erase("UserData.db-shm");
            return files;
        };
        const auto bytes = Files();

        const records::UpgradeOutcome refused =
            records::UpgradeDatabase(path, records::CustomerSchema());
        EXPECT_EQ(refused.status, UpgradeStatus::Newer);
        EXPECT_EQ(refused.from, 7);
        EXPECT_NE(refused.message.find("newer program (database version 7; this program knows "
                                       "versions up to 1)"),
                  std::string::npos)
            << refused.message;
        const records::SqliteOpened opened = records::OpenSqliteFile(path);
        EXPECT_EQ(opened.db, nullptr);
        EXPECT_EQ(opened.newerVersion, 7);
        records::SqliteBackend customers(records::CustomerTable());
        EXPECT_EQ(customers.Open(path).status, records::StoreStatus::Unavailable);
        auto visits = records::OpenSqliteVisitTables(path);
        EXPECT_EQ(visits.outcome.status, records::StoreStatus::Unavailable);

        EXPECT_EQ(Files(), bytes);
        EXPECT_NE(Log().find("newer program"), std::string::npos);
    }
}

// The schema as SQLite builds it: every table of the description with its
// columns in order, each index, and statements that can run twice.
TEST(Schema, SqliteBuildsEveryTableOfTheDescription) {
    QTemporaryDir dir;
    const std::string path = db_dump::TemplateCustomerDatabase(dir.path().toStdString());
    for (int twice = 0; twice < 2; ++twice)
        for (const records::SchemaVersion& version : records::CustomerSchema().versions)
            for (const std::string& sql : records::SqliteStatements(version))
                ASSERT_TRUE(db_dump::Exec(path, sql)) << sql;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const records::SchemaVersion& version : records::CustomerSchema().versions)
        for (const records::SchemaTable& table : version.addedTables) {
            sqlite3_stmt* stmt = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(db, "select name from pragma_table_info(?)", -1, &stmt, nullptr),
                SQLITE_OK);
            sqlite3_bind_text(stmt, 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
            std::vector<std::string> columns;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
            EXPECT_EQ(columns, records::SpecOf(table).columns) << table.name;
        }
    sqlite3_close(db);
    EXPECT_EQ(records::NewestKnownSchemaVersion(), 1);
}
