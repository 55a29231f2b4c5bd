// The visit store on a database server: the suite of every engine
// (VisitStoreCases.cpp) over the customer part as the program makes it on
// the server (the template's tables, then the visit tables), and what only
// a shared store does: another station's visit reaches this station's
// watchers and reads the same here, a visit being recorded at another
// station is not removed, steps of two stations on one visit all land, and
// a station's visits are copied to the server.
#include "platform/Paths.h"
#include "records/PgBackend.h"
#include "records/RecordCopy.h"
#include "records/RecordStore.h"
#include "records/Schema.h"
#include "records/VisitStore.h"
#include "tests/records/DatabaseDump.h"
#include "tests/records/RecordBackendEngines.h"
#include "tests/records/ServerStations.h"
#include "tests/records/VisitEngines.h"
#include "tests/records/VisitSamples.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

using records::StoreStatus;
using records::VisitStore;

namespace {

constexpr const char* kCustomerPart = "userdata";

// What the program tells the server of its customer database.
records::ServerOptions CustomerPartOptions(const std::string& folder, const std::string& station) {
    records::ServerOptions options;
    options.address = TestStations().DatabaseOf(folder);
    options.station = station;
    options.parts = {{kCustomerPart, db_dump::CustomerTemplateScript(),
                      records::ServerUpgrades(records::CustomerSchema())}};
    return options;
}

// The visit tables of `folder`'s database through a connection of its own.
records::StoreValue<records::VisitTables> OpenStation(const std::string& folder,
                                                      const std::string& station) {
    if (!TestStations().Server().Running())
        return {{StoreStatus::Unavailable, TestStations().Server().Failure()}};
    auto db = records::PgDatabase::Open(CustomerPartOptions(folder, station));
    if (!db.Ok())
        return {db.outcome};
    std::shared_ptr<records::PgDatabase> shared = db.value;
    return records::OpenVisitTables([shared](records::TableSpec spec) {
        return std::make_unique<records::PgBackend>(std::move(spec), shared, kCustomerPart);
    });
}

std::unique_ptr<VisitStore> Station(const std::string& folder, const std::string& name) {
    auto tables = OpenStation(folder, name);
    EXPECT_TRUE(tables.Ok()) << tables.outcome.message;
    if (!tables.Ok())
        return nullptr;
    return std::make_unique<VisitStore>(std::move(tables.value));
}

} // namespace

// Stations of one database, a new one for each test.
class SharedVisits : public ::testing::Test {
protected:
    std::unique_ptr<VisitStore> Open(const std::string& station) {
        return Station(dir_.path().toStdString(), station);
    }
    QTemporaryDir dir_;
};

std::vector<VisitEngine> VisitEnginesUnderTest() {
    return {{"Server", [](const std::string& folder) { return OpenStation(folder, "station-0"); }}};
}

TEST_F(SharedVisits, AnotherStationsVisitReachesThisStationAndReadsTheSame) {
    auto here = Open("room-1");
    auto there = Open("room-2");
    ASSERT_TRUE(here && there);
    int remote = 0;
    std::chrono::steady_clock::time_point lastHeard;
    here->Watch([&](const records::TableChange& change) {
        if (change.remote) {
            ++remote;
            lastHeard = std::chrono::steady_clock::now();
        }
    });
    std::string visit;
    for (int step = 0; step < visit_samples::StepCount(); ++step)
        ASSERT_TRUE(visit_samples::RunStep(*there, visit, step, 3).Ok()) << step;
    const auto written = std::chrono::steady_clock::now();
    // Every row of the visit and every change of its head, told here.
    const auto rows = there->Read(visit);
    ASSERT_TRUE(rows.Ok());
    const int changes =
        1 + static_cast<int>(rows.value.pictures.size() + rows.value.measurements.size() +
                             rows.value.pages.size());
    ASSERT_TRUE(WaitFor([&] { return remote >= changes; })) << remote << " of " << changes;
    std::printf("[ figure ] the other station heard the last step %.1f ms after it was written\n",
                std::chrono::duration<double, std::milli>(lastHeard - written).count());
    const auto read = here->VisitsOf(visit_samples::Opening(3).customer);
    ASSERT_TRUE(read.Ok()) << read.outcome.message;
    ASSERT_EQ(read.value.size(), 1u);
    EXPECT_EQ(read.value[0], visit_samples::After(visit_samples::StepCount(), 3, visit));
}

