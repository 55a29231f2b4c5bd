#pragma once
// A customer with three visits in the test's data folder, as the windows
// find them: synthetic pictures of the crown and the front (the same spots
// pictured again, a tenth of the hairs lost and a tenth new), density
// counts with every root inside the picture marked, single diameters with
// a known share of thin hairs, pages, all in the customer's folder and in
// the customer database's visit store.

#include "records/CustomerRecord.h"
#include "records/VisitRecord.h"
#include "records/VisitStore.h"

#include <memory>
#include <string>
#include <vector>

namespace history_scenes {

struct Scene {
    CustomerRecord customer;
    std::unique_ptr<records::VisitStore> store;
    std::vector<records::Visit> visits; // as stored, oldest first
    std::string folder;                 // the customer's picture folder
};

// `name` in the program's language; the data folder must be the test's.
Scene StoreThreeVisits(const std::string& name = "Zhou Min");

} // namespace history_scenes
