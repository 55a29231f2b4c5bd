#pragma once

#include <string>

// Holds an exclusive lock on a file for the life of the process. The kernel
// drops the lock when the process ends, however it ends, so a crash never
// blocks the next start.
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another
    // process holds it (or the lock file cannot be opened).
    bool Acquire(const std::string& lockFilePath);

private:
    int fd_ = -1;
};

inline constexpr const char* kSingleInstanceLockName = "PreventSecondInstance";
inline constexpr const char* kAlreadyRunningText = "The program is already running.";

// What start-up says when the data folder cannot be written (it cannot
// hold the lock, the databases or the log): the folder and why, as fixed
// text like the one above, since no language file can be read yet.
std::string DataFolderNotWritableText(const std::string& folder, int errnoValue);
