#pragma once
// The load run of the visits on a shared store: station processes
// (records_visit_load_station) record examinations of a few shared
// customers step by step on one server at once and remove visits of any
// station from the customers' histories, the server is stopped and started
// again while they work, and the outcome is checked against the server:
// every step reported stored is there (and read back exactly), none
// reported refused is, no visit was removed while its station was
// recording it, a removed visit left no row behind, no visit number twice.

#include "records/PgDatabase.h"
#include "records/VisitStore.h"
#include "tests/records/StationProcesses.h"
#include "tests/support/PgTestServer.h"

#include <string>

struct VisitLoadOptions {
    int stations = 4;
    int visits = 30; // per station
    int customers = 6;
    bool restartServer = true;
    PgTestServer::Durability durability = PgTestServer::Durability::Fast;
};

struct VisitLoadResult {
    std::string problems; // empty: every check held
    int visits = 0, steps = 0, stepsNotStored = 0, removed = 0, removalsRefused = 0,
        removalsGone = 0, checkedVisits = 0, duplicateNumbers = 0, orphanRows = 0,
        storedAfterAll = 0, stepsOfRemovedVisits = 0, beginsRetried = 0, removedAfterAll = 0;
    FollowFigures follow;
    double seconds = 0, serverAwaySeconds = 0;
};

VisitLoadResult RunVisitLoad(const VisitLoadOptions& options);
std::string DescribeVisitLoad(const VisitLoadOptions& options, const VisitLoadResult& result);

// What every station and the driver tell the server: the customer part
// with its visit tables.
records::ServerOptions VisitLoadServerOptions(const std::string& address,
                                              const std::string& station);

// Visit `visit` of `station` for customer `customer`: what each of its
// steps writes (step 0 begins it; the driver knows them as the station).
inline constexpr int kVisitLoadSteps = 8;
struct VisitLoadPlan {
    records::VisitOpening opening; // started: set by the station
    records::VisitPicture first, second;
    records::VisitMeasurement measurement;
    records::VisitFindings findings;
    records::VisitPage page;
    records::VisitTime ended = 0;
};
VisitLoadPlan PlanVisit(int station, int visit, int customer);
// Runs step 1.. of the plan on the visit.
records::StoreOutcome RunPlannedStep(records::VisitStore& store, const std::string& visit,
                                     const VisitLoadPlan& plan, int step);
