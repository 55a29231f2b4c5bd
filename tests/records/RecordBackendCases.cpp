// What every record backend does, whatever engine holds the rows: one
// suite of cases over a factory per engine (RecordBackendEngines.h; the
// SQLite file in test_records_store, the database server in
// test_records_server). A window of rows at a time in stored order, finds
// that fold case in every script, writes that tell their listeners and
// touch only their row, versions that refuse a change made on an older
// one, hostile texts stored exactly, and failures as outcomes.
#include "platform/Log.h"
#include "platform/OperatorReport.h"
#include "platform/Paths.h"
#include "records/RecordStore.h"
#include "records/SqliteBackend.h"
#include "tests/records/RecordBackendEngines.h"
#include "tests/records/StoreCases.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using records::Match;
using records::RecordBackend;
using records::RowKey;
using records::StoredRow;
using records::StoreStatus;
using records::TableChange;
using records::TableSpec;

namespace {

class RecordBackendTest : public ::testing::TestWithParam<BackendMaker> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetLogFile(platform::JoinPath(dir_.path().toStdString(), "error.log"));
        platform::SetOperatorReporter(
            [this](std::string_view key, std::string_view) { reports_.emplace_back(key); });
        store_ = GetParam().make(records::CustomerTable(), dir_.path().toStdString(), 0);
        ASSERT_NE(store_, nullptr);
        customers_ = std::make_unique<records::RecordStore<CustomerRecord>>(
            *store_, records::kCustomerColumns);
    }
    void TearDown() override {
        // The store never turns to the operator, whatever happened.
        EXPECT_TRUE(reports_.empty());
        platform::SetOperatorReporter({});
        platform::SetLogFile({});
    }

    // Another station of the same store.
    std::unique_ptr<RecordBackend> Station(int station) {
        return GetParam().make(records::CustomerTable(), dir_.path().toStdString(), station);
    }

    static CustomerRecord Customer(std::string number, std::string name) {
        return PlainCustomer(std::move(number), std::move(name));
    }

    RowKey Add(const std::string& number, const std::string& name) {
        auto added = customers_->Add(Customer(number, name));
        EXPECT_TRUE(added.Ok()) << added.outcome.message;
        return added.value.key;
    }

    std::vector<std::string> Names(const std::vector<Match>& where, size_t offset = 0,
                                   size_t limit = 1000) {
        auto rows = store_->Rows(where, offset, limit);
        EXPECT_TRUE(rows.Ok()) << rows.outcome.message;
        std::vector<std::string> names;
        for (const StoredRow& row : rows.value)
            names.push_back(customers_->RecordOf(row).Name);
        return names;
    }

    QTemporaryDir dir_;
    std::unique_ptr<RecordBackend> store_;
    std::unique_ptr<records::RecordStore<CustomerRecord>> customers_;
    std::vector<std::string> reports_;
};

} // namespace

TEST_P(RecordBackendTest, ListsAWindowOfRowsInStoredOrder) {
    std::vector<RowKey> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(Add(std::to_string(100 - i), "Guest " + std::to_string(i)));
    const auto count = store_->Count({});
    ASSERT_TRUE(count.Ok());
    EXPECT_EQ(count.value, 10u);
    EXPECT_EQ(Names({}, 3, 2), (std::vector<std::string>{"Guest 3", "Guest 4"}));
    EXPECT_EQ(Names({}, 9, 5), (std::vector<std::string>{"Guest 9"}));
    EXPECT_TRUE(Names({}, 10, 5).empty());
    EXPECT_EQ(store_->Position({}, keys[6]).value, 6u);
    const auto read = customers_->Read(keys[2]);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value.Number, "98");
    EXPECT_EQ(read.value.Sex, "1");
    EXPECT_EQ(store_->Read(keys[9] + 1000).outcome.status, StoreStatus::NotFound);
    // Numbers from the store differ from each other.
    EXPECT_NE(store_->NewRecordNumber().value, "");
}

