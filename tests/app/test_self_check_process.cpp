// The program's command-line checks, run as real processes: what an
// installer or CI uses to see that an installed copy starts.
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "shell/SingleInstance.h"
#include "tests/records/DatabaseDump.h"
#include "tests/support/TestDataFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// `maxFileBytes` >= 0: no file of the program grows beyond so many bytes,
// as on a disk that is full or nearly so (writes beyond fail, EFBIG).
ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                      long maxFileBytes = -1) {
    QProcess p;
    p.setProcessEnvironment(environment);
    if (maxFileBytes >= 0)
        p.setChildProcessModifier([maxFileBytes] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(maxFileBytes),
                               static_cast<rlim_t>(maxFileBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    p.start(QString::fromStdString(BuiltFile("mirendo")), arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << "the program did not end by itself";
    ProgramRun run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace

TEST(SelfCheckProcess, FirstStartMakesTheDataFolderAndEndsCleanly) {
    TestDataFolder scratch;
    const std::string dir = scratch.File("fresh/clinic");
    ProgramRun run = RunProgram({"--self-check", "--data-dir", QString::fromStdString(dir)},
                                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("FAILED")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("camera stream library  ok")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromStdString("data folder is " + dir)));
    EXPECT_TRUE(platform::IsDirectory(dir + "/Guests-Image"));
    EXPECT_TRUE(platform::IsRegularFile(dir + "/Language/English.ini"));
}

// A copy that is already running owns the data folder: the check says so and
// fails at once instead of waiting on a tip box nobody sees.
TEST(SelfCheckProcess, FailsWhileAnotherCopyHoldsTheDataFolder) {
    TestDataFolder data;
    SingleInstanceLock running;
    ASSERT_TRUE(running.Acquire(data.File(kSingleInstanceLockName)));
    ProgramRun run = RunProgram({"--self-check", "--data-dir", QString::fromStdString(data.Path())},
                                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("another copy uses")) << run.err.toStdString();
}

// A data folder that cannot be written (it cannot be made, or nothing can
// be made in it) is named with the reason, and the program ends with a
// non-zero exit code, with or without the check, instead of claiming that
// another copy runs.
TEST(SelfCheckProcess, AFolderThatCannotBeWrittenIsNamedAndEndsWithAnError) {
    TestDataFolder scratch;
    scratch.WriteFile("plain-file", "a file, not a folder");
    struct Case {
        std::string folder;
        const char* reason;
    } cases[] = {
        {scratch.File("plain-file/clinic"), "Not a directory"},
        // Even root cannot make a folder there.
        {"/sys/mirendo-data-folder-test",
         ::geteuid() == 0 ? "Operation not permitted" : "Permission denied"},
    };
    for (const Case& c : cases) {
        for (bool selfCheck : {true, false}) {
            SCOPED_TRACE(c.folder + (selfCheck ? " --self-check" : ""));
            QStringList arguments{"--data-dir", QString::fromStdString(c.folder)};
            if (selfCheck)
                arguments.prepend("--self-check");
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_QPA_PLATFORM", "offscreen");
            ProgramRun run = RunProgram(arguments, environment);
            EXPECT_EQ(run.exitCode, 1);
            const QString want = QString::fromStdString("The data folder " + c.folder +
                                                        " cannot be written (" + c.reason + ")");
            EXPECT_TRUE(run.err.contains(want)) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("already running")) << run.err.toStdString();
        }
    }
    EXPECT_FALSE(platform::FileExists("/sys/mirendo-data-folder-test"));
}

// The start brings a customer database of today's program up to date (a
// copy beside it first), and leaves one of a newer program as it is, with
// the reason in the log.
TEST(SelfCheckProcess, StartingUpgradesTheCustomerDatabaseOrLeavesANewerOne) {
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer" : "today's");
        TestDataFolder data;
        const std::string path = db_dump::FixtureCopy("UserData-register.db", data.Path());
        if (newer) {
            ASSERT_TRUE(
                db_dump::Exec(path, "pragma journal_mode = delete; pragma user_version = 2"));
        }
        const auto before = db_dump::FolderBytes(data.Path());
        ProgramRun run =
            RunProgram({"--self-check", "--data-dir", QString::fromStdString(data.Path())},
                       QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        if (newer) {
            EXPECT_EQ(db_dump::FolderBytes(data.Path()).at("UserData.db"),
                      before.at("UserData.db"));
            EXPECT_NE(data.ReadFile("error.log").find("written by a newer program"),
                      std::string::npos);
        } else {
            EXPECT_EQ(db_dump::Read(path).version, 1);
            EXPECT_EQ(db_dump::Read(path + ".v0.backup").rows.at("info"),
                      db_dump::Read(path).rows.at("info"));
        }
    }
}

// --help and --version need no window system: a display that cannot be
// reached must not matter.
TEST(SelfCheckProcess, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    noDisplay.remove("DISPLAY");
    noDisplay.remove("WAYLAND_DISPLAY");
    ProgramRun help = RunProgram({"--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: mirendo")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--self-check"));
    ProgramRun version = RunProgram({"--version"}, noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.trimmed(), QStringLiteral("mirendo " MIRENDO_VERSION));
}

// A fresh data folder starts in the language of the locale and keeps it in
// Setup.ini; a later start under another locale keeps the kept one.
TEST(SelfCheckProcess, TheFirstStartKeepsTheLocalesLanguage) {
    TestDataFolder scratch;
    const std::string dir = scratch.File("fresh/clinic");
    const auto start = [&](const char* lang) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LC_ALL");
        environment.remove("LC_MESSAGES");
        environment.insert("LANG", lang);
        ProgramRun run =
            RunProgram({"--self-check", "--data-dir", QString::fromStdString(dir)}, environment);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        return platform::ReadIniInt(dir + "/Setup.ini", "setup", "language", -9);
    };
    EXPECT_EQ(start("ko_KR.UTF-8"), 3);
    EXPECT_EQ(start("zh_TW.UTF-8"), 3);
}

// A disk too full for the first start: with no room for a byte, the data
// folder is named with the reason as an unwritable one is, and the
// program ends. With room for a few bytes but not for the language files,
// it says so in the language's own words and speaks with the texts it
// carries (never "Not found" everywhere, and never silently).
TEST(SelfCheckProcess, AFullDiskAtTheFirstStartIsNamedAndTheBuiltInTextsStandIn) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The first start follows the locale: a Simplified Chinese one.
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.insert("LANG", "zh_CN.UTF-8");
    {
        TestDataFolder scratch;
        const std::string dir = scratch.File("full/clinic");
        for (bool selfCheck : {true, false}) {
            SCOPED_TRACE(selfCheck ? "--self-check" : "start");
            QStringList arguments{"--data-dir", QString::fromStdString(dir)};
            if (selfCheck)
                arguments.prepend("--self-check");
            ProgramRun run = RunProgram(arguments, environment, 0);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QString::fromStdString(
                "The data folder " + dir + " cannot be written (File too large)")))
                << run.err.toStdString();
        }
    }
    TestDataFolder scratch;
    const std::string dir = scratch.File("nearly-full/clinic");
    ProgramRun run =
        RunProgram({"--self-check", "--data-dir", QString::fromStdString(dir)}, environment, 4096);
    // The first start's language, Simplified Chinese, from the texts it carries.
    EXPECT_TRUE(run.err.contains(
        QString::fromStdString("无法写入数据文件夹 " + dir + "（File too large）")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QRegularExpression("texts +ok"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QRegularExpression("language file +FAILED")))
        << run.out.toStdString();
    EXPECT_EQ(run.exitCode, 1);
}
