// The visit store suite over every engine (VisitStoreCases.cpp): a visit
// written step by step reads back exactly after every step, a customer's
// visits come newest first, steps of a visit that is not there are
// refused, a removal takes every row of its visit (and one cut off is
// finished), every step is told. Each test program that builds the suite
// defines VisitEnginesUnderTest.
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/OperatorReport.h"
#include "platform/Paths.h"
#include "records/RecordNumber.h"
#include "records/VisitCodec.h"
#include "records/VisitSpots.h"
#include "records/VisitStore.h"
#include "tests/records/VisitEngines.h"
#include "tests/records/VisitSamples.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

using records::StoreStatus;
using records::Visit;
using records::VisitStore;
using records::VisitTables;

namespace {

class VisitStoreTest : public ::testing::TestWithParam<VisitEngine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        log_ = platform::JoinPath(dir_.path().toStdString(), "error.log");
        platform::SetLogFile(log_);
        platform::SetOperatorReporter(
            [this](std::string_view key, std::string_view) { reports_.emplace_back(key); });
        auto tables = GetParam().open(dir_.path().toStdString());
        ASSERT_TRUE(tables.Ok()) << tables.outcome.message;
        store_ = std::make_unique<VisitStore>(std::move(tables.value));
        ASSERT_TRUE(store_->IsOpen());
    }
    void TearDown() override {
        // The store never turns to the operator, whatever happened.
        EXPECT_TRUE(reports_.empty());
        records::SetRecordClock({});
        platform::SetOperatorReporter({});
        platform::SetLogFile({});
    }

    // Sample visit `seed` written with its first `steps` steps; its number.
    std::string Write(int seed, int steps = visit_samples::StepCount()) {
        std::string visit;
        for (int step = 0; step < steps; ++step) {
            const records::StoreOutcome done = visit_samples::RunStep(*store_, visit, step, seed);
            EXPECT_TRUE(done.Ok()) << "step " << step << ": " << done.message;
        }
        return visit;
    }

    std::string Log() const {
        std::string text;
        // No log file yet reads as an empty log.
        return platform::ReadWholeFile(log_, text) ? text : std::string();
    }

    QTemporaryDir dir_;
    std::string log_;
    std::unique_ptr<VisitStore> store_;
    std::vector<std::string> reports_;
};

} // namespace

TEST_P(VisitStoreTest, AVisitWrittenStepByStepReadsBackExactlyAfterEveryStep) {
    std::string visit;
    for (int step = 0; step < visit_samples::StepCount(); ++step) {
        ASSERT_TRUE(visit_samples::RunStep(*store_, visit, step, 4).Ok()) << step;
        const auto read = store_->Read(visit);
        ASSERT_TRUE(read.Ok()) << read.outcome.message;
        EXPECT_EQ(read.value, visit_samples::After(step + 1, 4, visit)) << "after step " << step;
    }
    const Visit whole = store_->Read(visit).value;
    ASSERT_EQ(whole.measurements.size(), 2u);
    EXPECT_EQ(whole.measurements[0].marks.size(), 300u);
    EXPECT_EQ(whole.measurements[0].value, 1.0 / 3.0 + 4); // the double itself, not a rounding
    EXPECT_EQ(whole.pictures[1].spot, "정수리 왼쪽");
    EXPECT_NE(whole.ended, 0);
}

TEST_P(VisitStoreTest, ACustomersVisitsComeNewestFirstAndNoOtherCustomers) {
    // Seeds 0 and 3 are customer C0's, begun three days apart; 1 is C1's.
    const std::string first = Write(0);
    Write(1);
    const std::string later = Write(3, 4);
    const auto visits = store_->VisitsOf("C0");
    ASSERT_TRUE(visits.Ok()) << visits.outcome.message;
    ASSERT_EQ(visits.value.size(), 2u);
    EXPECT_EQ(visits.value[0], visit_samples::After(4, 3, later));
    EXPECT_EQ(visits.value[1], visit_samples::After(visit_samples::StepCount(), 0, first));
    EXPECT_TRUE(store_->VisitsOf("C9").value.empty());

    // Two visits begun at one time (a clock that repeats): two numbers, the
    // later written first.
    records::SetRecordClock([] { return QDateTime(QDate(2027, 1, 4), QTime(9, 0)); });
    const std::string a = Write(6, 1);
    const std::string b = Write(6, 1);
    EXPECT_NE(a, b);
    const auto same = store_->VisitsOf("C0");
    ASSERT_EQ(same.value.size(), 4u);
    EXPECT_EQ(same.value[0].number, b);
    EXPECT_EQ(same.value[1].number, a);
}