TEST_F(SharedVisits, AVisitBeingRecordedAtAnotherStationIsNotRemoved) {
    auto desk = Open("desk");
    auto room = Open("room");
    ASSERT_TRUE(desk && room);
    std::string visit;
    ASSERT_TRUE(visit_samples::RunStep(*room, visit, 0, 1).Ok());
    ASSERT_TRUE(visit_samples::RunStep(*room, visit, 1, 1).Ok());

    const records::StoreOutcome refused = desk->Remove(visit);
    EXPECT_EQ(refused.status, StoreStatus::Conflict) << refused.message;
    EXPECT_TRUE(room->Read(visit).Ok()); // untouched: the next steps go on
    ASSERT_TRUE(room->AddPage(visit, {"Overall", "/p.bmp", "", 9}).Ok());
    ASSERT_TRUE(room->End(visit, 10).Ok());

    // Ended, it is any visit: removed, and the room's late steps refused.
    ASSERT_TRUE(desk->Remove(visit).Ok());
    EXPECT_EQ(room->Read(visit).outcome.status, StoreStatus::NotFound);
    EXPECT_EQ(room->AddPage(visit, {"Overall", "/q.bmp", "", 11}).status, StoreStatus::NotFound);
}

// Two stations changing one visit's row in turn, each on the row as it
// last read it: every change lands (none written over).
TEST_F(SharedVisits, StepsOfTwoStationsOnOneVisitAllLand) {
    auto a = Open("a");
    auto b = Open("b");
    ASSERT_TRUE(a && b);
    std::string visit;
    ASSERT_TRUE(visit_samples::RunStep(*a, visit, 0, 2).Ok());
    records::VisitFindings findings;
    findings.texts = {{"scalp", "油性 \"oily\" \\ 'x'"}};
    ASSERT_TRUE(b->SetFindings(visit, findings).Ok());
    ASSERT_TRUE(a->SetCamera(visit, "USB microscope", {}).Ok());
    ASSERT_TRUE(b->End(visit, 77).Ok());
    const auto read = a->Read(visit);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value.findings, findings);
    EXPECT_EQ(read.value.opening.camera, "USB microscope");
    EXPECT_EQ(read.value.ended, 77);
}

// A station's visits move with --copy-records-to: every row of the four
// tables, once; the server's store reads them as the file's did.
TEST_F(SharedVisits, AStationsVisitsAreCopiedToTheServerOnce) {
    QTemporaryDir folder;
    const std::string path = db_dump::TemplateCustomerDatabase(folder.path().toStdString());
    std::vector<std::string> numbers;
    {
        auto tables = records::OpenSqliteVisitTables(path);
        ASSERT_TRUE(tables.Ok()) << tables.outcome.message;
        VisitStore file(std::move(tables.value));
        for (int seed : {0, 3, 1}) {
            std::string visit;
            for (int step = 0; step < visit_samples::StepCount(); ++step)
                ASSERT_TRUE(visit_samples::RunStep(file, visit, step, seed).Ok());
            numbers.push_back(visit);
        }
    }
    const records::ServerOptions options = CustomerPartOptions(folder.path().toStdString(), "copy");
    const auto first = records::CopyRecordsToServer(folder.path().toStdString(), options);
    ASSERT_TRUE(first.Ok()) << first.outcome.message;
    size_t visitRows = 0;
    for (const records::CopiedTable& table : first.value.tables)
        if (table.table.rfind("visit", 0) == 0)
            visitRows += table.copied;
    EXPECT_GT(visitRows, 3u);
    const auto again = records::CopyRecordsToServer(folder.path().toStdString(), options);
    ASSERT_TRUE(again.Ok()) << again.outcome.message;
    for (const records::CopiedTable& table : again.value.tables)
        EXPECT_EQ(table.copied, 0u) << table.table;

    auto server = Station(folder.path().toStdString(), "room");
    ASSERT_TRUE(server);
    const int seeds[] = {0, 3, 1};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto read = server->Read(numbers[i]);
        ASSERT_TRUE(read.Ok()) << read.outcome.message;
        EXPECT_EQ(read.value,
                  visit_samples::After(visit_samples::StepCount(), seeds[i], numbers[i]));
    }
    EXPECT_EQ(server->VisitsOf("C0").value.size(), 2u);
}