// Names of every script the program speaks, and Latin names with their
// accents: a find folds case the way the texts' own alphabets do.
TEST_P(RecordBackendTest, FindsFoldCaseInEveryScript) {
    for (size_t i = 0; i < kScriptNames.size(); ++i)
        Add(std::to_string(i), kScriptNames[i]);
    std::vector<FoldCase> cases = kFoldCases;
    cases.push_back({"E\u0301mile zoe\u0308", {"Émile Zoë"}}); // a combining accent
    cases.push_back({"'; drop table info; --", {}});
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Names({{"Name", c.typed}}), c.names);
        EXPECT_EQ(store_->Count({{"Name", c.typed}}).value, c.names.size());
    }
    // An exact condition and the key column compare case for case; other
    // columns fold as well.
    EXPECT_TRUE(Names({{"Name", "STRASSE", true}}).empty());
    EXPECT_EQ(Names({{"Name", "Straße", true}}), (std::vector<std::string>{"Straße"}));
    EXPECT_EQ(Names({{"Number", "3"}}), (std::vector<std::string>{"Straße"}));
    EXPECT_EQ(store_->Count({{"Sex", "1"}}).value, kScriptNames.size());
}

// The catalogue finds by name and by model, each through its own key.
TEST_P(RecordBackendTest, FindsProductsByNameAndByModel) {
    QTemporaryDir folder;
    std::unique_ptr<RecordBackend> store =
        GetParam().make(records::ProductTable(), folder.path().toStdString(), 0);
    ASSERT_NE(store, nullptr);
    records::RecordStore<ProductRecord> products(*store, records::kProductColumns);
    ProductRecord serum;
    serum.Number = "1";
    serum.Name = "Scalp Serum";
    serum.Model = "SS-30";
    ASSERT_TRUE(products.Add(serum).Ok());
    EXPECT_EQ(store->Count({{"Name", "SCALP SERUM"}}).value, 1u);
    EXPECT_EQ(store->Count({{"Model", "ss-30"}}).value, 1u);
    EXPECT_EQ(store->Count({{"Model", "Scalp Serum"}}).value, 0u);
}

TEST_P(RecordBackendTest, WritesTellTheirListenersAndChangeOnlyTheirRow) {
    std::vector<TableChange> heard;
    const auto watch = store_->Watch([&](const TableChange& c) { heard.push_back(c); });
    const RowKey first = Add("1", "Twin");
    const RowKey second = Add("1", "Twin");
    const CustomerRecord renamed = Customer("changed", "Renamed");
    const auto version = store_->Read(second).value.version;
    ASSERT_TRUE(customers_->Change(second, version, renamed).Ok());
    // The number never changes; the other row with the same number stays.
    EXPECT_EQ(customers_->Read(second).value.Number, "1");
    EXPECT_EQ(Names({}), (std::vector<std::string>{"Twin", "Renamed"}));
    EXPECT_EQ(Names({{"Name", "RENAMED"}}), (std::vector<std::string>{"Renamed"}));
    ASSERT_TRUE(store_->Remove(first, store_->Read(first).value.version).Ok());
    EXPECT_EQ(Names({}), (std::vector<std::string>{"Renamed"}));
    EXPECT_TRUE(store_->Holds({{"Name", "renamed"}}, second).value);
    EXPECT_FALSE(store_->Holds({{"Name", "twin"}}, second).value);
    store_->Unwatch(watch);
    EXPECT_EQ(store_->Remove(first, version).status, StoreStatus::NotFound);
    EXPECT_EQ(store_->Update(first, version, customers_->ValuesOf(renamed)).status,
              StoreStatus::NotFound);

    using Kind = TableChange::Kind;
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].kind, Kind::Added);
    EXPECT_EQ(heard[0].key, first);
    EXPECT_EQ(heard[2].kind, Kind::Changed);
    EXPECT_EQ(heard[2].key, second);
    EXPECT_EQ(heard[3].kind, Kind::Removed);
    EXPECT_EQ(heard[3].key, first);
}

