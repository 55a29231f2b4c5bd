// The whole link over loopback: the camera simulator streams into a session
// started with startStream, at three picture sizes, several fragment loss
// rates and with a picture callback that returns at once or takes 12 ms.
// Reports frames delivered against sent, frames lost, latency from the
// simulator's last fragment of a frame to the picture callback, and CPU
// time of the session's three threads per delivered frame.
#include "SimProcess.h"

#include "streamkit/streamkit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double ThreadCpuMs(pthread_t th) {
    clockid_t id;
    if (pthread_getcpuclockid(th, &id) != 0)
        return 0;
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

std::mutex g_lock;
std::vector<std::pair<long, long long>> g_delivered; // frame number, time

// How long the picture callback takes, as a decode would (it sleeps, so
// the session's CPU figures stay its own).
std::atomic<int> g_callbackMs{0};

void OnPicture(unsigned char*, int, long frame, unsigned char) {
    const long long t = NowNs();
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_delivered.push_back({frame, t});
    }
    if (const int ms = g_callbackMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
void OnMessage(int, int, long) {}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

struct Row {
    const char* size;
    const char* loss;
    int callbackMs;
};

// One row of the table: the simulator at `size` with `loss` % of its
// fragments dropped, on its own address 127.0.9.(20 + row) (127.0.9.9 is
// the tests' address of no camera).
bool MeasureRow(int row, const Row& r, double seconds) {
    const char* size = r.size;
    const char* loss = r.loss;
    g_callbackMs = r.callbackMs;
    char address[32];
    std::snprintf(address, sizeof address, "127.0.9.%d", 20 + row);
    char logName[] = "/tmp/bench-link-XXXXXX";
    const int fd = mkstemp(logName);
    close(fd);
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_delivered.clear();
    }
    linktest::SimProcess sim({"--address", address, "--size", size, "--quality", "75", "--loss",
                              loss, "--seed", "3", "--frame-log", logName, "--linger", "0"});
    if (!sim.WaitForOutput("listening", 10000)) {
        std::fprintf(stderr, "bench: the simulator did not start\n");
        return false;
    }
    if (startStream(address, OnPicture, OnMessage) != 0) {
        std::fprintf(stderr, "bench: no session\n");
        return false;
    }
    // Measure a steady stretch, after the first frame arrived.
    for (int waited = 0;; waited += 5) {
        {
            std::lock_guard<std::mutex> g(g_lock);
            if (!g_delivered.empty())
                break;
        }
        if (waited > 10000) {
            std::fprintf(stderr, "bench: no frame from the simulator\n");
            stopStream();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double cpu0 = ThreadCpuMs(_instance->th_timer) + ThreadCpuMs(_instance->th_ctrl) +
                        ThreadCpuMs(_instance->th_recv);
    size_t first = 0;
    {
        std::lock_guard<std::mutex> g(g_lock);
        first = g_delivered.size();
    }
    const long long t0 = NowNs();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long t1 = NowNs();
    const double cpu1 = ThreadCpuMs(_instance->th_timer) + ThreadCpuMs(_instance->th_ctrl) +
                        ThreadCpuMs(_instance->th_recv);
    // Let the last frames of the stretch arrive before stopping.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    std::vector<std::pair<long, long long>> delivered;
    {
        std::lock_guard<std::mutex> g(g_lock);
        delivered.assign(g_delivered.begin() + long(first), g_delivered.end());
    }
    stopStream();
    sim.Signal(SIGTERM);
    sim.Wait(5000);

    // Frames the simulator sent in the measured stretch, and when.
    std::map<long, long long> sentAt;
    std::ifstream in(logName);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long id;
        size_t bytes;
        long long ns;
        if (s >> id >> bytes >> ns)
            sentAt[id] = ns;
    }
    unlink(logName);
    std::map<long, long long> deliveredAt;
    for (const auto& [id, t] : delivered)
        deliveredAt.emplace(id, t);
    // Frames whose last fragment left in the stretch: delivered or lost.
    long sent = 0, lost = 0, deliveredInWindow = 0;
    std::vector<double> latency;
    for (const auto& [id, ns] : sentAt) {
        if (ns < t0 || ns >= t1)
            continue;
        ++sent;
        auto it = deliveredAt.find(id);
        if (it == deliveredAt.end()) {
            ++lost;
            continue;
        }
        ++deliveredInWindow;
        latency.push_back(double(it->second - ns) / 1e6);
    }
    std::printf("| %s | %s %% | %d | %ld | %ld | %.3f | %ld | %.1f | %.1f | %.3f |\n", size, loss,
                r.callbackMs, sent, deliveredInWindow,
                sent ? double(deliveredInWindow) / double(sent) : 0.0, lost,
                Percentile(latency, 0.5), Percentile(latency, 0.95),
                deliveredInWindow ? (cpu1 - cpu0) / double(deliveredInWindow) : 0.0);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    std::printf("## Link over loopback (simulator q75 at 25 frames/s, %.0f s per row)\n\n",
                seconds);
    std::printf("| Picture | Fragment loss | Callback ms | Frames sent | Delivered "
                "| Delivered / sent | Lost | Latency median ms | Latency p95 ms "
                "| CPU ms/frame (3 threads) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    int row = 0;
    for (const char* size : {"640x360", "1280x720", "1920x1080"}) {
        // A callback of 12 ms stands for the caller's decode of such a frame.
        const Row rows[] = {{size, "0", 0},  {size, "1", 0},  {size, "5", 0},
                            {size, "20", 0}, {size, "0", 12}, {size, "5", 12}};
        for (const Row& r : rows) {
            if (!MeasureRow(++row, r, seconds))
                return 1;
        }
    }
    std::printf("\n");
    return 0;
}
