#pragma once
// The station processes of a load run (tests/records/LoadRun.h,
// tests/records/VisitLoadRun.h): started at once on the server, the server
// stopped and started again once two fifths of their work is done, waited
// for until each has written its report. Each station writes its progress
// (a count of its work) to "<report>.progress"; once all is done the
// folder gets "all-done" (stations that keep following the others end
// when they see it).

#include "tests/support/PgTestServer.h"

#include <functional>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

// How long other stations' changes took to reach each station: what
// every station's "follow N MEDIAN P99 MOST" line says, put together (the
// median of the medians, the highest 99th percentile and most).
struct FollowFigures {
    long long median = 0, p99 = 0, most = 0, count = 0;
    // Reads the numbers after "follow".
    void Add(std::istream& line);

private:
    std::vector<long long> medians_;
};

struct StationRun {
    std::vector<std::string> reports; // one file per station, in the run's folder
    double seconds = 0, serverAwaySeconds = 0;
};

// Runs `stations` processes of `program` (in the build's bin folder), each
// with the arguments `arguments(station, report)`, each doing `work`
// counts; what went wrong goes to `problems`.
StationRun
RunStations(PgTestServer& server, const std::string& folder, const std::string& program,
            int stations, int work, bool restartServer,
            const std::function<std::vector<std::string>(int, const std::string&)>& arguments,
            std::ostringstream& problems);

// Reads every station's report, word by word: what every station writes
// ("follow N MEDIAN P99 MOST", "unsettled N") into `follow` and `problems`,
// every other line to `line(station, kind, rest)`.
void ReadReports(
    const StationRun& run, FollowFigures& follow, std::ostringstream& problems,
    const std::function<void(int station, const std::string& kind, std::istream& rest)>& line);
