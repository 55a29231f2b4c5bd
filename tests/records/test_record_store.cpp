// The record store behind the register windows (records::SqliteBackend)
// against real SQLite files, without windows or the application context:
// a window of rows at a time in stored order, finds that fold case in
// every script through an index, writes that tell their listeners, every
// failure an outcome (logged, never shown), and a file that today's
// program of this kind still reads and writes.
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/OperatorReport.h"
#include "platform/Paths.h"
#include "records/DbSession.h"
#include "records/FindKeys.h"
#include "records/RecordStore.h"
#include "records/RecordTable.h"
#include "records/SqliteBackend.h"
#include "tests/records/StoreCases.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using records::Match;
using records::RecordStore;
using records::SqliteBackend;
using records::StoredRow;
using records::StoreStatus;
using records::TableChange;

namespace {

// The customer register's table as its template makes it.
constexpr const char* kCustomerSchema =
    "create table info (Number text check (length(Number) <= 255),"
    " Name text check (length(Name) <= 50), Sex text, Age text, Birthday text, Phone text,"
    " Email text, Address text, Operator text, Remark text, Photo text);"
    " create index \"Number\" on info (Number);";

class RecordStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = platform::JoinPath(dir_.path().toStdString(), "UserData.db");
        Exec(kCustomerSchema);
        platform::SetLogFile(platform::JoinPath(dir_.path().toStdString(), "error.log"));
        platform::SetOperatorReporter(
            [this](std::string_view key, std::string_view) { reports_.emplace_back(key); });
        ASSERT_TRUE(store_.Open(path_).Ok());
    }
    void TearDown() override {
        store_.Close();
        platform::SetOperatorReporter({});
        platform::SetLogFile({});
    }

    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
    }

    static CustomerRecord Customer(std::string number, std::string name) {
        return PlainCustomer(std::move(number), std::move(name));
    }

    records::RowKey Add(const std::string& number, const std::string& name) {
        auto added = customers_.Add(Customer(number, name));
        EXPECT_TRUE(added.Ok()) << added.outcome.message;
        return added.value.key;
    }

    std::vector<std::string> Names(const std::vector<Match>& where, size_t offset = 0,
                                   size_t limit = 1000) {
        auto rows = store_.Rows(where, offset, limit);
        EXPECT_TRUE(rows.Ok()) << rows.outcome.message;
        std::vector<std::string> names;
        for (const StoredRow& row : rows.value)
            names.push_back(customers_.RecordOf(row).Name);
        return names;
    }

    QTemporaryDir dir_;
    std::string path_;
    SqliteBackend store_{records::CustomerTable()};
    RecordStore<CustomerRecord> customers_{store_, records::kCustomerColumns};
    std::vector<std::string> reports_;
};

} // namespace

// SQLite answers a caseless name find from the folded key's index, without
// reading the table or sorting.
TEST_F(RecordStoreTest, TheNameFindIsServedByTheIndex) {
    Add("1", "Émile Zoë");
    EXPECT_EQ(store_.Count({{"Name", "ÉMILE ZOË"}}).value, 1u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "explain query plan select rowid from info where NameFolded = ?"
                                 " order by rowid limit 10",
                                 -1, &plan, nullptr),
              SQLITE_OK);
    std::string steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) + std::string("; ");
    sqlite3_finalize(plan);
    sqlite3_close(db);
    EXPECT_NE(steps.find("USING COVERING INDEX info_NameFolded"), std::string::npos) << steps;
    EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
}

// Failures are outcomes with the database's words, written to the log;
// the store never turns to the operator.
TEST_F(RecordStoreTest, FailuresAreOutcomesInTheLogAndNeverReports) {
    Exec("create trigger refuse before insert on info when new.Name = 'No'"
         " begin select raise(abort, 'the register refuses this name'); end");
    auto refused = customers_.Add(Customer("1", "No"));
    EXPECT_EQ(refused.outcome.status, StoreStatus::Failed);
    EXPECT_EQ(refused.outcome.message, "the register refuses this name");
    auto tooLong = customers_.Add(Customer("2", std::string(51, 'x')));
    EXPECT_EQ(tooLong.outcome.status, StoreStatus::Failed);
    EXPECT_NE(tooLong.outcome.message.find("CHECK constraint failed"), std::string::npos);
    EXPECT_EQ(store_.Count({}).value, 0u);

    store_.Close();
    for (StoreStatus status :
         {store_.Count({}).outcome.status, store_.Rows({}, 0, 1).outcome.status,
          customers_.Add(Customer("3", "A")).outcome.status,
          store_.Remove(1, records::kNoVersion).status})
        EXPECT_EQ(status, StoreStatus::Unavailable);
    EXPECT_EQ(store_.Count({}).outcome.message, "no database is open");

    ASSERT_TRUE(platform::WriteFileAtomically(path_, std::string(4096, 'x')));
    EXPECT_EQ(store_.Open(path_).status, StoreStatus::Unavailable);
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_TRUE(reports_.empty());
    std::string log;
    EXPECT_TRUE(platform::ReadWholeFile(platform::LogFile(), log));
    EXPECT_NE(log.find("] error database: the register refuses this name"), std::string::npos);
    EXPECT_NE(log.find("] error database: no database is open"), std::string::npos);
    EXPECT_NE(log.find("] error database: file is not a database"), std::string::npos) << log;
}

// The keys leave the file to today's program: its cursor and record table
// read, add, change and remove rows as before, and whatever it wrote the
// next find sees.
TEST_F(RecordStoreTest, TodaysProgramStillReadsAndWritesThePreparedFile) {
    Add("1", "Zhou");
    store_.Close();
    {
        DbSession db;
        ASSERT_TRUE(db.Open(path_));
        records::RecordTable<CustomerRecord> older(db, records::kCustomerColumns);
        auto all = older.All();
        ASSERT_TRUE(all.queried);
        ASSERT_EQ(all.records.size(), 1u);
        EXPECT_EQ(all.records[0].Name, "Zhou");
        EXPECT_EQ(older.Add(Customer("2", "Émile")), records::StoreResult::Stored);
        EXPECT_EQ(older.Add(Customer("3", "Ma")), records::StoreResult::Stored);
        EXPECT_EQ(older.Change(Customer("1", "Wang")), records::StoreResult::Stored);
        EXPECT_EQ(older.Remove({{"Number", "3"}}), records::StoreResult::Stored);
        EXPECT_EQ(older.FindBy({{"Name", "wang"}}).records.size(), 1u);
    }
    ASSERT_TRUE(store_.Open(path_).Ok());
    EXPECT_EQ(Names({}), (std::vector<std::string>{"Wang", "Émile"}));
    EXPECT_EQ(Names({{"Name", "ÉMILE"}}), (std::vector<std::string>{"Émile"}));
    EXPECT_TRUE(Names({{"Name", "zhou"}}).empty());
    // While the store is open, too: a key the older program left behind is
    // fixed before the next find.
    Exec("update info set Name = 'Li' where Number = '2'");
    EXPECT_EQ(Names({{"Name", "li"}}), (std::vector<std::string>{"Li"}));
    EXPECT_TRUE(Names({{"Name", "émile"}}).empty());
    EXPECT_TRUE(reports_.empty());
}

// A register written before the keys existed gets them on its first open,
// every row folded once; opening again adds nothing.
TEST_F(RecordStoreTest, AnOlderRegisterGetsItsKeysOnceOnItsFirstOpen) {
    store_.Close();
    ASSERT_EQ(std::remove(path_.c_str()), 0);
    Exec(kCustomerSchema);
    for (int i = 0; i < 50; ++i)
        Exec("insert into info (Number, Name) values ('" + std::to_string(i) + "', 'Guest " +
             std::to_string(i % 5) + "')");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(store_.Open(path_).Ok());
        EXPECT_EQ(store_.Count({{"Name", "GUEST 3"}}).value, 10u);
        store_.Close();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "select (select count(*) from pragma_table_info('info')),"
                                 " (select count(*) from pragma_index_list('info')),"
                                 " (select count(*) from sqlite_master where type = 'trigger'),"
                                 " (select count(*) from info where NameFolded is null)",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 13); // eleven columns, one key, the version
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 2);  // "Number" and the key's index
    EXPECT_EQ(sqlite3_column_int(stmt, 2), 2);  // the key's and the version's
    EXPECT_EQ(sqlite3_column_int(stmt, 3), 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
