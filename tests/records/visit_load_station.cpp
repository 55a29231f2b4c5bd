// One station of the visit load run (VisitLoadRun.h): examinations of the
// shared customers recorded step by step through the visit store, as the
// examination window's recorder writes them, and now and then a visit of
// any station removed from a customer's history, as the history window
// does; every outcome written down for the driver to check against the
// server, and how long other stations' new visits took to reach this one.
//
// Usage: records_visit_load_station ADDRESS STATION VISITS SEED CUSTOMERS OUT
#include "platform/AtomicFile.h"
#include "records/PgBackend.h"
#include "records/VisitCodec.h"
#include "tests/records/VisitLoadRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

std::int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

char StatusLetter(records::StoreStatus status) {
    switch (status) {
    case records::StoreStatus::Done:
        return 'D';
    case records::StoreStatus::Conflict:
        return 'C';
    case records::StoreStatus::NotFound:
        return 'N';
    case records::StoreStatus::Unavailable:
        return 'U';
    case records::StoreStatus::Failed:
        break;
    }
    return 'F';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: records_visit_load_station ADDRESS STATION VISITS SEED "
                             "CUSTOMERS OUT\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string address = argv[1];
    const int station = std::atoi(argv[2]);
    const int visits = std::atoi(argv[3]);
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[4])));
    const int customers = std::max(1, std::atoi(argv[5]));
    const std::string out = argv[6];

    auto opened = records::PgDatabase::Open(
        VisitLoadServerOptions(address, "visits-" + std::to_string(station)));
    if (!opened.Ok()) {
        std::fprintf(stderr, "station %d: %s\n", station, opened.outcome.message.c_str());
        return 1;
    }
    std::shared_ptr<records::PgDatabase> db = opened.value;
    auto tables = records::OpenVisitTables([db](records::TableSpec spec) {
        return std::make_unique<records::PgBackend>(std::move(spec), db, "userdata");
    });
    if (!tables.Ok()) {
        std::fprintf(stderr, "station %d: %s\n", station, tables.outcome.message.c_str());
        return 1;
    }
    records::VisitStore store(std::move(tables.value));

    // How long another station's new visit took to reach this one (its
    // start is the time it was begun, on this machine's clock).
    std::vector<std::int64_t> follow;
    store.Visits().Watch([&](const records::TableChange& change) {
        if (!change.remote || change.kind != records::TableChange::Kind::Added)
            return;
        const std::int64_t heard = NowMs();
        auto row = store.Visits().Read(change.key);
        std::string error;
        if (!row.Ok())
            return;
        if (auto head = records::VisitHeadOf(store.Visits().Spec(), row.value, error))
            follow.push_back(heard - head->opening.started);
    });

    std::ostringstream log;
    auto note = [&](const std::string& visit, int step, const records::StoreOutcome& outcome) {
        log << "S " << visit << " " << step << " " << StatusLetter(outcome.status) << "\n";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    for (int i = 0; i < visits && std::chrono::steady_clock::now() < deadline;) {
        QCoreApplication::processEvents();
        if (random() % 100 < 25) {
            // A visit of any station, from a customer's history.
            const std::string customer = "K" + std::to_string(random() % customers);
            auto history = store.VisitsOf(customer);
            if (history.Ok() && !history.value.empty()) {
                const std::string& number = history.value[random() % history.value.size()].number;
                log << "R " << number << " " << StatusLetter(store.Remove(number).status) << "\n";
            }
        }
        const int c = static_cast<int>(random() % customers);
        const VisitLoadPlan plan = PlanVisit(station, i, c);
        const std::int64_t started = NowMs();
        records::VisitOpening opening = plan.opening;
        opening.started = started;
        auto begun = store.Begin(opening);
        if (!begun.Ok()) {
            log << "B " << StatusLetter(begun.outcome.status) << "\n";
            // The server is away: the examination begins once it is back.
            if (begun.outcome.status == records::StoreStatus::Unavailable) {
                QThread::msleep(50);
                continue;
            }
        } else {
            const std::string& visit = begun.value;
            log << "V " << visit << " " << station << " " << i << " " << c << "\n";
            for (int step = 1; step < kVisitLoadSteps; ++step) {
                if (random() % 3 == 0)
                    QCoreApplication::processEvents();
                const records::StoreOutcome outcome = RunPlannedStep(store, visit, plan, step);
                note(visit, step, outcome);
                if (outcome.status == records::StoreStatus::Unavailable)
                    QThread::msleep(50);
            }
        }
        if (++i % 5 == 0)
            (void)platform::WriteFileAtomically(out + ".progress", std::to_string(i));
    }
    (void)platform::WriteFileAtomically(out + ".progress", std::to_string(visits));
    // What the lost connection left open, settled once connected.
    const auto back = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!db->Reconnect(true) && std::chrono::steady_clock::now() < back)
        QThread::msleep(50);
    for (const records::SettledWrite& settled : db->Settle())
        log << "T " << (settled.stored ? 1 : 0) << "\n";
    log << "unsettled " << db->UnsettledCount() << "\n";
    // The others' last visits still reach this station.
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < quiet) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    std::sort(follow.begin(), follow.end());
    log << "follow " << follow.size() << " " << (follow.empty() ? 0 : follow[follow.size() / 2])
        << " " << (follow.empty() ? 0 : follow[follow.size() * 99 / 100]) << " "
        << (follow.empty() ? 0 : follow.back()) << "\n";
    return platform::WriteFileAtomically(out, log.str()) ? 0 : 1;
}
