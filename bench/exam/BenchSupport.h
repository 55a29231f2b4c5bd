#pragma once
// Clocks and statistics shared by the frame path benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// User and system time of the whole process, all threads.
inline double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

// User and system CPU seconds from a /proc stat file (a process's or a
// thread's); 0 when it cannot be read.
inline double StatCpuSeconds(const std::string& statPath) {
    std::ifstream in(statPath);
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return double(utime + stime) / ::sysconf(_SC_CLK_TCK);
}

// CPU seconds of a running process so far (from /proc, in clock ticks).
inline double RunningCpuSeconds(int pid) {
    return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

// CPU seconds of each thread of this process so far, by thread id.
inline std::vector<std::pair<int, double>> ThreadCpuSeconds() {
    std::vector<std::pair<int, double>> threads;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return threads;
    while (const dirent* entry = ::readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid > 0)
            threads.push_back(
                {tid, StatCpuSeconds("/proc/self/task/" + std::to_string(tid) + "/stat")});
    }
    ::closedir(tasks);
    return threads;
}

// Whether a process runs (exists and has not ended).
inline bool ProcessRunning(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

// The camera's pace: one frame every 40 ms.
inline constexpr long long kCameraPeriodNs = 40'000'000;

enum class Pace {
    BackToBack, // one frame after the other
    Camera,     // one frame every 40 ms, as the camera sends them
};

// Process CPU time per call of `work(i)` over `count` calls at `pace`, in
// milliseconds. Back to back, the frames are first run through once so
// that the measurement starts warm; at camera pace, every call finds the
// caches as a camera frame does, after 40 ms of other work or sleep.
inline double CpuMsPerCall(int count, Pace pace, const std::function<void(int)>& work) {
    if (count <= 0)
        return 0;
    if (pace == Pace::BackToBack)
        for (int i = 0; i < std::min(count, 10); ++i)
            work(i);
    const double cpu0 = ProcessCpuSeconds();
    long long next = MonotonicNs();
    for (int i = 0; i < count; ++i) {
        if (pace == Pace::Camera) {
            next += kCameraPeriodNs;
            work(i);
            const long long wait = next - MonotonicNs();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        } else {
            work(i);
        }
    }
    return (ProcessCpuSeconds() - cpu0) * 1000 / count;
}

} // namespace bench
