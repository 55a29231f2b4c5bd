#pragma once
// Runs the Wi-Fi camera simulator as a child process for a test.

#include <string>
#include <sys/types.h>
#include <vector>

namespace linktest {

// The simulator program: $MIRENDO_CAMSIM when set, else the one of this build.
std::string SimulatorPath();

class SimProcess {
public:
    // Starts the simulator with `args`; its standard error goes to a file.
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess(); // SIGTERM and wait, when still running
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int sig);
    // Waits up to `timeoutMs` for the exit; the exit code, or -1 when it is
    // still running (or was killed by a signal).
    int Wait(int timeoutMs);
    // Waits until its standard output shows `text`.
    bool WaitForOutput(const std::string& text, int timeoutMs);
    std::string Output();
    std::string Errors();

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string outPath_;
    std::string errPath_;
};

} // namespace linktest
