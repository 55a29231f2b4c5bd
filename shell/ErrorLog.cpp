#include "shell/ErrorLog.h"

#include "platform/Paths.h"
#include "shell/VelarixApp.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

std::string ErrorLogPath(const std::string& programFolder) {
    return platform::JoinPath(programFolder, "error.log");
}

void WriteErrorLog(std::string_view message) {
    std::FILE* f = std::fopen(ErrorLogPath(theApp.ProgramFolder).c_str(), "a");
    if (!f)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[30];
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
    std::fputs(stamp, f);
    std::fwrite(message.data(), 1, message.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
    std::fclose(f);
}

void TrimErrorLog(const std::string& programFolder) {
    std::string path = ErrorLogPath(programFolder);
    auto size = platform::FileSize(path);
    if (size && *size > kErrorLogLimitBytes)
        ::unlink(path.c_str());
}
