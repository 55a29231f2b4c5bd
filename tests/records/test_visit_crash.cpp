// Killed with SIGKILL at random points, a program that upgrades the
// customer database leaves it either as it was or upgraded, never in
// between, with every customer, and the next start upgrades it; a program
// that writes visits leaves a readable database holding every step it had
// confirmed, and at most the one step in progress besides.
// MIRENDO_CRASH_KILLS sets how many kills per test (the defaults are below;
// the reliability runs use hundreds), MIRENDO_CRASH_SEED the random points.
#include "platform/Paths.h"
#include "records/SchemaUpgrade.h"
#include "records/VisitStore.h"
#include "tests/records/DatabaseDump.h"
#include "tests/records/VisitSamples.h"
#include "tests/support/TestDataFolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <thread>

namespace {

int Kills(int byDefault) {
    return qEnvironmentVariableIsSet("MIRENDO_CRASH_KILLS")
               ? qEnvironmentVariableIntValue("MIRENDO_CRASH_KILLS")
               : byDefault;
}

unsigned Seed() {
    return qEnvironmentVariableIsSet("MIRENDO_CRASH_SEED")
               ? static_cast<unsigned>(qEnvironmentVariableIntValue("MIRENDO_CRASH_SEED"))
               : std::random_device{}();
}

// Runs the helper; `untilKill` decides, from what it printed so far, when
// to kill it (nullptr: never). Returns all it printed.
QByteArray RunChild(const QStringList& arguments,
                    const std::function<bool(const QByteArray&)>& readyToKill,
                    std::chrono::microseconds wait) {
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QString::fromStdString(BuiltFile("records_visit_child")), arguments);
    EXPECT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    if (readyToKill) {
        while (!readyToKill(output) && child.state() == QProcess::Running &&
               child.waitForReadyRead(30000))
            output += child.readAllStandardOutput();
        std::this_thread::sleep_for(wait);
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    }
    EXPECT_TRUE(child.waitForFinished(60000));
    output += child.readAllStandardOutput();
    return output;
}

bool HasVisitTables(const db_dump::Dump& dump) {
    return dump.rows.count(records::kVisitTable) && dump.rows.count(records::kVisitPageTable);
}

} // namespace

TEST(VisitCrash, AnUpgradeKilledAtRandomPointsLeavesTheFileAsItWasOrUpgraded) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // A register of some size, so that the upgrade's copy takes a while.
    const std::string base = db_dump::FixtureCopy("UserData-register.db", folder);
    ASSERT_TRUE(db_dump::Exec(
        base, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
              "insert into info (Number, Name, Remark, NameFolded) select 'B' || i, 'Bulk ' || i, "
              "hex(randomblob(100)), 'bulk ' || i from n"));
    const std::string original = platform::JoinPath(folder, "original.db");
    std::filesystem::rename(base, original);
    const auto customers = db_dump::Read(original).rows.at("info");
    ASSERT_EQ(customers.size(), 20005u);

    const std::string path = platform::JoinPath(folder, "UserData.db");
    const auto freshCopy = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != "original.db")
                std::filesystem::remove_all(entry.path());
        std::filesystem::copy_file(original, path);
    };
    // How long an upgrade takes here, for the random points.
    freshCopy();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(
        RunChild({"upgrade", QString::fromStdString(path)}, nullptr, {}).contains("upgraded"));
    const auto span = std::chrono::microseconds(timer.nsecsElapsed() / 1000 + 1000);

    const unsigned seed = Seed();
    SCOPED_TRACE("MIRENDO_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    int killedWhileUpgrading = 0;
    const int kills = Kills(12);
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        freshCopy();
        // Most kills come once the upgrade began, some while it starts.
        const bool afterStart = random() % 4 != 0;
        const QByteArray output = RunChild(
            {"upgrade", QString::fromStdString(path)},
            [&](const QByteArray& out) { return !afterStart || out.contains("upgrading"); },
            std::chrono::microseconds(random() % static_cast<unsigned>(span.count())));
        if (output.contains("upgrading") && !output.contains("upgraded"))
            ++killedWhileUpgrading;

        // As the next start finds it: whole, with every customer, either of
        // the old version without visits or of the new one with them.
        const db_dump::Dump killed = db_dump::Read(path);
        ASSERT_EQ(killed.integrity, "ok");
        ASSERT_EQ(killed.rows.at("info"), customers);
        if (killed.version == 0)
            EXPECT_FALSE(HasVisitTables(killed));
        else
            EXPECT_TRUE(killed.version == 1 && HasVisitTables(killed)) << killed.version;
        // A copy under the backup's name is always a whole one.
        if (platform::FileExists(records::BackupPathOf(path, 0))) {
            const db_dump::Dump copy = db_dump::Read(records::BackupPathOf(path, 0));
            EXPECT_EQ(copy.integrity, "ok");
            EXPECT_EQ(copy.rows.at("info"), customers);
        }
        // And the next start upgrades it.
        const records::UpgradeOutcome next =
            records::UpgradeDatabase(path, records::CustomerSchema());
        ASSERT_TRUE(next.Usable()) << next.message;
        const db_dump::Dump upgraded = db_dump::Read(path);
        EXPECT_EQ(upgraded.version, 1);
        EXPECT_TRUE(HasVisitTables(upgraded));
        EXPECT_EQ(upgraded.rows.at("info"), customers);
        EXPECT_FALSE(platform::FileExists(records::BackupPathOf(path, 0) + ".partial"));
    }
    EXPECT_GT(killedWhileUpgrading, 0);
    std::printf("%d kills, %d during the upgrade (an upgrade takes %lld us here)\n", kills,
                killedWhileUpgrading, static_cast<long long>(span.count()));
}

