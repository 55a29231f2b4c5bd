#include "records/StoreTips.h"

#include "records/DbError.h"
#include "shell/Boxes.h"
#include "shell/Language.h"

namespace records {

void ShowStoreFailure(const StoreOutcome& outcome) {
    if (!outcome.Ok())
        ShowTip(GetLangText(kDbErrorTextKey) + QString::fromStdString(outcome.message));
}

void ShowStoreFailureOrUnreachable(const StoreOutcome& outcome) {
    ShowStoreFailure(outcome);
    if (outcome.status == StoreStatus::Unavailable)
        ShowTip(GetLangText(outcome.serverUnreachable ? "IDS_SERVER_UNREACHABLE"
                                                      : "IDS_OPEN_DATA_FAILED"));
}

} // namespace records
