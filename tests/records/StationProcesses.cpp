#include "tests/records/StationProcesses.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

int Progress(const std::string& report) {
    std::string text;
    return platform::ReadWholeFile(report + ".progress", text) ? std::atoi(text.c_str()) : 0;
}

} // namespace

void FollowFigures::Add(std::istream& line) {
    long long n = 0, m = 0, p = 0, top = 0;
    line >> n >> m >> p >> top;
    count += n;
    medians_.push_back(m);
    std::sort(medians_.begin(), medians_.end());
    median = medians_[medians_.size() / 2];
    p99 = std::max(p99, p);
    most = std::max(most, top);
}

StationRun
RunStations(PgTestServer& server, const std::string& folder, const std::string& program,
            int stations, int work, bool restartServer,
            const std::function<std::vector<std::string>(int, const std::string&)>& arguments,
            std::ostringstream& problems) {
    StationRun run;
    std::vector<pid_t> pids;
    const std::string path = std::string(MIRENDO_BIN_DIR) + "/" + program;
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < stations; ++s) {
        run.reports.push_back(folder + "/station" + std::to_string(s));
        std::vector<std::string> args = arguments(s, run.reports.back());
        args.insert(args.begin(), path);
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        pids.push_back(pid);
    }
    auto total = [&] {
        int sum = 0;
        for (const std::string& report : run.reports)
            sum += Progress(report);
        return sum;
    };
    const int all = stations * work;
    const auto limit = start + std::chrono::seconds(300);
    if (restartServer) {
        // Stopped when the stations are well into their work.
        while (total() < all * 2 / 5 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto away = std::chrono::steady_clock::now();
        if (!server.Stop())
            problems << "the server did not stop\n";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!server.Start())
            problems << "the server did not start again\n";
        run.serverAwaySeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - away).count();
    }
    while (total() < all && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)platform::WriteFileAtomically(folder + "/all-done", "1");
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problems << "a station ended with status " << status << "\n";
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

void ReadReports(
    const StationRun& run, FollowFigures& follow, std::ostringstream& problems,
    const std::function<void(int station, const std::string& kind, std::istream& rest)>& line) {
    for (size_t s = 0; s < run.reports.size(); ++s) {
        std::string text;
        if (!platform::ReadWholeFile(run.reports[s], text)) {
            problems << "station " << s << " wrote no report\n";
            continue;
        }
        std::istringstream words(text);
        std::string kind;
        while (words >> kind) {
            if (kind == "follow") {
                follow.Add(words);
            } else if (kind == "unsettled") {
                int left = 0;
                words >> left;
                if (left)
                    problems << "station " << s << " left " << left << " writes unsettled\n";
            } else {
                line(static_cast<int>(s), kind, words);
            }
        }
    }
}