// Texts that mean something to a database are stored and read back as
// they are.
TEST_P(RecordBackendTest, HostileTextsTravelAsValues) {
    const std::vector<std::string> texts = {
        "O'Brien",
        "100%",
        "a\\b",
        "\"quoted\"",
        "a_c",
        "x' OR '1'='1",
        "中文'名字",
        "; drop table info",
        "$1 $$ $q$ E'\\x00' \\0",
        "'); delete from info; --",
        "Ελένη Παπαδοπούλου",
        "Дмитрий \\\\ 'Шостакович'",
        "이서연\t줄\r\n바꿈",
        "繁體中文 简体中文 \u2028 \U0001F600",
        std::string(5000, 'x') + "\\'",
    };
    for (size_t i = 0; i < texts.size(); ++i)
        Add(std::to_string(i), texts[i]);
    EXPECT_EQ(Names({}), texts);
    for (const std::string& text : texts)
        EXPECT_EQ(Names({{"Name", text}}), std::vector<std::string>{text}) << text;
    // Another station reads them as they were written.
    std::unique_ptr<RecordBackend> other = Station(1);
    ASSERT_NE(other, nullptr);
    auto rows = other->Rows({}, 0, 100);
    ASSERT_TRUE(rows.Ok());
    ASSERT_EQ(rows.value.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(customers_->RecordOf(rows.value[i]).Name, texts[i]);
}

// A text that cannot be stored as it is on every engine is refused alike
// by each, and nothing of it is stored: a NUL character would end the text
// early on one engine, bytes that are no UTF-8 would be refused half-way.
TEST_P(RecordBackendTest, TextsNoEngineStoresExactlyAreRefusedWhole) {
    const RowKey kept = Add("1", "Kept");
    const std::vector<std::string> refused = {std::string("Anna\0; drop table info", 23),
                                              std::string(1, '\0'), "caf\xC3", "\xFF\xFE",
                                              "\xC0\xAF"};
    const auto version = store_->Read(kept).value.version;
    for (const std::string& text : refused) {
        SCOPED_TRACE(::testing::PrintToString(text));
        auto added = customers_->Add(Customer("2", text));
        EXPECT_EQ(added.outcome.status, StoreStatus::Failed);
        EXPECT_FALSE(added.outcome.message.empty());
        EXPECT_EQ(customers_->Change(kept, version, Customer("1", text)).status,
                  StoreStatus::Failed);
    }
    EXPECT_EQ(Names({}), std::vector<std::string>{"Kept"});
    EXPECT_EQ(store_->Read(kept).value.version, version);
}

// Every change names the version it was made on: a change or removal made
// on a version that another station has moved on from is refused, never
// written over, and goes through once made on the row as it now is.
TEST_P(RecordBackendTest, AChangeMadeOnAnOlderVersionIsRefused) {
    const RowKey key = Add("1", "Original");
    std::unique_ptr<RecordBackend> other = Station(1);
    ASSERT_NE(other, nullptr);
    records::RecordStore<CustomerRecord> otherCustomers(*other, records::kCustomerColumns);
    const auto mine = store_->Read(key);
    const auto theirs = other->Read(key);
    ASSERT_TRUE(mine.Ok() && theirs.Ok());
    EXPECT_EQ(mine.value.version, theirs.value.version);
    EXPECT_NE(mine.value.version, records::kNoVersion);

    ASSERT_TRUE(otherCustomers.Change(key, theirs.value.version, Customer("1", "Theirs")).Ok());
    const auto refused = customers_->Change(key, mine.value.version, Customer("1", "Mine"));
    EXPECT_EQ(refused.status, StoreStatus::Conflict);
    EXPECT_FALSE(refused.message.empty());
    EXPECT_EQ(customers_->Read(key).value.Name, "Theirs");
    EXPECT_EQ(store_->Remove(key, mine.value.version).status, StoreStatus::Conflict);

    const auto now = store_->Read(key);
    EXPECT_GT(now.value.version, mine.value.version);
    ASSERT_TRUE(customers_->Change(key, now.value.version, Customer("1", "Mine")).Ok());
    EXPECT_EQ(otherCustomers.Read(key).value.Name, "Mine");
    EXPECT_EQ(other->Remove(key, now.value.version).status, StoreStatus::Conflict);
    ASSERT_TRUE(other->Remove(key, other->Read(key).value.version).Ok());
    EXPECT_EQ(customers_->Change(key, now.value.version + 1, Customer("1", "Late")).status,
              StoreStatus::NotFound);
}

// Record numbers of the program's form, never one given twice, whichever
// station asks.
TEST_P(RecordBackendTest, RecordNumbersAreNeverGivenTwice) {
    std::unique_ptr<RecordBackend> other = Station(1);
    ASSERT_NE(other, nullptr);
    std::set<std::string> numbers;
    for (int i = 0; i < 100; ++i)
        for (RecordBackend* station : {store_.get(), other.get()}) {
            auto number = station->NewRecordNumber();
            ASSERT_TRUE(number.Ok()) << number.outcome.message;
            EXPECT_TRUE(numbers.insert(number.value).second) << number.value;
            EXPECT_GE(number.value.size(), 16u);
            EXPECT_EQ(number.value.find_first_not_of("0123456789"), std::string::npos);
            ASSERT_TRUE(records::RecordStore<CustomerRecord>(*station, records::kCustomerColumns)
                            .Add(Customer(number.value, "N"))
                            .Ok());
        }
}

// A shared store: what one station writes reaches the listeners of
// another, as it happens, in the order it was stored.
TEST_P(RecordBackendTest, AnotherStationsChangesReachTheListeners) {
    if (!GetParam().shared)
        GTEST_SKIP() << "one station only";
    std::unique_ptr<RecordBackend> other = Station(1);
    ASSERT_NE(other, nullptr);
    std::vector<TableChange> heard;
    const auto watch = other->Watch([&](const TableChange& c) { heard.push_back(c); });
    const RowKey key = Add("1", "Told");
    ASSERT_TRUE(
        customers_->Change(key, store_->Read(key).value.version, Customer("1", "Again")).Ok());
    ASSERT_TRUE(store_->Remove(key, store_->Read(key).value.version).Ok());
    ASSERT_TRUE(WaitFor([&] { return heard.size() >= 3; })) << heard.size();
    other->Unwatch(watch);
    using Kind = TableChange::Kind;
    ASSERT_EQ(heard.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i].key, key);
        EXPECT_TRUE(heard[i].remote);
    }
    EXPECT_EQ(heard[0].kind, Kind::Added);
    EXPECT_EQ(heard[1].kind, Kind::Changed);
    EXPECT_EQ(heard[2].kind, Kind::Removed);
}

