#include "tests/records/VisitLoadRun.h"

#include "platform/AtomicFile.h"
#include "records/PgBackend.h"
#include "records/RecordStore.h"
#include "records/Schema.h"
#include "tests/records/RecordBackendEngines.h"
#include "tests/records/StationProcesses.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>

namespace {

constexpr const char* kPart = "userdata";

struct RecordedVisit {
    int station = 0, visit = 0, customer = 0;
    char steps[kVisitLoadSteps] = {'D', '-', '-', '-', '-', '-', '-', '-'};
    bool removed = false;
    bool begun = false; // told by its station
    bool removalUnknown = false;
};

// Whether the server may hold what a step wrote, and whether it must.
struct Expect {
    bool must, may;
};
Expect ExpectOf(char status) {
    return {status == 'D', status == 'D' || status == 'U'};
}

template <typename Item, typename Same>
void CheckItem(const std::vector<Item>& items, const Item& planned, char status, Same same,
               const std::string& what, std::ostringstream& problems) {
    const Expect expect = ExpectOf(status);
    const auto found = std::find_if(items.begin(), items.end(), same);
    const bool present = found != items.end();
    if (expect.must && !present)
        problems << what << " was reported stored and is not there\n";
    else if (!expect.may && present)
        problems << what << " was reported not stored and is there\n";
    else if (present && !(*found == planned))
        problems << what << " does not read back as written\n";
}

void CheckVisit(const records::Visit& visit, const RecordedVisit& recorded,
                std::ostringstream& problems) {
    const VisitLoadPlan plan = PlanVisit(recorded.station, recorded.visit, recorded.customer);
    const std::string name = "visit " + visit.number;
    if (visit.opening.customer != plan.opening.customer ||
        visit.opening.customerName != plan.opening.customerName ||
        visit.opening.camera != plan.opening.camera)
        problems << name << ": its opening does not read back as written\n";
    const char* s = recorded.steps;
    CheckItem(
        visit.pictures, plan.first, s[1],
        [&](const records::VisitPicture& p) { return p.path == plan.first.path; },
        name + " first picture", problems);
    records::VisitPicture second = plan.second;
    const bool named = std::any_of(
        visit.pictures.begin(), visit.pictures.end(),
        [&](const records::VisitPicture& p) { return p.path == second.path && p.spot == "back"; });
    if (s[4] == 'D' || (s[4] == 'U' && named))
        second.spot = "back";
    CheckItem(
        visit.pictures, second, s[3],
        [&](const records::VisitPicture& p) { return p.path == plan.second.path; },
        name + " second picture", problems);
    if (visit.pictures.size() > 2)
        problems << name << ": a picture stored twice\n";
    CheckItem(
        visit.measurements, plan.measurement, s[2],
        [&](const records::VisitMeasurement& m) { return m.picture == plan.measurement.picture; },
        name + " measurement", problems);
    CheckItem(
        visit.pages, plan.page, s[6],
        [&](const records::VisitPage& p) { return p.path == plan.page.path; }, name + " page",
        problems);
    const Expect findings = ExpectOf(s[5]);
    const bool hasFindings = visit.findings == plan.findings;
    if ((findings.must && !hasFindings) || (!findings.may && !visit.findings.texts.empty()))
        problems << name << ": its findings are not as reported\n";
    const Expect ended = ExpectOf(s[7]);
    if ((ended.must && visit.ended != plan.ended) || (!ended.may && visit.ended != 0))
        problems << name << ": its end is not as reported\n";
}

} // namespace

records::ServerOptions VisitLoadServerOptions(const std::string& address,
                                              const std::string& station) {
    records::ServerOptions options;
    options.address = address;
    options.station = station;
    options.parts = {{kPart, PlainTableScript(records::CustomerTable()),
                      records::ServerUpgrades(records::CustomerSchema())}};
    return options;
}

