#pragma once
// "error.log" in the program folder: the one log file. Lines of the
// program's parts go through platform::Log (platform/Log.h), which the
// start-up points at this file.

#include <string>
#include <string_view>

inline constexpr unsigned long long kErrorLogLimitBytes = 2097152; // 2 MiB

// Appends "[%Y-%m-%d %H:%M:%S] " + message + line end to "error.log" in the
// program folder, opening and closing the file for the line. Failures are
// ignored.
void WriteErrorLog(std::string_view message);

// Deletes "error.log" in `programFolder` when it is larger than the limit
// (a file of exactly the limit stays).
void TrimErrorLog(const std::string& programFolder);

namespace shell {

// Trims the log of `programFolder` and makes it the file platform::Log
// writes to.
void StartErrorLog(const std::string& programFolder);

} // namespace shell

std::string ErrorLogPath(const std::string& programFolder);
