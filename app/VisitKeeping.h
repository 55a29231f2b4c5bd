#pragma once
// Each examination of a registered customer kept as a visit of the
// customer's history (session::VisitRecorder over the customer database's
// visit store, opened once and kept open). A walk-in customer has no
// history: nothing is kept.

#include "records/VisitStore.h"
#include "session/ExamSession.h"
#include "session/VisitRecorder.h"

#include <memory>

namespace app {

class VisitKeeping {
public:
    // Gives the session the customer's earlier visits, and returns the
    // recorder of this examination, which ends the visit when it goes;
    // nullptr for a walk-in customer, or when visits cannot be kept. A step
    // that cannot be written is told once with "IDS_VISIT_NOT_STORED".
    std::unique_ptr<session::VisitRecorder> Record(session::ExamSession& session);

    // The customer database's visits (opened when first asked); nullptr
    // when they cannot be kept.
    records::VisitStore* Store();

private:
    std::unique_ptr<records::VisitStore> store_;
};

} // namespace app
