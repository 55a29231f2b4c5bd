#pragma once
// The load run of the shared store: station processes (records_load_station)
// make random edits of a few shared customers on one server at once, the
// server is stopped and started again while they work, and the outcome is
// checked against the server: no update lost (no two stored changes made
// on one version, every stored change counted in the row's version, the
// row holding the last one), every stored change reported and every
// reported one stored, no record number twice, every station's list equal
// to the server's rows at the end.

#include "tests/records/StationProcesses.h"
#include "tests/support/PgTestServer.h"

#include <string>

struct LoadOptions {
    int stations = 4;
    int edits = 150; // per station
    int customers = 20;
    bool restartServer = true;
    PgTestServer::Durability durability = PgTestServer::Durability::Fast;
};

struct LoadResult {
    std::string problems; // empty: every check held
    int storedChanges = 0, conflicts = 0, gone = 0, notStored = 0, added = 0, removed = 0;
    int rows = 0, duplicateNumbers = 0, listsEqual = 0, settled = 0;
    // How long another station's change took to reach a station's listener
    // (ms): median, 99th percentile and most of every station's.
    FollowFigures follow;
    double seconds = 0, serverAwaySeconds = 0;
};

LoadResult RunLoad(const LoadOptions& options);

// The result as a few lines of text.
std::string DescribeLoad(const LoadOptions& options, const LoadResult& result);
