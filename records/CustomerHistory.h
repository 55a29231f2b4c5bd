#pragma once
// Opening a customer's history from the register: the history windows
// stand above the register, so the register names what it wants through
// this interface and app/ implements it.

#include "records/CustomerRecord.h"

class QWidget;

namespace records {

class CustomerHistory {
public:
    virtual ~CustomerHistory() = default;
    // Shows the visits of `customer` (a window of its own, modal over
    // `parent`).
    virtual void OpenHistory(const CustomerRecord& customer, QWidget* parent) = 0;
};

} // namespace records
