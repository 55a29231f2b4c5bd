#pragma once
// What a record window tells the operator when the store did not do what
// was asked: the "IDS_WARN_CATCH" text immediately followed by the
// database's words (as every database error has always read), and, where
// the store could not even be reached, "IDS_OPEN_DATA_FAILED" after it.

#include "records/RecordBackend.h"

namespace records {

// Shows the failure; nothing for a success.
void ShowStoreFailure(const StoreOutcome& outcome);

// ShowStoreFailure, then "IDS_OPEN_DATA_FAILED" when the store could not
// be reached (StoreStatus::Unavailable), or "IDS_SERVER_UNREACHABLE" when
// that was a shared store's server.
void ShowStoreFailureOrUnreachable(const StoreOutcome& outcome);

} // namespace records
