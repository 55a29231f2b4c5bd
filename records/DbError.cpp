#include "records/DbError.h"

#include "shell/Boxes.h"
#include "shell/Language.h"

DbError::DbError(int code, const std::string& message)
    : std::runtime_error(message), code_(code), message_(message) {}

std::string DbErrorReportText(const DbError& error) {
    return GetLangTextUtf8("IDS_WARN_CATCH") + error.Message();
}

void ReportDbError(const DbError& error) {
    ShowTip(QString::fromStdString(DbErrorReportText(error)));
}
