// The visit store on the embedded engine: the suite of every engine
// (VisitStoreCases.cpp) over a SQLite customer database, and what only a
// file shows: a row changed by hand that cannot be read is left out and
// logged; the codec's numbers and times; typed spots.
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/OperatorReport.h"
#include "platform/Paths.h"
#include "records/RecordNumber.h"
#include "records/VisitCodec.h"
#include "records/VisitSpots.h"
#include "records/VisitStore.h"
#include "tests/records/DatabaseDump.h"
#include "tests/records/VisitEngines.h"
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

using records::StoreStatus;
using records::Visit;
using records::VisitStore;
using records::VisitTables;

std::vector<VisitEngine> VisitEnginesUnderTest() {
    return {{"SQLite", [](const std::string& folder) {
                 return records::OpenSqliteVisitTables(db_dump::TemplateCustomerDatabase(folder));
             }}};
}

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
