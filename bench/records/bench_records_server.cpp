// The customer register on both engines at 100,000 customers (or the sizes
// given): open (construct, show, paint), find one name, show all, change one
// customer and scroll to the last, each through the register window
// (CUserDataDlg) and painted; the SQLite file in the data folder, then the
// same customers on a database server of the bench's own (a cluster of its
// own in a temporary folder on a Unix socket, full syncs as a clinic runs
// it) that Setup.ini [database] names, copied there by the copy command's
// code (whose time is given too). Medians of five; every figure of one run.
//
//   build/bin/bench_records_server            (100000)
//   build/bin/bench_records_server 1000 10000
#include "RegisterBenchSupport.h"
#include "records/CustomerFields.h"
#include "records/RecordCopy.h"
#include "records/RecordFiles.h"
#include "records/SqliteBackend.h"
#include "records/StoreSettings.h"
#include "records/UserDataDlg.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/support/PgTestServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::FillRegister;
using bench::GuestName;
using bench::kRuns;
using bench::Median;
using bench::Ms;
using bench::Paint;

void Check(bool done, const char* what) {
    if (!done) {
        std::fprintf(stderr, "bench_records_server: %s failed\n", what);
        std::exit(1);
    }
}

CustomerRecord Changed() {
    CustomerRecord r;
    r.Name = "Changed";
    r.Sex = records::kSexWomen;
    r.Age = "30";
    return r;
}

struct Figures {
    double open = 0, find = 0, showAll = 0, change = 0, scroll = 0;
    int rows = 0;
};

Figures Register(int count) {
    Figures f;
    CustomerRecord current;
    int flag = 0;
    {
        CUserDataDlg first(&current, &flag);
        first.show();
        Paint(first);
        first.reject();
    }
    std::unique_ptr<CUserDataDlg> window;
    f.open = Median(
        [&] {
            window = std::make_unique<CUserDataDlg>(&current, &flag);
            window->show();
            Paint(*window);
        },
        [&] { window.reset(); });
    f.rows = window->Model().rowCount();
    auto* search = Control<QLineEdit>(window.get(), CUserDataDlg::IDC_SEARCH_TEXT);
    Check(search != nullptr, "the search box");
    search->setText(QString::fromStdString(GuestName(count / 2)));
    f.find = Median([&] {
        window->SearchCustomers();
        Paint(*window);
    });
    Check(window->Model().rowCount() == 1, "the find");
    f.showAll = Median([&] {
        window->LoadAllCustomers();
        Paint(*window);
    });
    f.change = Median(
        [&] {
            Check(window->ModifyRecord(Changed()) == records::StoreAttempt::Stored, "change");
            Paint(*window);
        },
        [&] { window->List()->selectRow(1); });
    f.scroll = Median(
        [&] {
            window->List()->scrollToBottom();
            Paint(*window);
        },
        [&] {
            window->List()->scrollToTop();
            Paint(*window);
        });
    window->reject();
    return f;
}

void PrintRow(const char* what, double sqlite, double server) {
    std::printf("| %s | %.1f | %.1f | %.2f |\n", what, sqlite, server, server / sqlite);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MIRENDO_LOOPBACK_ONLY", "1");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000};

    PgTestServer server(PgTestServer::Durability::Full);
    Check(server.Running(), ("the server: " + server.Failure()).c_str());
    for (int count : sizes) {
        QTemporaryDir dir;
        theApp = CVelarixApp{};
        theApp.PrepareProgramFolder(dir.path().toStdString());
        theApp.LanguageIndex = 2;
        MakeFonts(2);
        theApp.LanguageFile = LanguageFilePath(2);
        SetTipDurationMs(50);
        const std::string path = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
        FillRegister(path, count);
        {
            // The find keys once, as the first open of the register makes them.
            records::SqliteBackend keys(records::CustomerTable());
            Check(keys.Open(path).Ok(), "the find keys");
        }
        const Figures sqlite = Register(count);

        records::StoreSettings settings;
        settings.server = server.NewDatabase("bench" + std::to_string(count));
        settings.station = "bench";
        records::EnsureDatabaseFile(records::DatabaseFile::Products);
        records::EnsureDatabaseFile(records::DatabaseFile::Knowledge);
        const auto copyStart = Clock::now();
        const auto copied = records::CopyRecordsToServer(theApp.ProgramFolder,
                                                         records::ProgramServerOptions(settings));
        const double copyMs = Ms(Clock::now() - copyStart);
        Check(copied.Ok(), "the copy to the server");
        Check(records::SaveStoreSettings(theApp.SetupIniPath(), settings) ==
                  records::SaveSettingsResult::Saved,
              "Setup.ini");
        const Figures pg = Register(count);
        Check(pg.rows == sqlite.rows, "the same customers on both engines");

        std::printf("\n### %d customers\n\n", count);
        std::printf("| Step (ms, median of %d) | SQLite file | server | server / SQLite |\n",
                    kRuns);
        std::printf("|---|---:|---:|---:|\n");
        PrintRow("open the register", sqlite.open, pg.open);
        PrintRow("find one name", sqlite.find, pg.find);
        PrintRow("show all", sqlite.showAll, pg.showAll);
        PrintRow("change one customer", sqlite.change, pg.change);
        PrintRow("scroll to the last customer", sqlite.scroll, pg.scroll);
        std::printf("\nCopying the station's %d customers (and the template's products and "
                    "knowledge base) to the empty server: %.1f s\n",
                    count, copyMs / 1000);
        std::fflush(stdout);
    }
    return 0;
}
