// The record backend suite on a database server: one server for the test
// program (tests/support/PgTestServer.h), a database per test folder; a
// second station is a second connection of its own, with its own listener.
#include "records/PgBackend.h"
#include "tests/records/RecordBackendEngines.h"
#include "tests/records/ServerStations.h"

std::vector<BackendMaker> EnginesUnderTest() {
    return {{"Server",
             [](const records::TableSpec& spec, const std::string& folder,
                int station) -> std::unique_ptr<records::RecordBackend> {
                 std::shared_ptr<records::PgDatabase> db =
                     TestStations().Station(spec, folder, station);
                 if (!db)
                     return nullptr;
                 auto backend = std::make_unique<records::PgBackend>(spec, db, kTestPart);
                 if (!backend->Open().Ok())
                     return nullptr;
                 return backend;
             },
             true}};
}
