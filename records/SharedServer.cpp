/*
 * Keeps a weak reference to the last connection opened and reuses it while both address and
 * station match; otherwise opens another, remembered only if that succeeds.
 */
#include "records/SharedServer.h"

namespace records {

StoreValue<std::shared_ptr<PgDatabase>> ConnectSharedServer(const ServerOptions& options) {
    static std::weak_ptr<PgDatabase> shared;
    if (std::shared_ptr<PgDatabase> open = shared.lock();
        open && open->Options().address == options.address &&
        open->Options().station == options.station)
        return {{}, open};
    StoreValue<std::shared_ptr<PgDatabase>> opened = PgDatabase::Open(options);
    if (opened.Ok())
        shared = opened.value;
    return opened;
}

} // namespace records
