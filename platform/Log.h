#pragma once
// The program's log: one line per entry, each beginning with the local time
// as "[%Y-%m-%d %H:%M:%S] ", appended to one file (the data folder's
// "error.log", set by the shell at start-up) and, when asked, written to
// standard error as well. Safe to call from any thread; a line is written
// whole or not at all, and a failure to write it is ignored.

#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

// "info", "warning", "error".
std::string_view LogLevelName(LogLevel level);

// The file Log appends to; empty: no file (standard error only, when asked).
void SetLogFile(std::string path);
std::string LogFile();

// Whether every line also goes to standard error. Starts as the
// environment asks (MIRENDO_LOG_STDERR=1); the program's --log-stderr
// option turns it on.
void SetLogToStandardError(bool on);
bool LogsToStandardError();

// Appends "[time] <level> <area>: <text>". `area` names the part of the
// program ("database", "camera", "file", ...).
void Log(LogLevel level, std::string_view area, std::string_view text);

// Appends "[time] <message>" to the file at `path` as it stands (and to
// standard error when asked), opening and closing the file for the line.
void AppendLogLine(const std::string& path, std::string_view message);

// The text of an errno value, for log lines ("Permission denied").
std::string ErrorText(int errnoValue);

} // namespace platform
