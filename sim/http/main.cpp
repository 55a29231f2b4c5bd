// mirendo-http-camsim: a stand-in for the HTTP microscope camera, for tests
// and demos on loopback.

#include "sim/http/CameraSim.h"
#include "sim/http/SimOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> g_stop{false};
std::atomic<int> g_presses{0};

void OnStop(int) {
    g_stop = true;
}
void OnPress(int) {
    g_presses.fetch_add(1);
}

void Install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: poll returns at once
    sigaction(sig, &sa, nullptr);
}
} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = ParseSimOptions(argc, argv, exitCode);
    if (!options)
        return exitCode;

    Install(SIGTERM, OnStop);
    Install(SIGINT, OnStop);
    Install(SIGUSR1, OnPress);
    std::signal(SIGPIPE, SIG_IGN);
    // Started in the background from a terminal: reading the terminal then
    // fails instead of stopping the simulator.
    std::signal(SIGTTIN, SIG_IGN);

    CameraSim sim(*options);
    if (!sim.Open())
        return 1;
    sim.Run(g_stop, g_presses);
    std::printf("exit\n");
    std::fflush(stdout);
    return 0;
}
