// The history window of one station on a database server that another
// station writes to: the other station's examination shows in the window
// as it is recorded (and is not deleted here meanwhile), and its removal
// takes it out, without a click (a server of the test's own, two stations
// of their own connections).
#include "history/VisitHistoryDlg.h"
#include "records/PgBackend.h"
#include "records/RecordFiles.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/MyListCtrl.h"
#include "tests/records/VisitLoadRun.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QDateTime>
#include <QListWidget>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<records::VisitStore> OpenStation(const std::string& address,
                                                 const std::string& name) {
    auto db = records::PgDatabase::Open(VisitLoadServerOptions(address, name));
    EXPECT_TRUE(db.Ok()) << db.outcome.message;
    if (!db.Ok())
        return nullptr;
    std::shared_ptr<records::PgDatabase> shared = db.value;
    auto tables = records::OpenVisitTables([shared](records::TableSpec spec) {
        return std::make_unique<records::PgBackend>(std::move(spec), shared, "userdata");
    });
    EXPECT_TRUE(tables.Ok()) << tables.outcome.message;
    if (!tables.Ok())
        return nullptr;
    return std::make_unique<records::VisitStore>(std::move(tables.value));
}

class SharedHistoryTest : public DataFolderTest {};

} // namespace

TEST_F(SharedHistoryTest, AnotherStationsExaminationShowsAndGoesWithoutAClick) {
    PgTestServer server;
    ASSERT_TRUE(server.Running()) << server.Failure();
    const std::string address = server.NewDatabase("history");
    auto desk = OpenStation(address, "desk");
    auto room = OpenStation(address, "room");
    ASSERT_TRUE(desk && room);

    const VisitLoadPlan plan = PlanVisit(2, 0, 1);
    CustomerRecord customer;
    customer.Number = plan.opening.customer;
    customer.Name = plan.opening.customerName;
    CVisitHistoryDlg history(customer, *desk);
    history.show();
    EXPECT_TRUE(history.Visits().empty());

    records::VisitOpening opening = plan.opening;
    opening.started = QDateTime::currentMSecsSinceEpoch();
    const auto begun = room->Begin(opening);
    ASSERT_TRUE(begun.Ok()) << begun.outcome.message;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return history.Visits().size() == 1u; }));
    const double shown =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // Deleted at the desk while the room records it: refused, with a tip.
    ModalDriver boxes;
    history.SelectVisit(0);
    boxes.AnswerConfirms({1});
    history.OnDelete();
    ASSERT_TRUE(WaitFor([&] { return boxes.Tips().size() == 1u; }));
    EXPECT_EQ(boxes.Tips()[0], GetLangText("IDS_HISTORY_VISIT_IN_USE"));
    EXPECT_TRUE(room->Read(begun.value).Ok());

    for (int step = 1; step < kVisitLoadSteps; ++step)
        ASSERT_TRUE(RunPlannedStep(*room, begun.value, plan, step).Ok()) << step;
    ASSERT_TRUE(WaitFor(
        [&] { return history.Visits().size() == 1u && history.Visits()[0].ended == plan.ended; }));
    EXPECT_EQ(history.VisitList()->rowCount(), 1);
    EXPECT_EQ(history.Visits()[0].pictures.size(), 2u);
    EXPECT_EQ(history.PictureStrip()->count(), 2);
    EXPECT_EQ(history.MeasurementList()->rowCount(), 1);
    std::printf("[ figure ] another station's new visit shown in the history after %.1f ms\n",
                shown);

    ASSERT_TRUE(room->Remove(begun.value).Ok());
    ASSERT_TRUE(WaitFor([&] { return history.Visits().empty(); }));
    EXPECT_EQ(history.VisitList()->rowCount(), 0);
}

// The program's own visit store (records::OpenVisitStore) with Setup.ini
// naming a server: its tables made there from the program's templates and
// schema, the visits on the server, none in the data folder's file.
TEST_F(SharedHistoryTest, TheProgramKeepsItsVisitsOnTheServerSetupIniNames) {
    PgTestServer server;
    ASSERT_TRUE(server.Running()) << server.Failure();
    records::StoreSettings settings;
    settings.server = server.NewDatabase("program");
    settings.station = "room-1";
    ASSERT_EQ(records::SaveStoreSettings(theApp.SetupIniPath(), settings),
              records::SaveSettingsResult::Saved);
    std::unique_ptr<records::VisitStore> program = records::OpenVisitStore();
    ASSERT_TRUE(program);
    const VisitLoadPlan plan = PlanVisit(1, 0, 2);
    const auto begun = program->Begin(plan.opening);
    ASSERT_TRUE(begun.Ok()) << begun.outcome.message;
    for (int step = 1; step < kVisitLoadSteps; ++step)
        ASSERT_TRUE(RunPlannedStep(*program, begun.value, plan, step).Ok()) << step;

    auto desk = OpenStation(settings.server, "desk");
    ASSERT_TRUE(desk);
    const auto there = desk->Read(begun.value);
    ASSERT_TRUE(there.Ok()) << there.outcome.message;
    EXPECT_EQ(there.value, program->Read(begun.value).value);
    EXPECT_EQ(there.value.measurements.at(0).value, plan.measurement.value);

    auto file = records::OpenSqliteVisitTables(
        records::EnsureDatabaseFile(records::DatabaseFile::Customers));
    ASSERT_TRUE(file.Ok());
    EXPECT_TRUE(
        records::VisitStore(std::move(file.value)).VisitsOf(plan.opening.customer).value.empty());
}