// A shared store: a row that a station claimed for editing is not removed
// by another station until the claim is let go.
TEST_P(RecordBackendTest, ARowClaimedForEditingIsNotRemovedElsewhere) {
    if (!GetParam().shared)
        GTEST_SKIP() << "one station only";
    const RowKey key = Add("1", "Being edited");
    std::unique_ptr<RecordBackend> other = Station(1);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->ClaimEdit(key).Ok());
    const auto version = store_->Read(key).value.version;
    const auto refused = store_->Remove(key, version);
    EXPECT_EQ(refused.status, StoreStatus::Conflict);
    EXPECT_FALSE(refused.message.empty());
    // A station's own claim never stands in its way; once the other lets
    // go, the row can go.
    ASSERT_TRUE(store_->ClaimEdit(key).Ok());
    other->ReleaseEdit(key);
    EXPECT_EQ(store_->Remove(key, version).status, StoreStatus::Done);
}

TEST_P(RecordBackendTest, AClosedStoreAnswersUnavailable) {
    Add("1", "A");
    store_->Close();
    EXPECT_FALSE(store_->IsOpen());
    for (StoreStatus status :
         {store_->Count({}).outcome.status, store_->Rows({}, 0, 1).outcome.status,
          store_->Read(1).outcome.status, customers_->Add(Customer("3", "A")).outcome.status,
          store_->Update(1, 0, customers_->ValuesOf(Customer("3", "B"))).status,
          store_->Remove(1, records::kNoVersion).status})
        EXPECT_EQ(status, StoreStatus::Unavailable);
    EXPECT_FALSE(store_->Count({}).outcome.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordBackendTest, ::testing::ValuesIn(EnginesUnderTest()),
                         [](const auto& info) { return std::string(info.param.name); });