TEST_P(VisitStoreTest, StepsOfAVisitThatIsNotThereAreRefused) {
    const std::string visit = Write(2, 2);
    const records::VisitPicture picture{"/x.bmp", "crown", optics::Magnification::X50, 5};
    const records::VisitMeasurement measurement{};
    struct Case {
        const char* step;
        std::function<records::StoreOutcome(const std::string&)> run;
    };
    const Case cases[] = {
        {"picture", [&](const std::string& v) { return store_->AddPicture(v, picture); }},
        {"spot", [&](const std::string& v) { return store_->NameSpot(v, "/x.bmp", "back"); }},
        {"measurement",
         [&](const std::string& v) { return store_->AddMeasurement(v, measurement); }},
        {"page",
         [&](const std::string& v) {
             return store_->AddPage(v, {"Overall", "/p.bmp", "", 1});
         }},
        {"findings", [&](const std::string& v) { return store_->SetFindings(v, {}); }},
        {"end", [&](const std::string& v) { return store_->End(v, 9); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run("no such visit").status, StoreStatus::NotFound) << c.step;
    // A spot for a picture the visit does not have.
    EXPECT_EQ(store_->NameSpot(visit, "/not/taken.bmp", "back").status, StoreStatus::NotFound);
    ASSERT_TRUE(store_->Remove(visit).Ok());
    for (const Case& c : cases)
        EXPECT_EQ(c.run(visit).status, StoreStatus::NotFound) << c.step << " after removal";
    EXPECT_EQ(store_->Read(visit).outcome.status, StoreStatus::NotFound);
    EXPECT_EQ(store_->Remove(visit).status, StoreStatus::NotFound);
    EXPECT_NE(Log().find("there is no visit"), std::string::npos);
}

TEST_P(VisitStoreTest, ARemovalTakesEveryRowOfItsVisitAndNoOther) {
    const std::string gone = Write(0);
    const std::string kept = Write(3);
    ASSERT_TRUE(store_->Remove(gone).Ok());
    const auto visits = store_->VisitsOf("C0");
    ASSERT_EQ(visits.value.size(), 1u);
    EXPECT_EQ(visits.value[0], visit_samples::After(visit_samples::StepCount(), 3, kept));
    EXPECT_EQ(store_->Visits().Count({{"Number", gone, true}}).value, 0u);
}

TEST_P(VisitStoreTest, ARemovalCutOffAfterItsFirstStepIsGoneAndFinishedWhenNextMet) {
    const std::string visit = Write(0);
    // What a removal does first, alone: the visit is marked removed.
    auto heads = store_->Visits().Rows({{"Number", visit, true}}, 0, 1);
    ASSERT_EQ(heads.value.size(), 1u);
    records::RowText row(store_->Visits().Spec(), heads.value[0].values);
    row.Set("Removed", records::TimeText(1799000000000));
    ASSERT_TRUE(
        store_->Visits().Update(heads.value[0].key, heads.value[0].version, row.Values()).Ok());

    EXPECT_EQ(store_->Read(visit).outcome.status, StoreStatus::NotFound);
    EXPECT_TRUE(store_->VisitsOf("C0").value.empty()); // and the rest of it is removed now
    EXPECT_EQ(store_->Visits().Count({{"Number", visit, true}}).value, 0u);
}

TEST_P(VisitStoreTest, EveryVisitStepIsToldToWhoWatchesTheVisits) {
    std::vector<records::TableChange::Kind> told;
    store_->Visits().Watch(
        [&](const records::TableChange& change) { told.push_back(change.kind); });
    const std::string visit = Write(1, 1);
    ASSERT_TRUE(store_->SetFindings(visit, {}).Ok());
    ASSERT_TRUE(store_->End(visit, 7).Ok());
    ASSERT_TRUE(store_->Remove(visit).Ok());
    using K = records::TableChange::Kind;
    EXPECT_EQ(told, (std::vector<K>{K::Added, K::Changed, K::Changed, K::Changed, K::Removed}));
}

namespace {

// The visit table of a store, with another writer that changes a row once
// between a step's reading it and its writing it (as another station may):
// every call goes to the engine's own table.
class MeddledTable final : public records::RecordBackend {
public:
    using Meddle = std::function<void(records::RecordBackend& table, records::RowKey key)>;
    explicit MeddledTable(std::unique_ptr<records::RecordBackend> table)
        : RecordBackend(table->Spec()), table_(std::move(table)) {}
    void MeddleOnce(Meddle meddle) { meddle_ = std::move(meddle); }

    records::StoreOutcome Open() override { return table_->Open(); }
    bool IsOpen() const override { return table_->IsOpen(); }
    void Close() override { table_->Close(); }
    records::StoreValue<std::size_t> Count(const std::vector<records::Match>& where) override {
        return table_->Count(where);
    }
    records::StoreValue<std::vector<records::StoredRow>>
    Rows(const std::vector<records::Match>& where, std::size_t offset, std::size_t limit) override {
        return table_->Rows(where, offset, limit);
    }
    records::StoreValue<std::size_t> Position(const std::vector<records::Match>& where,
                                              records::RowKey key) override {
        return table_->Position(where, key);
    }
    records::StoreValue<bool> Holds(const std::vector<records::Match>& where,
                                    records::RowKey key) override {
        return table_->Holds(where, key);
    }
    records::StoreValue<records::StoredRow> Read(records::RowKey key) override {
        return table_->Read(key);
    }
    records::StoreValue<records::StoredRow>
    Insert(const std::vector<std::string>& values) override {
        return table_->Insert(values);
    }
    records::StoreValue<records::StoredRow>
    InsertClaimed(const std::vector<std::string>& values) override {
        return table_->InsertClaimed(values);
    }
    records::StoreOutcome Update(records::RowKey key, records::RowVersion seen,
                                 const std::vector<std::string>& values) override {
        if (Meddle meddle = std::exchange(meddle_, {}))
            meddle(*table_, key);
        return table_->Update(key, seen, values);
    }
    records::StoreOutcome Remove(records::RowKey key, records::RowVersion seen) override {
        return table_->Remove(key, seen);
    }
    records::StoreValue<std::string> NewRecordNumber() override {
        return table_->NewRecordNumber();
    }
    records::StoreOutcome ClaimEdit(records::RowKey key) override { return table_->ClaimEdit(key); }
    void ReleaseEdit(records::RowKey key) override { table_->ReleaseEdit(key); }
    records::StoreValue<bool> ClaimedElsewhere(records::RowKey key) override {
        return table_->ClaimedElsewhere(key);
    }

private:
    std::unique_ptr<records::RecordBackend> table_;
    Meddle meddle_;
};

// Another writer's change of the visit's camera, made on the row as it is.
void ChangeCamera(records::RecordBackend& table, records::RowKey key) {
    const auto row = table.Read(key);
    ASSERT_TRUE(row.Ok()) << row.outcome.message;
    records::RowText text(table.Spec(), row.value.values);
    text.Set("Camera", "the other writer's camera");
    ASSERT_TRUE(table.Update(key, row.value.version, text.Values()).Ok());
}

} // namespace

// A step that changes the visit's row and finds it changed by another
// writer since it read it makes its own change on the row as it is now:
// both changes stay (none written over, none refused).
TEST_P(VisitStoreTest, AStepThatMeetsAnotherWritersChangeKeepsBoth) {
    const std::string folder = dir_.path().toStdString() + "/meddled";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    auto tables = GetParam().open(folder);
    ASSERT_TRUE(tables.Ok()) << tables.outcome.message;
    auto meddled = std::make_unique<MeddledTable>(std::move(tables.value.visits));
    MeddledTable& visits = *meddled;
    tables.value.visits = std::move(meddled);
    VisitStore store(std::move(tables.value));
    std::string visit;
    ASSERT_TRUE(visit_samples::RunStep(store, visit, 0, 2).Ok());

    records::VisitFindings findings;
    findings.texts = {{"density", "1.21 / mm²"}};
    visits.MeddleOnce(ChangeCamera);
    ASSERT_TRUE(store.SetFindings(visit, findings).Ok());
    visits.MeddleOnce(ChangeCamera);
    ASSERT_TRUE(store.End(visit, 1799000000000).Ok());
    const auto read = store.Read(visit);
    ASSERT_TRUE(read.Ok()) << read.outcome.message;
    EXPECT_EQ(read.value.findings, findings);
    EXPECT_EQ(read.value.ended, 1799000000000);
    EXPECT_EQ(read.value.opening.camera, "the other writer's camera");
}

INSTANTIATE_TEST_SUITE_P(Engines, VisitStoreTest, ::testing::ValuesIn(VisitEnginesUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });
