#include "tests/records/ServerStations.h"

#include "tests/records/RecordBackendEngines.h"

#include <gtest/gtest.h>

ServerStations& TestStations() {
    static ServerStations stations;
    return stations;
}

std::string ServerStations::DatabaseOf(const std::string& folder) {
    auto it = databases_.find(folder);
    if (it != databases_.end())
        return it->second;
    const std::string name = "test" + std::to_string(databases_.size() + 1);
    return databases_[folder] = server_.NewDatabase(name);
}

std::shared_ptr<records::PgDatabase>
ServerStations::Station(const records::TableSpec& spec, const std::string& folder, int station) {
    if (!server_.Running()) {
        ADD_FAILURE() << server_.Failure();
        return nullptr;
    }
    records::ServerOptions options;
    options.address = DatabaseOf(folder);
    options.station = "station-" + std::to_string(station);
    options.parts = {{kTestPart, PlainTableScript(spec)}};
    auto opened = records::PgDatabase::Open(options);
    EXPECT_TRUE(opened.Ok()) << opened.outcome.message;
    return opened.value;
}
