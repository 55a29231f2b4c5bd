#include "platform/AtomicFile.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Every failed write leaves a line in the log; `err` is the errno of the
// step that failed (0: none known).
void LogWriteFailure(const std::string& path, int err) {
    std::string text = "cannot write " + path;
    if (err != 0)
        text += ": " + ErrorText(err);
    Log(LogLevel::Error, "file", text);
    // The caller's caller may still ask why (writing the log may have
    // failed in its own way).
    errno = err;
}

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryHexDigits = 8;

// The writer's process id of a temporary name ".<name>.tmp-<pid>-<8 hex>",
// or 0 for any other name.
pid_t WriterOfTemporary(std::string_view name) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return 0;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
        rest.size() - dash - 1 != kTemporaryHexDigits)
        return 0;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return 0;
    return static_cast<pid_t>(pid);
}

// Each folder is swept before this process first writes in it: what a
// killed writer left there is found then, and later writes cost nothing.
void SweepOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(folder).second)
            return;
    }
    RemoveStaleTemporaries(folder);
}

std::string TemporaryNameBeside(const std::string& path) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%d-%08llx", static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(rng() & 0xffffffffULL));
    std::string folder = ParentOf(path);
    SweepOnce(folder.empty() ? "." : folder);
    std::string name = "." + FileNameOf(path) + suffix;
    return folder.empty() ? name : JoinPath(folder, name);
}

bool WriteAllAndSync(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

bool WriteTemporary(const std::string& temp, std::string_view bytes) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAllAndSync(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        const int err = errno;
        ::unlink(temp.c_str());
        errno = err;
    }
    return ok;
}

// link() fails with EEXIST instead of replacing, which gives the
// never-overwrite rule even against a concurrent creator.
CreateOutcome PublishWithoutReplacing(const std::string& temp, const std::string& path) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        SyncFolderOf(path);
        return CreateOutcome::Created;
    }
    int err = errno;
    ::unlink(temp.c_str());
    if (err == EEXIST)
        return CreateOutcome::AlreadyExists;
    LogWriteFailure(path, err);
    return CreateOutcome::Failed;
}

} // namespace

void SyncFolderOf(const std::string& path) {
    std::string folder = ParentOf(path);
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool SyncExistingFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

size_t RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = WriterOfTemporary(entry->d_name);
        // Our own are being written now; a writer that lives (or that we
        // may not signal: EPERM) may still rename its file.
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = JoinPath(folder, entry->d_name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            Log(LogLevel::Warning, "file",
                "removed " + path + ", left by a write that never finished");
        }
    }
    ::closedir(dir);
    return removed;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::string temp = TemporaryNameBeside(path);
    if (!WriteTemporary(temp, bytes)) {
        LogWriteFailure(path, errno);
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        ::chmod(temp.c_str(), st.st_mode & 07777);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        LogWriteFailure(path, err);
        return false;
    }
    SyncFolderOf(path);
    return true;
}

CreateOutcome CreateFileExclusively(const std::string& path, std::string_view bytes) {
    if (FileExists(path))
        return CreateOutcome::AlreadyExists;
    std::string temp = TemporaryNameBeside(path);
    if (!WriteTemporary(temp, bytes)) {
        LogWriteFailure(path, errno);
        return CreateOutcome::Failed;
    }
    return PublishWithoutReplacing(temp, path);
}

CreateOutcome CreateFileExclusivelyWith(const std::string& path,
                                        const std::function<bool(const std::string&)>& fill) {
    if (FileExists(path))
        return CreateOutcome::AlreadyExists;
    std::string temp = TemporaryNameBeside(path);
    errno = 0; // a library's failure need not set it
    if (!fill(temp) || !SyncExistingFile(temp)) {
        const int err = errno;
        ::unlink(temp.c_str());
        LogWriteFailure(path, err);
        return CreateOutcome::Failed;
    }
    return PublishWithoutReplacing(temp, path);
}

CreateOutcome ReplaceEmptyFileWith(const std::string& path,
                                   const std::function<bool(const std::string&)>& fill) {
    struct stat before {};
    auto isThatEmptyFile = [&](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_size == 0 && st.st_dev == before.st_dev &&
               st.st_ino == before.st_ino;
    };
    if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size != 0)
        return CreateOutcome::AlreadyExists;
    std::string temp = TemporaryNameBeside(path);
    errno = 0;
    if (!fill(temp) || !SyncExistingFile(temp)) {
        const int err = errno;
        ::unlink(temp.c_str());
        LogWriteFailure(path, err);
        return CreateOutcome::Failed;
    }
    // Whatever wrote into the file meanwhile keeps it.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || !isThatEmptyFile(now)) {
        ::unlink(temp.c_str());
        return CreateOutcome::AlreadyExists;
    }
    ::chmod(temp.c_str(), before.st_mode & 07777);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        LogWriteFailure(path, err);
        return CreateOutcome::Failed;
    }
    SyncFolderOf(path);
    return CreateOutcome::Created;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    // O_NONBLOCK: a FIFO in place of the file must not keep the reader
    // waiting for a writer; only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace platform
