// Test helper killed while it works on the customer database:
//
//     records_visit_child upgrade <database>
//         prints "upgrading", upgrades the file, then "upgraded <status>";
//     records_visit_child visits <database> <first seed> <count>
//         writes sample visits (tests/records/VisitSamples.h) step by step
//         and prints "step <seed> <step>" after each step the store confirmed.
#include "records/SchemaUpgrade.h"
#include "records/VisitStore.h"
#include "tests/records/VisitSamples.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Upgrade(const std::string& path) {
    Say("upgrading");
    const records::UpgradeOutcome outcome =
        records::UpgradeDatabase(path, records::CustomerSchema());
    Say("upgraded " + std::to_string(static_cast<int>(outcome.status)));
    return outcome.Usable() ? 0 : 1;
}

int WriteVisits(const std::string& path, int first, int count) {
    auto tables = records::OpenSqliteVisitTables(path);
    if (!tables.Ok()) {
        std::fprintf(stderr, "cannot open: %s\n", tables.outcome.message.c_str());
        return 1;
    }
    records::VisitStore store(std::move(tables.value));
    for (int seed = first; seed < first + count; ++seed) {
        std::string visit;
        for (int step = 0; step < visit_samples::StepCount(); ++step) {
            const records::StoreOutcome done = visit_samples::RunStep(store, visit, step, seed);
            if (!done.Ok()) {
                std::fprintf(stderr, "failed: %s\n", done.message.c_str());
                return 1;
            }
            Say("step " + std::to_string(seed) + " " + std::to_string(step));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "upgrade" && argc == 3)
        return Upgrade(argv[2]);
    if (mode == "visits" && argc == 5)
        return WriteVisits(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: %s upgrade <database> | visits <database> <first> <count>\n",
                 argv[0]);
    return 2;
}
