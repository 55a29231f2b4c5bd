#include "tests/records/LoadRun.h"

#include "platform/AtomicFile.h"
#include "records/PgBackend.h"
#include "records/RecordStore.h"
#include "tests/records/RecordBackendEngines.h"
#include "tests/records/StationProcesses.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>

namespace {

struct StoredChange {
    int station;
    long long key, seen;
    std::string token;
};

} // namespace

LoadResult RunLoad(const LoadOptions& options) {
    LoadResult result;
    std::ostringstream problems;
    PgTestServer server(options.durability);
    if (!server.Running()) {
        result.problems = server.Failure();
        return result;
    }
    const std::string address = server.NewDatabase("load");
    records::ServerOptions setup;
    setup.address = address;
    setup.station = "driver";
    setup.listen = false;
    setup.parts = {{"userdata", PlainTableScript(records::CustomerTable())}};
    {
        auto db = records::PgDatabase::Open(setup);
        if (!db.Ok()) {
            result.problems = db.outcome.message;
            return result;
        }
        records::PgBackend backend(records::CustomerTable(), db.value, "userdata");
        if (!backend.Open().Ok()) {
            result.problems = "the table did not open";
            return result;
        }
        records::RecordStore<CustomerRecord> customers(backend, records::kCustomerColumns);
        for (int i = 0; i < options.customers; ++i) {
            CustomerRecord c;
            c.Number = backend.NewRecordNumber().value;
            c.Name = "Shared " + std::to_string(i);
            if (!customers.Add(c).Ok())
                problems << "the shared customers could not be made\n";
        }
    }

    QTemporaryDir folder;
    const StationRun run = RunStations(
        server, folder.path().toStdString(), "records_load_station", options.stations,
        options.edits, options.restartServer,
        [&](int s, const std::string& report) {
            return std::vector<std::string>{address, std::to_string(s),
                                            std::to_string(options.edits), std::to_string(1000 + s),
                                            report};
        },
        problems);
    result.seconds = run.seconds;
    result.serverAwaySeconds = run.serverAwaySeconds;

    // What the stations were told.
    std::vector<StoredChange> changes;
    std::set<long long> added, removed;
    ReadReports(
        run, result.follow, problems, [&](int s, const std::string& kind, std::istream& lines) {
            if (kind == "U") {
                StoredChange c{s, 0, 0, {}};
                lines >> c.key >> c.seen >> c.token;
                changes.push_back(c);
            } else if (kind == "A") {
                long long key;
                std::string number;
                lines >> key >> number;
                added.insert(key);
            } else if (kind == "D") {
                long long key;
                lines >> key;
                removed.insert(key);
            } else if (kind == "S") {
                int stored;
                std::string writer;
                lines >> stored >> writer;
                ++result.settled;
                if (stored)
                    problems << "a write reported as not stored was stored (" << writer << ")\n";
            } else if (kind == "counts") {
                int done, conflicts, gone, away;
                lines >> done >> conflicts >> gone >> away;
                result.conflicts += conflicts;
                result.gone += gone;
                result.notStored += away;
            } else if (kind == "list") {
                int equal;
                lines >> equal;
                result.listsEqual += equal;
                if (!equal)
                    problems << "station " << s << "'s list differs from the server\n";
            }
        });
    result.storedChanges = static_cast<int>(changes.size());
    result.added = static_cast<int>(added.size());
    result.removed = static_cast<int>(removed.size());

    // What the server holds.
    setup.station = "check";
    auto db = records::PgDatabase::Open(setup);
    if (!db.Ok()) {
        problems << "the server could not be read: " << db.outcome.message << "\n";
        result.problems = problems.str();
        return result;
    }
    records::PgBackend backend(records::CustomerTable(), db.value, "userdata");
    if (!backend.Open().Ok())
        problems << "the table did not open for the check\n";
    auto rows = backend.Rows({}, 0, 1000000);
    result.rows = static_cast<int>(rows.value.size());
    const int remark = backend.ColumnIndex("Remark");
    std::map<long long, const records::StoredRow*> byKey;
    std::set<std::string> numbers;
    for (const auto& row : rows.value) {
        byKey[row.key] = &row;
        if (!numbers.insert(row.values[0]).second)
            ++result.duplicateNumbers;
    }
    std::map<long long, std::vector<const StoredChange*>> changesOf;
    for (const StoredChange& c : changes)
        changesOf[c.key].push_back(&c);
    for (auto& [key, list] : changesOf) {
        std::set<long long> seen;
        for (const StoredChange* c : list)
            if (!seen.insert(c->seen).second)
                problems << "two stored changes of row " << key << " made on version " << c->seen
                         << ": one was lost\n";
        auto at = byKey.find(key);
        if (at == byKey.end()) {
            if (!removed.count(key))
                problems << "row " << key << " is gone without a reported removal\n";
            continue;
        }
        const records::StoredRow& row = *at->second;
        if (row.version != 1 + static_cast<long long>(list.size()))
            problems << "row " << key << " is at version " << row.version << " after "
                     << list.size() << " reported changes\n";
        const auto last = std::max_element(list.begin(), list.end(),
                                           [](auto* a, auto* b) { return a->seen < b->seen; });
        if (row.values[static_cast<size_t>(remark)] != (*last)->token)
            problems << "row " << key << " does not hold its last stored change\n";
    }
    for (long long key : removed)
        if (byKey.count(key))
            problems << "row " << key << " was reported removed and is still there\n";
    for (const auto& [key, row] : byKey)
        if (!changesOf.count(key) && row->version != 1)
            problems << "row " << key << " changed without a reported change\n";
    if (static_cast<int>(byKey.size()) != options.customers + result.added - result.removed)
        problems << "the server holds " << byKey.size() << " rows; " << options.customers << " + "
                 << result.added << " added - " << result.removed << " removed were told\n";
    if (result.duplicateNumbers)
        problems << result.duplicateNumbers << " record numbers are given twice\n";
    result.problems = problems.str();
    return result;
}

std::string DescribeLoad(const LoadOptions& o, const LoadResult& r) {
    std::ostringstream text;
    text << o.stations << " stations x " << o.edits << " edits of " << o.customers
         << " shared customers" << (o.restartServer ? ", server stopped and started" : "") << ": "
         << r.seconds << " s (server away " << r.serverAwaySeconds << " s)\n"
         << "stored changes " << r.storedChanges << ", refused as changed elsewhere " << r.conflicts
         << ", gone " << r.gone << ", not stored while away " << r.notStored << ", added "
         << r.added << ", removed " << r.removed << ", settled " << r.settled << "\n"
         << "rows at the end " << r.rows << ", duplicate numbers " << r.duplicateNumbers
         << ", lists equal to the server " << r.listsEqual << "/" << o.stations << "\n"
         << "follow (ms, " << r.follow.count << " changes): median " << r.follow.median
         << ", 99th percentile " << r.follow.p99 << ", most " << r.follow.most << "\n"
         << "problems: " << (r.problems.empty() ? "none\n" : "\n" + r.problems);
    return text.str();
}
