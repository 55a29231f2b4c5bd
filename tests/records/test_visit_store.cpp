// The visit store over every engine (one suite of cases over a factory per
// engine; SQLite today, a database server joins with a factory of its
// own): a visit written step by step reads back exactly after every step,
// a customer's visits come newest first, steps of a visit that is not
// there are refused, a removal takes every row of its visit (and one cut
// off is finished), and what cannot be read is left out and logged.
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/OperatorReport.h"
#include "platform/Paths.h"
#include "records/RecordNumber.h"
#include "records/VisitCodec.h"
#include "records/VisitSpots.h"
#include "records/VisitStore.h"
#include "tests/records/DatabaseDump.h"
#include "tests/records/VisitSamples.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using records::StoreStatus;
using records::Visit;
using records::VisitStore;
using records::VisitTables;

namespace {

struct VisitEngine {
    const char* name;
    // The visit tables of an empty customer database kept in `folder`.
    std::function<records::StoreValue<VisitTables>(const std::string& folder)> open;
};

records::StoreValue<VisitTables> OpenSqlite(const std::string& folder) {
    return records::OpenSqliteVisitTables(db_dump::TemplateCustomerDatabase(folder));
}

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

INSTANTIATE_TEST_SUITE_P(Engines, VisitStoreTest,
                         ::testing::Values(VisitEngine{"SQLite", OpenSqlite}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row changed by hand into something that is no measurement is left out
// of its visit, which still reads; the log says what was wrong.
TEST(VisitStoreSqlite, AnUnreadableRowIsLeftOutAndLogged) {
    QTemporaryDir dir;
    const std::string log = platform::JoinPath(dir.path().toStdString(), "error.log");
    platform::SetLogFile(log);
    const std::string path = db_dump::TemplateCustomerDatabase(dir.path().toStdString());
    std::string visit;
    {
        auto tables = records::OpenSqliteVisitTables(path);
        ASSERT_TRUE(tables.Ok());
        VisitStore store(std::move(tables.value));
        for (int step = 0; step < visit_samples::StepCount(); ++step)
            ASSERT_TRUE(visit_samples::RunStep(store, visit, step, 5).Ok());
    }
    ASSERT_TRUE(db_dump::Exec(path, "update visit_measurement set Value = 'a lot' where Kind = "
                                    "'density'"));
    auto tables = records::OpenSqliteVisitTables(path);
    ASSERT_TRUE(tables.Ok());
    VisitStore store(std::move(tables.value));
    const auto read = store.Read(visit);
    ASSERT_TRUE(read.Ok());
    Visit expected = visit_samples::After(visit_samples::StepCount(), 5, visit);
    expected.measurements.erase(expected.measurements.begin());
    EXPECT_EQ(read.value, expected);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(log, text));
    EXPECT_NE(text.find("value \"a lot\" is no number"), std::string::npos) << text;
    platform::SetLogFile({});
}

// Numbers and times read back as the very values written.
TEST(VisitCodec, NumbersAndTimesReadBackExactly) {
    const double numbers[] = {0.0,
                              -0.0,
                              0.1,
                              1.0 / 3.0,
                              0.1 + 0.2,
                              1e-300,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              -123456.789e10,
                              1.21,
                              2.2};
    for (double n : numbers) {
        const auto back = records::NumberOf(records::NumberText(n));
        ASSERT_TRUE(back.has_value()) << records::NumberText(n);
        EXPECT_EQ(std::signbit(*back), std::signbit(n));
        EXPECT_EQ(*back, n) << records::NumberText(n);
    }
    EXPECT_EQ(records::NumberText(0.1), "0.1");
    for (const char* bad : {"", "1.2.3", "1,5", " 1", "1 ", "x", "0x10"})
        EXPECT_FALSE(records::NumberOf(bad).has_value()) << bad;

    const records::VisitTime times[] = {1, 1799000000123, 4102444799999, -86400000};
    for (records::VisitTime t : times)
        EXPECT_EQ(records::TimeOf(records::TimeText(t)), t) << records::TimeText(t);
    EXPECT_EQ(records::TimeText(1799000000123), "2027-01-03T18:13:20.123Z");
    EXPECT_EQ(records::TimeText(0), "");
    EXPECT_EQ(records::TimeOf(""), 0);
    EXPECT_FALSE(records::TimeOf("Tuesday").has_value());
}

// A spot typed as a named spot's text, in any case, is that spot; the
// "not named" text is none; anything else is kept as typed, trimmed.
TEST(VisitSpots, TypedSpotsBecomeTheirKeys) {
    const records::SpotTextOf korean = [](std::string_view key) -> std::string {
        if (key == "IDS_SPOT_NONE")
            return "지정 안 함";
        if (key == "IDS_SPOT_CROWN")
            return "정수리";
        if (key == "IDS_SPOT_LEFT_TEMPLE")
            return "Left Temple";
        return "?";
    };
    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const Case c : {Case{"정수리", "crown"}, Case{"  left temple ", "left_temple"},
                         Case{"CROWN", "crown"}, Case{"지정 안 함", ""}, Case{"   ", ""},
                         Case{"뒤통수 왼쪽", "뒤통수 왼쪽"}, Case{" scar ", "scar"}})
        EXPECT_EQ(records::SpotKeyOf(c.typed, korean), c.stored) << c.typed;
    EXPECT_EQ(records::SpotTextKey("right_temple"), "IDS_SPOT_RIGHT_TEMPLE");
    EXPECT_EQ(records::SpotTextKey("scar"), "");
    EXPECT_EQ(records::NamedSpots().size(), 6u);
}
