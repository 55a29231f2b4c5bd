// What only a store shared through a server does: the server going away
// while a station works and coming back.
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "records/PgBackend.h"
#include "records/RecordCopy.h"
#include "records/RecordStore.h"
#include "records/SqliteBackend.h"
#include "tests/records/RecordBackendEngines.h"
#include "tests/records/ServerStations.h"
#include "tests/records/StoreCases.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

using records::PgBackend;
using records::StoreStatus;
using records::TableChange;

namespace {

class ServerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetLogFile(platform::JoinPath(dir_.path().toStdString(), "error.log"));
        for (int station = 0; station < 2; ++station) {
            auto db = TestStations().Station(records::CustomerTable(), dir_.path().toStdString(),
                                             station);
            ASSERT_NE(db, nullptr);
            stations_[station] =
                std::make_unique<PgBackend>(records::CustomerTable(), db, kTestPart);
            ASSERT_TRUE(stations_[station]->Open().Ok());
        }
    }
    void TearDown() override {
        // The server is up again for the next test, whatever happened.
        if (!TestStations().Server().Running())
            TestStations().Server().Start();
        platform::SetLogFile({});
    }

    records::RowKey Add(PgBackend& station, const std::string& name) {
        records::RecordStore<CustomerRecord> customers(station, records::kCustomerColumns);
        auto added = customers.Add(PlainCustomer("1", name));
        EXPECT_TRUE(added.Ok()) << added.outcome.message;
        return added.value.key;
    }

    QTemporaryDir dir_;
    std::unique_ptr<PgBackend> stations_[2];
};

} // namespace

// The server stops while both stations work: every call says the server
// cannot be reached, nothing is half-written, and once it is back both
// stations go on where they were, the listening one told to read again.
TEST_F(ServerStoreTest, TheServerGoingAwayAndComingBackLosesNothing) {
    PgBackend& a = *stations_[0];
    PgBackend& b = *stations_[1];
    const records::RowKey key = Add(a, "Before");
    std::vector<TableChange> heard;
    b.Watch([&](const TableChange& c) { heard.push_back(c); });
    ASSERT_TRUE(WaitFor([&] { return a.Database().Listening() && b.Database().Listening(); }));
    const auto version = a.Read(key).value.version;

    ASSERT_TRUE(TestStations().Server().Stop());
    records::RecordStore<CustomerRecord> customers(a, records::kCustomerColumns);
    const auto change = customers.Change(key, version, PlainCustomer("1", "While away"));
    EXPECT_EQ(change.status, StoreStatus::Unavailable);
    EXPECT_FALSE(change.message.empty());
    const auto add = customers.Add(PlainCustomer("2", "While away"));
    EXPECT_EQ(add.outcome.status, StoreStatus::Unavailable);
    EXPECT_EQ(b.Count({}).outcome.status, StoreStatus::Unavailable);
    EXPECT_FALSE(a.NewRecordNumber().Ok());

    ASSERT_TRUE(TestStations().Server().Start());
    // The stations connect again at their next statement (one attempt a
    // second at most).
    ASSERT_TRUE(WaitFor([&] { return b.Count({}).Ok(); }));
    ASSERT_TRUE(WaitFor([&] { return a.Read(key).Ok(); }));
    EXPECT_EQ(customers.Read(key).value.Name, "Before");
    EXPECT_EQ(b.Count({}).value, 1u);
    EXPECT_EQ(a.Database().UnsettledCount(), 0u);
    ASSERT_TRUE(customers.Change(key, version, PlainCustomer("1", "After")).Ok());
    ASSERT_TRUE(WaitFor([&] {
        return std::any_of(heard.begin(), heard.end(), [](const TableChange& c) {
            return c.kind == TableChange::Kind::Reloaded;
        });
    })) << "the listener was told nothing of its absence";
    ASSERT_TRUE(WaitFor([&] {
        return std::any_of(heard.begin(), heard.end(), [&](const TableChange& c) {
            return c.kind == TableChange::Kind::Changed && c.key == key;
        });
    }));
    EXPECT_EQ(
        records::RecordStore<CustomerRecord>(b, records::kCustomerColumns).Read(key).value.Name,
        "After");
}

// A password never reaches the log, even when the address holds one.
TEST(ServerAddress, PasswordsNeverReachTheLog) {
    QTemporaryDir dir;
    const std::string log = platform::JoinPath(dir.path().toStdString(), "error.log");
    platform::SetLogFile(log);
    records::PgConnection connection;
    const std::string address =
        "host=" + TestStations().Server().Folder() + " dbname=nothere user=nobody password=s3cret";
    EXPECT_FALSE(connection.Connect(address, 2).Ok());
    EXPECT_FALSE(connection.Connect("postgresql://nobody:s3cret@127.0.0.1:1/x", 2).Ok());
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(log, text));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    platform::SetLogFile({});
}

// A station's records copied to an empty server: every row once, in
// stored order, twins kept as two; a second run copies nothing; the
// record numbers copied are never handed out again.
TEST(CopyRecordsToServer, CopiesEveryRowOnceAndIsSafeToRunAgain) {
    QTemporaryDir folder;
    const std::string path = platform::JoinPath(folder.path().toStdString(), "UserData.db");
    {
        records::SqliteBackend station(records::CustomerTable());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, PlainTableScript(records::CustomerTable()).c_str(), nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        ASSERT_TRUE(station.Open(path).Ok());
        records::RecordStore<CustomerRecord> customers(station, records::kCustomerColumns);
        for (const char* name : {"Émile", "王芳", "Twin", "Twin", "O'Brien \\ 'x'"})
            ASSERT_TRUE(customers.Add(PlainCustomer(std::string("2026") + name, name)).Ok());
    }
    records::ServerOptions options;
    options.address = TestStations().DatabaseOf(folder.path().toStdString());
    options.station = "copy";
    options.parts = {{"userdata", PlainTableScript(records::CustomerTable())}};

    const auto first = records::CopyRecordsToServer(folder.path().toStdString(), options);
    ASSERT_TRUE(first.Ok()) << first.outcome.message;
    ASSERT_EQ(first.value.tables.size(), 1u);
    EXPECT_EQ(first.value.tables[0].copied, 5u);
    EXPECT_EQ(first.value.skipped.size(), 2u); // no catalogue, no knowledge base here
    const auto again = records::CopyRecordsToServer(folder.path().toStdString(), options);
    ASSERT_TRUE(again.Ok()) << again.outcome.message;
    EXPECT_EQ(again.value.tables[0].copied, 0u);
    EXPECT_EQ(again.value.tables[0].alreadyThere, 5u);
    EXPECT_NE(records::DescribeCopy(again.value).find("0 rows copied in all"), std::string::npos);

    auto db = records::PgDatabase::Open(options);
    ASSERT_TRUE(db.Ok());
    records::PgBackend server(records::CustomerTable(), db.value, "userdata");
    ASSERT_TRUE(server.Open().Ok());
    auto rows = server.Rows({}, 0, 10);
    ASSERT_TRUE(rows.Ok());
    std::vector<std::string> names;
    for (const auto& row : rows.value)
        names.push_back(row.values[1]);
    EXPECT_EQ(names, (std::vector<std::string>{"Émile", "王芳", "Twin", "Twin", "O'Brien \\ 'x'"}));
    EXPECT_EQ(server.Count({{"Name", "ÉMILE"}}).value, 1u);
    // A number a copied record has is never given again.
    records::PgReply taken = db.value->Run(
        "select count(*) from mirendo.record_numbers where number = $1", {std::string("2026Twin")});
    EXPECT_EQ(taken.Integer(0, 0), 1);
}

// TLS when the server asks for it: its TCP port takes TLS only, and the
// store's connection (libpq's default sslmode) uses it; a connection that
// refuses TLS is refused.
TEST(ServerAddress, TlsWhenTheServerAsks) {
    const std::string address = TestStations().Server().TlsAddress("postgres");
    if (address.empty())
        GTEST_SKIP() << "no certificate could be made (openssl)";
    records::PgConnection connection;
    ASSERT_TRUE(connection.Connect(address).Ok());
    EXPECT_EQ(PQsslInUse(connection.Handle()), 1);
    ASSERT_TRUE(connection.Connect(address + " sslmode=require").Ok());
    EXPECT_EQ(PQsslInUse(connection.Handle()), 1);
    const records::StoreOutcome plain = connection.Connect(address + " sslmode=disable", 2);
    EXPECT_EQ(plain.status, StoreStatus::Unavailable);
    EXPECT_TRUE(plain.serverUnreachable);
}