VisitLoadPlan PlanVisit(int station, int visit, int customer) {
    const std::string tag = "s" + std::to_string(station) + "-" + std::to_string(visit);
    const std::string folder = "/shared/K" + std::to_string(customer);
    VisitLoadPlan plan;
    plan.opening.customer = "K" + std::to_string(customer);
    plan.opening.customerName = "Kunde " + std::to_string(customer) + " 王 'O\\\"";
    plan.opening.folder = folder;
    plan.opening.camera = "cam-" + std::to_string(station);
    plan.first = {folder + "/" + tag + "-1.bmp", "crown", optics::Magnification::X50, 1000 + visit};
    plan.second = {folder + "/" + tag + "-2.bmp", "front", optics::Magnification::X50,
                   2000 + visit};
    plan.measurement.kind = records::kDensityKind;
    plan.measurement.value = station * 1000 + visit + 1.0 / 3.0;
    plan.measurement.uncertainty = 0.05;
    plan.measurement.picture = plan.first.path;
    plan.measurement.spot = "crown";
    plan.measurement.made = 3000 + visit;
    plan.findings.texts = {{"by", tag}};
    plan.page = {"Overall", folder + "/" + tag + ".bmp", "", 4000 + visit};
    plan.ended = 1800000000000 + visit;
    return plan;
}

records::StoreOutcome RunPlannedStep(records::VisitStore& store, const std::string& visit,
                                     const VisitLoadPlan& plan, int step) {
    switch (step) {
    case 1:
        return store.AddPicture(visit, plan.first);
    case 2:
        return store.AddMeasurement(visit, plan.measurement);
    case 3:
        return store.AddPicture(visit, plan.second);
    case 4:
        return store.NameSpot(visit, plan.second.path, "back");
    case 5:
        return store.SetFindings(visit, plan.findings);
    case 6:
        return store.AddPage(visit, plan.page);
    case 7:
        return store.End(visit, plan.ended);
    default:
        return {records::StoreStatus::Failed, "no such step"};
    }
}

VisitLoadResult RunVisitLoad(const VisitLoadOptions& options) {
    VisitLoadResult result;
    std::ostringstream problems;
    PgTestServer server(options.durability);
    if (!server.Running()) {
        result.problems = server.Failure();
        return result;
    }
    const std::string address = server.NewDatabase("visits");
    records::ServerOptions setup = VisitLoadServerOptions(address, "driver");
    setup.listen = false;
    if (auto db = records::PgDatabase::Open(setup); !db.Ok()) {
        result.problems = db.outcome.message;
        return result;
    }

    QTemporaryDir folder;
    const StationRun run = RunStations(
        server, folder.path().toStdString(), "records_visit_load_station", options.stations,
        options.visits, options.restartServer,
        [&](int s, const std::string& report) {
            return std::vector<std::string>{address,
                                            std::to_string(s),
                                            std::to_string(options.visits),
                                            std::to_string(2000 + s),
                                            std::to_string(options.customers),
                                            report};
        },
        problems);
    result.seconds = run.seconds;
    result.serverAwaySeconds = run.serverAwaySeconds;

    // What the stations were told.
    std::map<std::string, RecordedVisit> recorded;
    ReadReports(run, result.follow, problems,
                [&](int s, const std::string& kind, std::istream& lines) {
                    if (kind == "V") {
                        std::string number;
                        int station = 0, visit = 0, customer = 0;
                        lines >> number >> station >> visit >> customer;
                        // Another station's removal of it may have been read first.
                        RecordedVisit& v = recorded[number];
                        if (v.begun)
                            ++result.duplicateNumbers;
                        v.begun = true;
                        v.station = station;
                        v.visit = visit;
                        v.customer = customer;
                    } else if (kind == "S") {
                        std::string number;
                        int step = 0;
                        char status = 0;
                        lines >> number >> step >> status;
                        if (step > 0 && step < kVisitLoadSteps)
                            recorded[number].steps[step] = status;
                        if (status == 'D')
                            ++result.steps;
                        else
                            ++result.stepsNotStored;
                    } else if (kind == "B") {
                        char status = 0;
                        lines >> status;
                        ++result.beginsRetried;
                    } else if (kind == "R") {
                        std::string number;
                        char status = 0;
                        lines >> number >> status;
                        if (status == 'D') {
                            recorded[number].removed = true;
                            ++result.removed;
                        } else if (status == 'U') {
                            // Its answer lost with the connection: it may have begun.
                            recorded[number].removalUnknown = true;
                        } else if (status == 'C') {
                            ++result.removalsRefused;
                        } else if (status == 'N') {
                            ++result.removalsGone;
                        }
                    } else if (kind == "T") {
                        int stored = 0;
                        lines >> stored;
                        result.storedAfterAll += stored;
                    }
                });
    result.visits = static_cast<int>(std::count_if(recorded.begin(), recorded.end(),
                                                   [](const auto& v) { return v.second.begun; }));

    // What the server holds.
    setup.station = "check";
    auto db = records::PgDatabase::Open(setup);
    if (!db.Ok()) {
        problems << "the server could not be read: " << db.outcome.message << "\n";
        result.problems = problems.str();
        return result;
    }
    std::shared_ptr<records::PgDatabase> shared = db.value;
    auto tables = records::OpenVisitTables([shared](records::TableSpec spec) {
        return std::make_unique<records::PgBackend>(std::move(spec), shared, kPart);
    });
    if (!tables.Ok()) {
        problems << "the visit tables did not open for the check\n";
        result.problems = problems.str();
        return result;
    }
    records::VisitStore store(std::move(tables.value));
    for (const auto& [number, visit] : recorded) {
        if (!visit.begun) {
            problems << "visit " << number << " was removed and no station began it\n";
            continue;
        }
        if (visit.removed) {
            // Steps refused because the visit went while it was recorded
            // (the spot of a picture that is not there is refused alike).
            for (int step = 1; step < kVisitLoadSteps; ++step)
                if (visit.steps[step] == 'N' && step != 4)
                    ++result.stepsOfRemovedVisits;
            if (store.Read(number).outcome.status != records::StoreStatus::NotFound)
                problems << "visit " << number << " was removed and is still there\n";
            continue;
        }
        const auto read = store.Read(number);
        if (!read.Ok() && visit.removalUnknown &&
            read.outcome.status == records::StoreStatus::NotFound) {
            ++result.removedAfterAll;
            continue;
        }
        if (!read.Ok()) {
            problems << "visit " << number << " is gone without a reported removal\n";
            continue;
        }
        CheckVisit(read.value, visit, problems);
        ++result.checkedVisits;
    }
    if (result.stepsOfRemovedVisits)
        problems << result.stepsOfRemovedVisits
                 << " steps were refused because their visit was removed while it was recorded\n";
    records::PgReply twice = shared->Run("select count(*) from (select \"number\" from "
                                         "userdata.visit group by 1 having count(*) > 1) d");
    result.duplicateNumbers += twice.Ok() ? static_cast<int>(twice.Integer(0, 0)) : 0;
    if (result.duplicateNumbers)
        problems << result.duplicateNumbers << " visit numbers given twice\n";
    for (const char* table : {"visit_picture", "visit_measurement", "visit_page"}) {
        records::PgReply orphans =
            shared->Run(std::string("select count(*) from userdata.") + table +
                        " c where not exists (select 1 from userdata.visit v where v.\"number\" ="
                        " c.\"visit\")");
        if (!orphans.Ok())
            problems << "the rows of " << table << " could not be counted\n";
        else
            result.orphanRows += static_cast<int>(orphans.Integer(0, 0));
    }
    if (result.orphanRows)
        problems << result.orphanRows << " rows of no visit left behind\n";
    result.problems = problems.str();
    return result;
}

