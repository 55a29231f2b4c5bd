// The load run of the shared store at full size: four station processes x
// 1,000 random edits of 20 shared customers on a server of the bench's own
// (full syncs, as a clinic runs it), the server stopped and started while
// they work; every check of the run (tests/records/LoadRun.h) and its
// figures printed. Exit code 1 when a check failed.
//
//   build/bin/bench_records_load [STATIONS EDITS CUSTOMERS]
#include "tests/records/LoadRun.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LoadOptions options;
    options.edits = 1000;
    options.durability = PgTestServer::Durability::Full;
    if (argc == 4) {
        options.stations = std::atoi(argv[1]);
        options.edits = std::atoi(argv[2]);
        options.customers = std::atoi(argv[3]);
    }
    const LoadResult result = RunLoad(options);
    std::printf("%s", DescribeLoad(options, result).c_str());
    return result.problems.empty() ? 0 : 1;
}
