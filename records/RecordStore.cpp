#include "records/RecordStore.h"

#include "records/DbError.h"
#include "shell/Boxes.h"
#include "shell/Language.h"

namespace {
// An empty result is enough to add a row to the table.
const char* const kSelectNone = "select * from info where 0";
const char* const kSelectByNumber = "select * from info where Number = ? order by rowid";
} // namespace

bool InsertInfoRow(DbSession& db, const std::function<void(DbSession&)>& fill) {
    if (!db.Query(kSelectNone)) {
        ShowTip(GetLangText("IDS_OPEN_DATA_FAILED"));
        return false;
    }
    bool stored = false;
    try {
        db.AddNew();
        fill(db);
        db.Update();
        db.MoveLast();
        stored = true;
    } catch (const DbError& error) {
        ReportDbError(error);
    }
    db.CloseQuery();
    return stored;
}

bool UpdateInfoRowByNumber(DbSession& db, const std::string& number,
                           const std::function<void(DbSession&)>& fill) {
    if (!db.Query(kSelectByNumber, {number}))
        return false;
    bool stored = false;
    try {
        // Only the first row of that number.
        if (!db.IsBof())
            db.MoveFirst();
        fill(db);
        db.Update();
        db.MoveLast();
        stored = true;
    } catch (const DbError& error) {
        ReportDbError(error);
    }
    db.CloseQuery();
    return stored;
}