std::string DescribeVisitLoad(const VisitLoadOptions& options, const VisitLoadResult& r) {
    std::ostringstream text;
    text << options.stations << " stations x " << options.visits << " examinations of "
         << options.customers << " shared customers in " << r.seconds << " s"
         << (options.restartServer
                 ? " (the server away " + std::to_string(r.serverAwaySeconds) + " s)"
                 : std::string())
         << "\n";
    text << "  visits begun " << r.visits << ", steps stored " << r.steps
         << ", steps reported not stored " << r.stepsNotStored << " (stored after all "
         << r.storedAfterAll << ")\n";
    text << "  examinations begun again once the server was back: " << r.beginsRetried << "\n";
    text << "  removals: done " << r.removed << ", refused while recorded elsewhere "
         << r.removalsRefused << ", already gone " << r.removalsGone
         << ", reported not done and begun after all " << r.removedAfterAll << "\n";
    text << "  checked against the server: " << r.checkedVisits << " visits read back; "
         << r.stepsOfRemovedVisits << " steps lost to a removal, " << r.duplicateNumbers
         << " duplicate numbers, " << r.orphanRows << " rows of no visit\n";
    text << "  another station's new visit heard after (ms): median " << r.follow.median << ", p99 "
         << r.follow.p99 << ", max " << r.follow.most << " (" << r.follow.count << " heard)\n";
    text << (r.problems.empty() ? "  every check held\n" : "  PROBLEMS:\n" + r.problems);
    return text.str();
}
