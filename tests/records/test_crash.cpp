// A writer killed in the middle of its work leaves an intact database that
// holds every row it had confirmed.
#include "records/RecordFiles.h"
#include "tests/support/TestDataFolder.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <sqlite3.h>

namespace {

std::set<std::string> ConfirmedNumbers(const QByteArray& output) {
    std::set<std::string> numbers;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("stored "))
            numbers.insert("N" + line.mid(7).trimmed().toStdString());
    return numbers;
}

} // namespace

TEST_F(DataFolderTest, KilledWriterLeavesEveryConfirmedRow) {
    const std::string path = EnsureDatabaseFile(DatabaseFile::Customers);
    std::set<std::string> confirmed;
    // Three rounds, each killed at a different point of its run.
    const int killAfter[] = {25, 7, 40};
    int first = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QString::fromStdString(BuiltFile("records_crash_writer")),
                     {QString::fromStdString(path), "100000", QString::number(first)});
        ASSERT_TRUE(writer.waitForStarted(10000));
        QByteArray output;
        while (ConfirmedNumbers(output).size() < static_cast<size_t>(killAfter[round])) {
            ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().data();
            output += writer.readAllStandardOutput();
        }
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
        output += writer.readAllStandardOutput();
        const auto numbers = ConfirmedNumbers(output);
        confirmed.insert(numbers.begin(), numbers.end());
        first += 100000;
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "pragma integrity_check", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);

    std::multiset<std::string> stored;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select Number, Name from info", -1, &stmt, nullptr),
              SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string number = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        EXPECT_EQ(name, "Customer " + number.substr(1));
        stored.insert(number);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    for (const std::string& number : confirmed)
        EXPECT_EQ(stored.count(number), 1u) << number << " was confirmed but is not stored once";
    // At most the one row of each round that was being written when the
    // writer was killed may be there without its confirmation.
    EXPECT_LE(stored.size(), confirmed.size() + 3);
    EXPECT_GE(confirmed.size(), 72u);
}
