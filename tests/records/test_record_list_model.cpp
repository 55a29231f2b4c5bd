// The register's list model over a real store: it holds only a window of
// the rows the list shows, and what the store's listeners hear moves its
// rows in place (a view of every row, and a find's view that a change takes
// a row into or out of), with no reload.
#include "records/RecordListModel.h"
#include "records/RecordStore.h"
#include "records/SqliteBackend.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using records::Match;
using records::RecordListModel;
using records::SqliteBackend;

namespace {

class RecordListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const std::string path = dir_.path().toStdString() + "/UserData.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql = "create table info (Number, Name, Sex, Age, Birthday, Phone, Email,"
                          " Address, Operator, Remark, Photo); begin;";
        for (int i = 0; i < 1000; ++i)
            sql += "insert into info (Number, Name) values ('" + std::to_string(i) + "', 'Guest " +
                   std::to_string(i % 10) + "');";
        ASSERT_EQ(sqlite3_exec(db, (sql + "commit;").c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(store_.Open(path).Ok());
    }

    std::string NameAt(int row) const {
        return model_.index(row, 1).data().toString().toStdString();
    }
    records::RowKey KeyAt(int row) const { return model_.RowAt(row).value.key; }
    std::vector<std::string> Values(const std::string& number, const std::string& name) const {
        CustomerRecord r;
        r.Number = number;
        r.Name = name;
        return customers_.ValuesOf(r);
    }

    QTemporaryDir dir_;
    SqliteBackend store_{records::CustomerTable()};
    records::RecordStore<CustomerRecord> customers_{store_, records::kCustomerColumns};
    RecordListModel model_{store_, {{nullptr, ""}, {"IDS_MEMBER_NAME", "Name"}}, Qt::AlignCenter};
};

} // namespace

TEST_F(RecordListModelTest, HoldsOnlyAWindowOfTheRowsItShows) {
    ASSERT_TRUE(model_.ShowAll().Ok());
    EXPECT_EQ(model_.rowCount(), 1000);
    EXPECT_EQ(model_.HeldRows(), 0);
    EXPECT_EQ(NameAt(997), "Guest 7");
    EXPECT_EQ(NameAt(3), "Guest 3");
    EXPECT_LE(model_.HeldRows(), 96);
    EXPECT_EQ(model_.index(3, 0).data().toString(), QString());
    EXPECT_EQ(model_.index(3, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST_F(RecordListModelTest, RowsMoveAsTheStoreChangesInAViewOfEveryRow) {
    ASSERT_TRUE(model_.ShowAll().Ok());
    NameAt(500);
    QSignalSpy inserted(&model_, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model_, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);

    ASSERT_TRUE(store_.Insert(Values("new", "Newcomer")).Ok());
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1000);
    EXPECT_EQ(NameAt(1000), "Newcomer");

    ASSERT_TRUE(store_.Update(KeyAt(500), 0, Values("500", "Renamed")).Ok());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(NameAt(500), "Renamed");

    // A row far from the held window, then one inside it (the renamed
    // row, one up since the first went).
    ASSERT_TRUE(store_.Remove(KeyAt(10), 0).Ok());
    NameAt(480);
    // The renamed row is at version 1 now.
    ASSERT_TRUE(store_.Remove(KeyAt(499), store_.Read(KeyAt(499)).value.version).Ok());
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed[0][1].toInt(), 10);
    EXPECT_EQ(removed[1][1].toInt(), 499);
    EXPECT_EQ(model_.rowCount(), 999);
    EXPECT_EQ(NameAt(498), "Guest 9");
    EXPECT_EQ(NameAt(499), "Guest 1");
    EXPECT_EQ(NameAt(9), "Guest 9");
    EXPECT_EQ(NameAt(10), "Guest 1");
    EXPECT_EQ(reset.count(), 0) << "nothing reloads whole";
}

TEST_F(RecordListModelTest, AFindsViewTakesRowsInAndOutAsTheyChange) {
    const auto found = model_.ShowFound({{"Name", "GUEST 3"}});
    ASSERT_TRUE(found.Ok());
    ASSERT_TRUE(found.value);
    ASSERT_EQ(model_.rowCount(), 100);
    EXPECT_FALSE(model_.ShowsAll());
    const records::RowKey third = KeyAt(2);

    ASSERT_TRUE(store_.Update(KeyAt(0), 0, Values("3", "Somebody else")).Ok());
    EXPECT_EQ(model_.rowCount(), 99);
    EXPECT_EQ(KeyAt(1), third);
    ASSERT_TRUE(store_.Insert(Values("x", "guest 3")).Ok());
    EXPECT_EQ(model_.rowCount(), 100);
    EXPECT_EQ(NameAt(99), "guest 3");
    ASSERT_TRUE(store_.Insert(Values("y", "Guest 4")).Ok());
    EXPECT_EQ(model_.rowCount(), 100) << "a row the find does not match stays out";

    // Nothing found: the view stays as it was.
    const auto none = model_.ShowFound({{"Name", "Nobody"}});
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(none.value);
    EXPECT_EQ(model_.rowCount(), 100);
}
