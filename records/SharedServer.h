#pragma once
// The program's one connection to a database server, shared by the stores
// of every window that is open: one connection for their statements, one
// listener for other stations' changes, however many windows show rows.
// It lasts while a store holds it; the next store to open connects again.

#include "records/PgDatabase.h"

#include <memory>

namespace records {

// The open connection to the server `options` names, or a new one (its
// tables prepared). Only the thread that opened the first may use it.
[[nodiscard]] StoreValue<std::shared_ptr<PgDatabase>>
ConnectSharedServer(const ServerOptions& options);

} // namespace records
