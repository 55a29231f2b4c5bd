/*
 * Ties the log's path, its size limit and the shared logger together, so that direct writes and
 * platform::Log reach the same file.
 */
#include "shell/ErrorLog.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/VelarixApp.h"

#include <unistd.h>

std::string ErrorLogPath(const std::string& programFolder) {
    return platform::JoinPath(programFolder, "error.log");
}

void WriteErrorLog(std::string_view message) {
    platform::AppendLogLine(ErrorLogPath(theApp.ProgramFolder), message);
}

void TrimErrorLog(const std::string& programFolder) {
    std::string path = ErrorLogPath(programFolder);
    auto size = platform::FileSize(path);
    if (size && *size > kErrorLogLimitBytes)
        ::unlink(path.c_str());
}

namespace shell {

// Trimming comes before the logger is pointed at the file: 2097152 bytes are kept, 2097153 are
// deleted.
void StartErrorLog(const std::string& programFolder) {
    TrimErrorLog(programFolder);
    platform::SetLogFile(ErrorLogPath(programFolder));
}

} // namespace shell
