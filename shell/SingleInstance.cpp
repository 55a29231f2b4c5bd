#include "shell/SingleInstance.h"

#include "platform/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool SingleInstanceLock::Acquire(const std::string& lockFilePath) {
    if (fd_ >= 0)
        return true;
    // Close-on-exec, so programs we start (camera simulators) never inherit
    // the lock and keep it after we end.
    int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::string DataFolderNotWritableText(const std::string& folder, int errnoValue) {
    return "The data folder " + folder + " cannot be written (" + platform::ErrorText(errnoValue) +
           "), so the program cannot start.";
}
