#pragma once
// The customer's history as the register opens it: the history window
// over the customer database's visits (those the start page keeps).

#include "app/VisitKeeping.h"
#include "records/CustomerHistory.h"

namespace app {

class HistoryWindows final : public records::CustomerHistory {
public:
    explicit HistoryWindows(VisitKeeping& visits) : visits_(visits) {}

    // Runs the history window; "IDS_HISTORY_UNAVAILABLE" when the visits
    // cannot be read.
    void OpenHistory(const CustomerRecord& customer, QWidget* parent) override;

private:
    VisitKeeping& visits_;
};

} // namespace app
