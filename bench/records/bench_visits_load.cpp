// The visit load run at full size: four station processes x 250
// examinations of 10 shared customers, recorded step by step and removed
// from the histories at once, on a server of the bench's own (full syncs,
// as a clinic runs it), the server stopped and started while they work;
// every check of the run (tests/records/VisitLoadRun.h) and its figures
// printed. Exit code 1 when a check failed.
//
//   build/bin/bench_visits_load [STATIONS VISITS CUSTOMERS]
#include "tests/records/VisitLoadRun.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    VisitLoadOptions options;
    options.visits = 250;
    options.customers = 10;
    options.durability = PgTestServer::Durability::Full;
    if (argc == 4) {
        options.stations = std::atoi(argv[1]);
        options.visits = std::atoi(argv[2]);
        options.customers = std::atoi(argv[3]);
    }
    const VisitLoadResult result = RunVisitLoad(options);
    std::printf("%s", DescribeVisitLoad(options, result).c_str());
    return result.problems.empty() ? 0 : 1;
}
