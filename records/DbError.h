#pragma once
// The one error every failing database call raises, and its report to the
// operator.

#include <stdexcept>
#include <string>

class DbError : public std::runtime_error {
public:
    // `code` is SQLite's extended result code; `message` its text (the
    // connection's message when there was one).
    DbError(int code, const std::string& message);

    int Code() const { return code_; }
    const std::string& Message() const { return message_; }

private:
    int code_;
    std::string message_;
};

// Shows the "IDS_WARN_CATCH" text immediately followed by the error's
// message in a tip box; returns when the box has closed. Callers report a
// caught error once per user action.
void ReportDbError(const DbError& error);

// The text ReportDbError shows.
std::string DbErrorReportText(const DbError& error);
