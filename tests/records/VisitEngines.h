#pragma once
// The engines the visit store suite (VisitStoreCases.cpp) runs on: each
// test program that builds the suite defines VisitEnginesUnderTest.

#include "records/VisitStore.h"

#include <functional>
#include <string>
#include <vector>

struct VisitEngine {
    const char* name;
    // The visit tables of an empty customer database kept in `folder`.
    std::function<records::StoreValue<records::VisitTables>(const std::string& folder)> open;
};

std::vector<VisitEngine> VisitEnginesUnderTest();