TEST(VisitCrash, AVisitWriterKilledAtRandomPointsLosesAtMostTheStepInProgress) {
    QTemporaryDir dir;
    const std::string path = db_dump::TemplateCustomerDatabase(dir.path().toStdString());
    ASSERT_TRUE(records::UpgradeDatabase(path, records::CustomerSchema()).Usable());
    const unsigned seed = Seed();
    SCOPED_TRACE("MIRENDO_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    // Steps confirmed of each sample visit, by its seed.
    std::map<int, int> confirmed;
    // Visits whose step was in progress at a kill: they may hold it.
    std::set<int> cutOff;
    constexpr int kVisitsPerRound = 8;
    int killedWhileWriting = 0;
    const int kills = Kills(20);
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const int first = round * kVisitsPerRound;
        const bool afterFirstSteps = random() % 4 != 0;
        const QByteArray output = RunChild(
            {"visits", QString::fromStdString(path), QString::number(first),
             QString::number(kVisitsPerRound)},
            [&](const QByteArray& out) { return !afterFirstSteps || out.contains("step "); },
            std::chrono::microseconds(random() % 40000));
        int inProgress = first; // the visit whose step may have been cut off
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("step ")) {
                const QList<QByteArray> words = line.split(' ');
                const int visitSeed = words[1].toInt();
                confirmed[visitSeed] = words[2].toInt() + 1;
                inProgress =
                    confirmed[visitSeed] == visit_samples::StepCount() ? visitSeed + 1 : visitSeed;
            }
        if (output.contains("step "))
            ++killedWhileWriting;
        cutOff.insert(inProgress);

        ASSERT_EQ(db_dump::Read(path).integrity, "ok");
        auto tables = records::OpenSqliteVisitTables(path);
        ASSERT_TRUE(tables.Ok()) << tables.outcome.message;
        records::VisitStore store(std::move(tables.value));
        std::map<records::VisitTime, records::Visit> stored;
        for (const char* customer : {"C0", "C1", "C2"}) {
            auto visits = store.VisitsOf(customer);
            ASSERT_TRUE(visits.Ok()) << visits.outcome.message;
            for (records::Visit& visit : visits.value)
                stored[visit.opening.started] = std::move(visit);
        }
        size_t expected = 0;
        for (int s = 0; s < first + kVisitsPerRound; ++s) {
            const auto found = stored.find(visit_samples::Opening(s).started);
            const int steps = confirmed.count(s) ? confirmed[s] : 0;
            if (found == stored.end()) {
                EXPECT_EQ(steps, 0) << "visit " << s << " had " << steps << " steps confirmed";
                continue;
            }
            ++expected;
            const records::Visit& visit = found->second;
            const bool asConfirmed =
                steps > 0 && visit == visit_samples::After(steps, s, visit.number);
            const bool oneStepMore = cutOff.count(s) && steps < visit_samples::StepCount() &&
                                     visit == visit_samples::After(steps + 1, s, visit.number);
            EXPECT_TRUE(asConfirmed || oneStepMore)
                << "visit " << s << " with " << steps << " steps confirmed reads otherwise";
        }
        EXPECT_EQ(stored.size(), expected) << "visits that no sample began";
    }
    EXPECT_GT(killedWhileWriting, 0);
    size_t steps = 0;
    for (const auto& [s, n] : confirmed)
        steps += static_cast<size_t>(n);
    std::printf("%d kills, %zu steps confirmed and found\n", kills, steps);
}
