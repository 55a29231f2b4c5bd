/*
 * Forks and executes a simulator program whose standard output and standard error go to two
 * temporary files, which a test can read while the child runs. The constructor starts the child,
 * Signal and Wait act on it, and the destructor ends it and unlinks the files. They share exited_:
 * once Wait has reaped the child, its pid is no longer signalled or waited for, because the system
 * may give that number to another process.
 */
#include "SimProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace linktest {

std::string SimulatorPath() {
    // A sanitizer build of the tests runs a plain build's simulator: the
    // simulator is the peer here, not the code under test.
    if (const char* path = std::getenv("MIRENDO_CAMSIM"); path != nullptr && *path != '\0')
        return path;
    return std::string(MIRENDO_BIN_DIR) + "/mirendo-wifi-camsim";
}

namespace {
// A file that cannot be opened reads as an empty string, so polling may begin before the child has
// created its files.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
    char tmpl[] = "/tmp/camsim-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0)
        return;
    ::close(fd);
    outPath_ = std::string(tmpl) + ".out";
    errPath_ = std::string(tmpl) + ".err";
    ::unlink(tmpl);
    const std::string path = SimulatorPath();
    pid_ = fork();
    if (pid_ == 0) {
        // Never outlive the test, even when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached when execv fails, so Wait then returns 127. _exit skips the exit handlers and
        // stdio buffers copied from the test process.
        _exit(127);
    }
}

SimProcess::~SimProcess() {
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGTERM);
        // Wait also returns -1 for a child that died of the SIGTERM; exited_ tells that apart from
        // a timeout, which needs SIGKILL.
        if (Wait(3000) == -1 && !exited_) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
    }
    ::unlink(outPath_.c_str());
    ::unlink(errPath_.c_str());
}

void SimProcess::Signal(int sig) {
    if (pid_ > 0 && !exited_)
        ::kill(pid_, sig);
}

int SimProcess::Wait(int timeoutMs) {
    if (pid_ <= 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exited_) {
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            break;
        }
        // Checked after waitpid, so a timeout of 0 still polls once.
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool SimProcess::WaitForOutput(const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // The whole file is searched on each pass, so text printed before the call counts too.
        if (Output().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string SimProcess::Output() {
    return ReadAll(outPath_);
}
std::string SimProcess::Errors() {
    return ReadAll(errPath_);
}

} // namespace linktest