// A server whose customer part a program without visits made: the next
// program adds the visit tables, the customers kept as they were.
TEST_F(SharedVisits, AServerWithoutVisitTablesTakesThemAndKeepsItsCustomers) {
    ASSERT_TRUE(TestStations().Server().Running()) << TestStations().Server().Failure();
    records::ServerOptions older = CustomerPartOptions(dir_.path().toStdString(), "older");
    older.parts[0].upgrades.clear();
    {
        auto db = records::PgDatabase::Open(older);
        ASSERT_TRUE(db.Ok()) << db.outcome.message;
        records::PgBackend customers(records::CustomerTable(), db.value, kCustomerPart);
        ASSERT_TRUE(customers.Open().Ok());
        std::vector<std::string> row(records::CustomerTable().columns.size());
        row[0] = "202601010000000";
        row[1] = "Ana O'Neil";
        ASSERT_TRUE(customers.Insert(row).Ok());
        EXPECT_FALSE(db.value->Run("select 1 from userdata.visit").Ok());
    }
    auto store = Open("newer");
    ASSERT_TRUE(store);
    std::string visit;
    for (int step = 0; step < visit_samples::StepCount(); ++step)
        ASSERT_TRUE(visit_samples::RunStep(*store, visit, step, 0).Ok()) << step;
    auto db = records::PgDatabase::Open(CustomerPartOptions(dir_.path().toStdString(), "check"));
    ASSERT_TRUE(db.Ok());
    records::PgReply names = db.value->Run("select \"name\" from userdata.info");
    ASSERT_EQ(names.Rows(), 1);
    EXPECT_EQ(names.Text(0, 0), "Ana O'Neil");
    records::PgReply version =
        db.value->Run("select version from mirendo.schema_version where part = 'userdata'");
    EXPECT_EQ(version.Integer(0, 0), 2);
}

// The claim of a visit being recorded is the connection's: when the server
// restarts, the recording station claims it again with its next step.
TEST_F(SharedVisits, AVisitBeingRecordedStaysClaimedAcrossAServerRestart) {
    auto desk = Open("desk");
    auto room = Open("room");
    ASSERT_TRUE(desk && room);
    std::string visit;
    ASSERT_TRUE(visit_samples::RunStep(*room, visit, 0, 4).Ok());
    ASSERT_TRUE(TestStations().Server().Stop());
    ASSERT_TRUE(TestStations().Server().Start());
    ASSERT_TRUE(WaitFor([&] { return room->Read(visit).Ok(); }));
    ASSERT_TRUE(room->AddPage(visit, {"Overall", "/p.bmp", "", 9}).Ok());
    ASSERT_TRUE(WaitFor([&] { return desk->VisitsOf("C1").Ok(); }));
    EXPECT_EQ(desk->Remove(visit).status, StoreStatus::Conflict);
    ASSERT_TRUE(room->End(visit, 10).Ok());
    EXPECT_TRUE(desk->Remove(visit).Ok());
}
