#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kStandardErrorVariable = "MIRENDO_LOG_STDERR";

// One lock for the file name and every write, so lines of two threads never
// mix and a line never goes to a file that is being replaced.
std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

std::string& LogPath() {
    static std::string path;
    return path;
}

// -1: not decided yet (read from the environment at the first use).
std::atomic<int> toStandardError{-1};

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[30];
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
    return stamp;
}

// Called with the lock held.
void WriteLine(const std::string& path, std::string_view message) {
    std::string line = TimeStamp();
    line.append(message);
    line.push_back('\n');
    if (!path.empty()) {
        if (std::FILE* f = std::fopen(path.c_str(), "a")) {
            std::fwrite(line.data(), 1, line.size(), f);
            std::fflush(f);
            std::fclose(f);
        }
    }
    if (LogsToStandardError()) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "error";
}

void SetLogFile(std::string path) {
    std::lock_guard lock(LogLock());
    LogPath() = std::move(path);
}

std::string LogFile() {
    std::lock_guard lock(LogLock());
    return LogPath();
}

void SetLogToStandardError(bool on) {
    toStandardError = on ? 1 : 0;
}

bool LogsToStandardError() {
    int state = toStandardError.load();
    if (state < 0) {
        const char* value = std::getenv(kStandardErrorVariable);
        state = value && std::strcmp(value, "1") == 0 ? 1 : 0;
        int expected = -1;
        toStandardError.compare_exchange_strong(expected, state);
        state = toStandardError.load();
    }
    return state == 1;
}

void Log(LogLevel level, std::string_view area, std::string_view text) {
    std::string message(LogLevelName(level));
    message.push_back(' ');
    message.append(area);
    message.append(": ");
    message.append(text);
    std::lock_guard lock(LogLock());
    WriteLine(LogPath(), message);
}

void AppendLogLine(const std::string& path, std::string_view message) {
    std::lock_guard lock(LogLock());
    WriteLine(path, message);
}

std::string ErrorText(int errnoValue) {
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    return strerror_r(errnoValue, buffer, sizeof buffer);
}

} // namespace platform
