#pragma once
// The engines the record backend suite (RecordBackendCases.cpp) runs on:
// each test program that builds the suite defines EnginesUnderTest.

#include "records/RecordBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct BackendMaker {
    const char* name;
    // An open backend over a table of `spec`, kept in `folder`: station 0
    // makes the table (empty), every other station opens the same table as
    // another program would (its own connection).
    std::function<std::unique_ptr<records::RecordBackend>(const records::TableSpec& spec,
                                                          const std::string& folder, int station)>
        make;
    // Whether the stations of the store see each other's changes as they
    // happen and claims of a row keep another station's removal away.
    bool shared = false;
};

std::vector<BackendMaker> EnginesUnderTest();

// "create table <t> (<c> text, ...)": the suite's table on either engine.
std::string PlainTableScript(const records::TableSpec& spec);

// Runs the thread's queued calls until `done` holds or `seconds` passed.
bool WaitFor(const std::function<bool()>& done, double seconds = 10);
