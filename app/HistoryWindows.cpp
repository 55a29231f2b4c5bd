#include "app/HistoryWindows.h"

#include "history/VisitHistoryDlg.h"
#include "shell/Boxes.h"
#include "shell/Language.h"

namespace app {

void HistoryWindows::OpenHistory(const CustomerRecord& customer, QWidget* parent) {
    records::VisitStore* store = visits_.Store();
    if (!store) {
        ShowTip(GetLangText("IDS_HISTORY_UNAVAILABLE"));
        return;
    }
    CVisitHistoryDlg history(customer, *store, parent);
    history.exec();
}

} // namespace app
