// mirendo-demo, the demo package's starter, run as a real process over the
// built program and a stand-in simulator that only notes that it ran.
#include "platform/AtomicFile.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "records/ProductRecord.h"
#include "records/RecordColumns.h"
#include "records/RecordStore.h"
#include "records/SqliteBackend.h"
#include "shell/SingleInstance.h"
#include "tests/support/TestDataFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder as the package installs it: the starter, the program, and two
// simulators that write their process id and then wait (a minute at most).
class DemoFolder {
public:
    DemoFolder() {
        std::string script;
        EXPECT_TRUE(platform::ReadWholeFile(
            std::string(MIRENDO_SOURCE_DIR) + "/packaging/mirendo-demo", script));
        Install("mirendo-demo", script);
        EXPECT_EQ(::symlink(BuiltFile("mirendo").c_str(), Bin("mirendo").c_str()), 0);
        for (const char* simulator : {"mirendo-wifi-camsim", "mirendo-http-camsim"})
            Install(simulator, "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/simulator.pid\"\n"
                               "exec sleep 60\n");
    }

    std::string Bin(const std::string& name) const { return folder_.File("bin/" + name); }
    std::string Home() const { return folder_.File("home"); }
    std::string DemoData() const { return Home() + "/.local/share/mirendo-demo"; }
    bool SimulatorStarted() const { return platform::FileExists(Bin("simulator.pid")); }
    pid_t Simulator() const {
        std::string pid;
        if (!platform::ReadWholeFile(Bin("simulator.pid"), pid))
            return 0;
        return static_cast<pid_t>(std::atol(pid.c_str()));
    }

    // `lang`: the locale's LANG (none given: the machine's).
    std::unique_ptr<QProcess> Start(const QStringList& arguments,
                                    const char* lang = nullptr) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (lang) {
            environment.remove("LC_ALL");
            environment.remove("LC_MESSAGES");
            environment.insert("LANG", lang);
        }
        environment.insert("HOME", QString::fromStdString(Home()));
        environment.remove("XDG_DATA_HOME");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(environment);
        p->start(QString::fromStdString(Bin("mirendo-demo")), arguments);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

private:
    void Install(const std::string& name, const std::string& text) const {
        folder_.WriteFile("bin/" + name, text);
        EXPECT_EQ(::chmod(Bin(name).c_str(), 0755), 0);
    }

    TestDataFolder folder_;
};

} // namespace

// --version and --help answer without making the demo's data folder or
// starting a simulator, wherever they stand among the arguments.
TEST(DemoProcess, QuestionsAreAnsweredWithoutSideEffects) {
    DemoFolder demo;
    const struct {
        QStringList arguments;
        const char* answer;
    } cases[] = {
        {{"--version"}, "mirendo " MIRENDO_VERSION},
        {{"--http", "--version"}, "mirendo " MIRENDO_VERSION},
        {{"--help"}, "Usage: mirendo-demo"},
        {{"--log-stderr", "-h"}, "Usage: mirendo-demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        auto run = demo.Start(c.arguments);
        ASSERT_TRUE(run->waitForFinished(20000));
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(run->readAllStandardOutput()).contains(c.answer));
        EXPECT_FALSE(platform::FileExists(demo.DemoData()));
        EXPECT_FALSE(demo.SimulatorStarted());
    }
}

// SIGTERM to the demo (a logout, systemctl, kill) ends it as a close does:
// the program ends by itself with exit code 0, the simulator is ended, and
// the demo's exit code is the program's.
TEST(DemoProcess, ATerminationSignalEndsTheProgramAndTheSimulator) {
    DemoFolder demo;
    auto run = demo.Start({});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000 &&
           !(demo.SimulatorStarted() && platform::IsDirectory(demo.DemoData() + "/Language")))
        run->waitForFinished(50);
    run->waitForFinished(500); // the start page is up
    ASSERT_EQ(run->state(), QProcess::Running);
    const pid_t simulator = demo.Simulator();
    ASSERT_GT(simulator, 0);

    ::kill(static_cast<pid_t>(run->processId()), SIGTERM);
    ASSERT_TRUE(run->waitForFinished(15000));
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_NE(::kill(simulator, 0), 0) << "the simulator still runs";
    // The program let go of its data folder.
    SingleInstanceLock lock;
    EXPECT_TRUE(lock.Acquire(platform::JoinPath(demo.DemoData(), kSingleInstanceLockName)));
}

// A fresh demo folder starts in the locale's language with a sample
// customer and sample products in it, marked as samples.
TEST(DemoProcess, AFreshDemoFolderHoldsSamplesInTheLocalesLanguage) {
    DemoFolder demo;
    auto run = demo.Start({"--self-check"}, "ko_KR.UTF-8");
    ASSERT_TRUE(run->waitForFinished(30000));
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardOutput().toStdString();
    EXPECT_EQ(platform::ReadIniInt(demo.DemoData() + "/Setup.ini", "setup", "language", -9), 3);
    records::SqliteBackend products(records::ProductTable());
    ASSERT_TRUE(products.Open(demo.DemoData() + "/Product.db").Ok());
    const auto rows = products.Rows({}, 0, 10);
    ASSERT_TRUE(rows.Ok());
    ASSERT_EQ(rows.value.size(), 3u);
    records::RecordStore<ProductRecord> store(products, records::kProductColumns);
    EXPECT_EQ(store.RecordOf(rows.value[0]).Name, "(샘플) 진저 루트 샴푸");
    products.Close();
    records::SqliteBackend customers(records::CustomerTable());
    ASSERT_TRUE(customers.Open(demo.DemoData() + "/UserData.db").Ok());
    EXPECT_EQ(customers.Count({}).value, 1u);
    customers.Close();
}
