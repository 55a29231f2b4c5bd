// One station of the load run (LoadRun.h): random edits of the shared
// customers through the record store and the register's list model, as a
// register window makes them, every outcome written down for the driver to
// check against the server, and at the end the station's list compared
// with the server's rows.
//
// Usage: records_load_station ADDRESS STATION EDITS SEED OUT
#include "platform/AtomicFile.h"
#include "records/PgBackend.h"
#include "records/RecordListModel.h"
#include "records/RecordStore.h"
#include "tests/records/RecordBackendEngines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: records_load_station ADDRESS STATION EDITS SEED OUT\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string address = argv[1];
    const int station = std::atoi(argv[2]);
    const int edits = std::atoi(argv[3]);
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[4])));
    const std::string out = argv[5];

    records::ServerOptions options;
    options.address = address;
    options.station = "load-" + std::to_string(station);
    options.parts = {{"userdata", PlainTableScript(records::CustomerTable())}};
    auto opened = records::PgDatabase::Open(options);
    if (!opened.Ok()) {
        std::fprintf(stderr, "station %d: %s\n", station, opened.outcome.message.c_str());
        return 1;
    }
    records::PgBackend backend(records::CustomerTable(), opened.value, "userdata");
    if (!backend.Open().Ok())
        return 1;
    records::RecordStore<CustomerRecord> customers(backend, records::kCustomerColumns);
    const int remark = backend.ColumnIndex("Remark");
    records::RecordListModel list(backend, {{nullptr, ""}, {"name", "Name"}, {"remark", "Remark"}},
                                  Qt::AlignLeft);
    if (!list.ShowAll().Ok())
        return 1;

    // How long another station's change took to reach this one.
    std::vector<std::int64_t> follow;
    backend.Watch([&](const records::TableChange& change) {
        if (!change.remote || change.kind != records::TableChange::Kind::Changed)
            return;
        auto row = backend.Read(change.key);
        if (!row.Ok())
            return;
        const std::string& text = row.value.values[static_cast<size_t>(remark)];
        const size_t at = text.rfind('@');
        if (at != std::string::npos && text.rfind("s" + std::to_string(station) + "-", 0) != 0)
            follow.push_back(NowMs() - std::atoll(text.c_str() + at + 1));
    });

    std::ostringstream log;
    int conflicts = 0, gone = 0, unavailable = 0, done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    for (int i = 0; i < edits && std::chrono::steady_clock::now() < deadline;) {
        QCoreApplication::processEvents();
        const int count = list.rowCount();
        const int pick = static_cast<int>(random() % 100);
        records::StoreOutcome outcome;
        std::string line;
        if (pick < 7 || count == 0) {
            auto number = backend.NewRecordNumber();
            if (number.Ok()) {
                CustomerRecord c;
                c.Number = number.value;
                c.Name = "New " + std::to_string(station) + "-" + std::to_string(i);
                auto added = customers.Add(c);
                outcome = added.outcome;
                line = "A " + std::to_string(added.value.key) + " " + number.value;
            } else {
                outcome = number.outcome;
            }
        } else {
            auto row = list.RowAt(static_cast<int>(random() % static_cast<unsigned>(count)));
            if (!row.Ok()) {
                outcome = row.outcome;
            } else if (pick < 10) {
                outcome = backend.Remove(row.value.key, row.value.version);
                line = "D " + std::to_string(row.value.key);
            } else {
                std::vector<std::string> values = row.value.values;
                const std::string token = "s" + std::to_string(station) + "-" + std::to_string(i) +
                                          "@" + std::to_string(NowMs());
                values[static_cast<size_t>(remark)] = token;
                outcome = backend.Update(row.value.key, row.value.version, values);
                line = "U " + std::to_string(row.value.key) + " " +
                       std::to_string(row.value.version) + " " + token;
            }
        }
        switch (outcome.status) {
        case records::StoreStatus::Done:
            log << line << "\n";
            ++done;
            ++i;
            break;
        case records::StoreStatus::Conflict:
            ++conflicts;
            ++i;
            break;
        case records::StoreStatus::NotFound:
            ++gone;
            ++i;
            break;
        default:
            // The server is away: reported as not stored; tried again later.
            ++unavailable;
            QThread::msleep(50);
            break;
        }
        if (i % 20 == 0)
            (void)platform::WriteFileAtomically(out + ".progress", std::to_string(i));
    }
    (void)platform::WriteFileAtomically(out + ".progress", std::to_string(edits));
    // What the lost connection left open, settled now.
    for (const records::SettledWrite& settled : opened.value->Settle())
        log << "S " << (settled.stored ? 1 : 0) << " " << settled.write.writer << "\n";
    log << "unsettled " << opened.value->UnsettledCount() << "\n";

    // The other stations finish: the list follows until it matches the
    // server, or the time is up.
    const std::string allDone = out.substr(0, out.rfind('/')) + "/all-done";
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool equal = false;
    while (std::chrono::steady_clock::now() < quiet) {
        QCoreApplication::processEvents();
        std::ifstream flag(allDone);
        if (!flag.good()) {
            QThread::msleep(10);
            continue;
        }
        auto all = backend.Rows({}, 0, 1000000);
        if (all.Ok() && list.rowCount() == static_cast<int>(all.value.size())) {
            equal = true;
            for (int r = 0; r < list.rowCount() && equal; ++r) {
                auto shown = list.RowAt(r);
                equal = shown.Ok() && shown.value.key == all.value[static_cast<size_t>(r)].key &&
                        shown.value.version == all.value[static_cast<size_t>(r)].version &&
                        shown.value.values == all.value[static_cast<size_t>(r)].values;
            }
        }
        if (equal)
            break;
        WaitFor([] { return false; }, 0.05);
    }
    if (!equal) {
        auto all = backend.Rows({}, 0, 1000000);
        std::fprintf(stderr, "station %d: list %d rows, server %zu\n", station, list.rowCount(),
                     all.value.size());
        for (int r = 0; r < list.rowCount() && r < static_cast<int>(all.value.size()); ++r) {
            auto shown = list.RowAt(r);
            const auto& truth = all.value[static_cast<size_t>(r)];
            if (shown.value.key != truth.key || shown.value.version != truth.version)
                std::fprintf(stderr, "  row %d: list %lld v%lld, server %lld v%lld\n", r,
                             static_cast<long long>(shown.value.key),
                             static_cast<long long>(shown.value.version),
                             static_cast<long long>(truth.key),
                             static_cast<long long>(truth.version));
        }
    }
    std::sort(follow.begin(), follow.end());
    log << "counts " << done << " " << conflicts << " " << gone << " " << unavailable << "\n";
    log << "list " << (equal ? 1 : 0) << "\n";
    log << "follow " << follow.size() << " " << (follow.empty() ? 0 : follow[follow.size() / 2])
        << " " << (follow.empty() ? 0 : follow[follow.size() * 99 / 100]) << " "
        << (follow.empty() ? 0 : follow.back()) << "\n";
    return platform::WriteFileAtomically(out, log.str()) ? 0 : 1;
}
