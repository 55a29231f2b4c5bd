#pragma once
// Stations of the server tests: the test program's one server, a database
// of it per test folder, and a connection (PgDatabase) per station on it.

#include "records/PgDatabase.h"
#include "tests/support/PgTestServer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The part the suite's tables live in on the server.
inline constexpr const char* kTestPart = "records";

class ServerStations {
public:
    PgTestServer& Server() { return server_; }
    // The connection of `station` to the database of `folder`, whose part
    // holds a table of `spec` (made empty by station 0's first call).
    std::shared_ptr<records::PgDatabase> Station(const records::TableSpec& spec,
                                                 const std::string& folder, int station);
    // The address of the database of `folder` (made when missing).
    std::string DatabaseOf(const std::string& folder);

private:
    PgTestServer server_;
    std::map<std::string, std::string> databases_; // folder -> address
};

// The program's stations (the server starts with the first use).
ServerStations& TestStations();
