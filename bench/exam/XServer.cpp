#include "XServer.h"

#include "BenchSupport.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

XServer::XServer(int display) : display_(display) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    struct stat existing {};
    if (::stat(socket.c_str(), &existing) == 0)
        return; // somebody else's server: not ours to measure
    pid_ = ::fork();
    if (pid_ == 0) {
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        const std::string name = ":" + std::to_string(display);
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0)
        return;
    const long long limit = MonotonicNs() + 10'000'000'000LL;
    while (MonotonicNs() < limit) {
        if (::stat(socket.c_str(), &existing) == 0) {
            running_ = true;
            // A moment for it to accept connections.
            ::usleep(200'000);
            return;
        }
        if (!ProcessRunning(pid_))
            return;
        ::usleep(20'000);
    }
}

XServer::~XServer() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            return;
        ::usleep(20'000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

} // namespace bench
