#include "PeerRuns.h"

#include "BenchSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = rest.find(':', start);
        const std::string dir = rest.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

const char* kNotInstalled = "not installed (scripts/bench-frame-path installs it)";

// A child process; its standard output can be read line by line.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv, bool readOutput) {
        int out[2] = {-1, -1};
        if (readOutput && ::pipe2(out, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 0);
            ::dup2(readOutput ? out[1] : devnull, 1);
            ::dup2(devnull, 2);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        if (readOutput) {
            ::close(out[1]);
            output_ = out[0];
        }
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait(5000);
        }
        if (output_ >= 0)
            ::close(output_);
    }
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    int Output() const { return output_; }

    // Waits at most `ms`; the child's CPU seconds when it ended by itself
    // with exit code 0.
    std::optional<double> Wait(int ms) {
        const long long limit = MonotonicNs() + ms * 1'000'000LL;
        for (;;) {
            int status = 0;
            rusage use{};
            const pid_t done = ::wait4(pid_, &status, WNOHANG, &use);
            if (done == pid_) {
                reaped_ = true;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    return std::nullopt;
                return use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec +
                       use.ru_stime.tv_usec / 1e6;
            }
            if (done < 0 || MonotonicNs() > limit)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Stop() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGTERM);
            if (!Wait(3000)) {
                ::kill(pid_, SIGKILL);
                Wait(3000);
            }
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool reaped_ = false;
};

std::string FramePattern(const std::string& folder) {
    return folder + "/frame-%05d.jpg";
}

// Runs a whole-file job for `count` and for a tenth of it: the difference
// per frame leaves out starting and ending the program.
PeerResult PerFrameOfRuns(const std::function<std::vector<std::string>(int)>& argvFor, int count) {
    PeerResult r;
    const int few = std::max(5, count / 10);
    auto run = [&](int frames) -> std::optional<double> {
        Child child(argvFor(frames), false);
        if (!child.Started())
            return std::nullopt;
        return child.Wait(120000);
    };
    run(few); // warm the file cache
    const std::optional<double> small = run(few);
    const std::optional<double> large = run(count);
    if (!small || !large) {
        r.problem = "the program failed";
        return r;
    }
    r.ran = true;
    r.cpuMsPerFrame = (*large - *small) * 1000 / (count - few);
    return r;
}

struct RtpPacket {
    std::vector<uint8_t> bytes;
};
struct RtpFrame {
    std::vector<RtpPacket> packets;
    bool picture = false; // a camera frame (else an event such as the caps)
};

int BoundUdpSocket(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int size = 8 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What rtpgstpay makes of the frames, packet by packet, grouped into
// frames by the marker bit.
std::vector<RtpFrame> PayloadFrames(const std::string& folder, int count,
                                    const std::string& address, int port) {
    std::vector<RtpFrame> frames;
    const int fd = BoundUdpSocket(address, port);
    if (fd < 0)
        return frames;
    Child sender({"gst-launch-1.0", "-q", "multifilesrc", "location=" + FramePattern(folder),
                  "index=0", "stop-index=" + std::to_string(count - 1),
                  "caps=image/jpeg,framerate=25/1", "!", "rtpgstpay", "!", "udpsink",
                  "host=" + address, "port=" + std::to_string(port), "sync=false"},
                 false);
    RtpFrame current;
    std::vector<uint8_t> buffer(65536);
    long long quietSince = MonotonicNs();
    bool ended = false;
    while (sender.Started()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n >= 12) {
                current.packets.push_back({{buffer.begin(), buffer.begin() + n}});
                if (buffer[1] & 0x80) {
                    size_t bytes = 0;
                    for (const auto& packet : current.packets)
                        bytes += packet.bytes.size();
                    current.picture = bytes > 2000;
                    frames.push_back(std::move(current));
                    current = RtpFrame();
                }
            }
            quietSince = MonotonicNs();
            continue;
        }
        if (!ended)
            ended = sender.Wait(0).has_value() || ::kill(sender.Pid(), 0) != 0;
        if (ended && MonotonicNs() - quietSince > 300'000'000LL)
            break;
        if (MonotonicNs() - quietSince > 20'000'000'000LL)
            break;
    }
    ::close(fd);
    return frames;
}

} // namespace

bool WriteFrameFiles(const std::string& folder, const std::vector<std::vector<uint8_t>>& frames) {
    char name[32];
    for (size_t i = 0; i < frames.size(); ++i) {
        std::snprintf(name, sizeof name, "/frame-%05zu.jpg", i);
        std::ofstream out(folder + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(frames[i].data()),
                  static_cast<std::streamsize>(frames[i].size()));
        if (!out)
            return false;
    }
    return true;
}

PeerResult GstRtpPipeline(const std::string& folder, int count, const std::string& address,
                          GstEnd end, int areaWidth, int areaHeight, int xServerPid) {
    PeerResult r;
    if (!OnPath("gst-launch-1.0")) {
        r.problem = kNotInstalled;
        return r;
    }
    constexpr int kPayloadPort = 47110, kPipelinePort = 47111;
    const std::vector<RtpFrame> payload = PayloadFrames(folder, count, address, kPayloadPort);
    long pictures = 0;
    for (const RtpFrame& f : payload)
        pictures += f.picture;
    if (pictures < count * 9 / 10) {
        r.problem = "rtpgstpay gave " + std::to_string(pictures) + " of " + std::to_string(count) +
                    " frames";
        return r;
    }

    std::vector<std::string> argv = {"stdbuf",
                                     "-oL",
                                     "gst-launch-1.0",
                                     "-v",
                                     "udpsrc",
                                     "address=" + address,
                                     "port=" + std::to_string(kPipelinePort),
                                     "buffer-size=4194304",
                                     "caps=application/x-rtp,media=(string)application,clock-"
                                     "rate=(int)90000,encoding-name=(string)X-GST",
                                     "!",
                                     "rtpgstdepay",
                                     "!",
                                     "jpegdec",
                                     "!"};
    switch (end) {
    case GstEnd::FakeSinkBgr:
        argv.insert(argv.end(), {"videoconvert", "!", "video/x-raw,format=BGR", "!", "fakesink",
                                 "sync=false", "silent=false"});
        break;
    case GstEnd::XImage:
        argv.insert(argv.end(), {"videoconvert", "!", "ximagesink", "sync=false"});
        break;
    case GstEnd::XImageScaled:
        argv.insert(argv.end(), {"videoscale", "!",
                                 "video/x-raw,width=" + std::to_string(areaWidth) +
                                     ",height=" + std::to_string(areaHeight),
                                 "!", "videoconvert", "!", "ximagesink", "sync=false"});
        break;
    }
    const bool counted = end == GstEnd::FakeSinkBgr;
    Child pipeline(argv, true);
    if (!pipeline.Started()) {
        r.problem = "gst-launch-1.0 did not start";
        return r;
    }
    // Every picture at the end of the pipeline prints one line (fakesink's
    // last message): its time is when the BGR picture was there.
    std::mutex arrivalsMutex;
    std::vector<long long> arrivals;
    std::atomic<bool> playing{false};
    std::thread reader([&] {
        std::string line;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(pipeline.Output(), chunk, sizeof chunk);
            if (n <= 0)
                break;
            const long long now = MonotonicNs();
            for (ssize_t i = 0; i < n; ++i) {
                if (chunk[i] != '\n') {
                    line += chunk[i];
                    continue;
                }
                if (line.find("last-message = chain") != std::string::npos) {
                    std::lock_guard lock(arrivalsMutex);
                    arrivals.push_back(now);
                } else if (line.find("PLAYING") != std::string::npos) {
                    playing = true;
                }
                line.clear();
            }
        }
    });
    const long long startLimit = MonotonicNs() + 10'000'000'000LL;
    while (!playing && MonotonicNs() < startLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const int out = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPipelinePort);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    std::vector<long long> sentAt;
    const double x0 = xServerPid ? RunningCpuSeconds(xServerPid) : 0;
    const double cpu0 = RunningCpuSeconds(pipeline.Pid());
    long long next = MonotonicNs();
    for (const RtpFrame& f : payload) {
        if (f.picture) {
            next += kCameraPeriodNs;
            const long long wait = next - MonotonicNs();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        }
        for (const RtpPacket& packet : f.packets)
            ::sendto(out, packet.bytes.data(), packet.bytes.size(), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (f.picture)
            sentAt.push_back(MonotonicNs());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu1 = RunningCpuSeconds(pipeline.Pid());
    const double x1 = xServerPid ? RunningCpuSeconds(xServerPid) : 0;
    const bool lived = ProcessRunning(pipeline.Pid());
    ::close(out);
    pipeline.Stop();
    reader.join();

    // Each picture belongs to the last frame sent before it arrived (every
    // one takes far less than the 40 ms between frames).
    std::vector<double> latencies;
    std::vector<bool> matched(sentAt.size(), false);
    {
        std::lock_guard lock(arrivalsMutex);
        size_t k = 0;
        for (long long a : arrivals) {
            while (k + 1 < sentAt.size() && sentAt[k + 1] <= a)
                ++k;
            if (sentAt.empty() || sentAt[k] > a || matched[k])
                continue;
            matched[k] = true;
            latencies.push_back((a - sentAt[k]) / 1e6);
        }
    }
    r.sent = static_cast<long>(sentAt.size());
    if (!counted) {
        // ximagesink says nothing per picture: CPU per frame sent. A
        // pipeline that died early shows as a lack of CPU, so it must have
        // lived to the end.
        if (!playing || !lived || r.sent == 0) {
            r.problem = "the pipeline did not play";
            return r;
        }
        r.ran = true;
        r.shown = -1;
        r.cpuMsPerFrame = (cpu1 - cpu0) * 1000 / r.sent;
        if (xServerPid)
            r.xServerMsPerFrame = (x1 - x0) * 1000 / r.sent;
        return r;
    }
    r.shown = static_cast<long>(latencies.size());
    if (r.shown == 0) {
        r.problem = "no picture came out of the pipeline";
        return r;
    }
    r.ran = true;
    r.cpuMsPerFrame = (cpu1 - cpu0) * 1000 / r.shown;
    r.latencyMedian = Percentile(latencies, 0.5);
    r.latencyP95 = Percentile(latencies, 0.95);
    return r;
}

PeerResult GstJpegdec(const std::string& folder, int count, bool toBgr) {
    if (!OnPath("gst-launch-1.0")) {
        PeerResult r;
        r.problem = kNotInstalled;
        return r;
    }
    return PerFrameOfRuns(
        [&](int frames) {
            std::vector<std::string> argv = {"gst-launch-1.0",
                                             "-q",
                                             "multifilesrc",
                                             "location=" + FramePattern(folder),
                                             "index=0",
                                             "stop-index=" + std::to_string(frames - 1),
                                             "caps=image/jpeg,framerate=25/1",
                                             "!",
                                             "jpegdec"};
            if (toBgr)
                argv.insert(argv.end(), {"!", "videoconvert", "!", "video/x-raw,format=BGR"});
            argv.insert(argv.end(), {"!", "fakesink", "sync=false"});
            return argv;
        },
        count);
}

PeerResult Ffmpeg(const std::string& folder, int count, bool toBgr) {
    if (!OnPath("ffmpeg")) {
        PeerResult r;
        r.problem = kNotInstalled;
        return r;
    }
    return PerFrameOfRuns(
        [&](int frames) {
            std::vector<std::string> argv = {"ffmpeg",
                                             "-hide_banner",
                                             "-loglevel",
                                             "error",
                                             "-nostdin",
                                             "-threads",
                                             "1",
                                             "-f",
                                             "image2",
                                             "-start_number",
                                             "0",
                                             "-framerate",
                                             "25",
                                             "-i",
                                             FramePattern(folder),
                                             "-frames:v",
                                             std::to_string(frames),
                                             "-threads",
                                             "1",
                                             "-filter_threads",
                                             "1"};
            if (toBgr)
                argv.insert(argv.end(), {"-f", "rawvideo", "-pix_fmt", "bgr24", "-y", "/dev/null"});
            else
                argv.insert(argv.end(), {"-f", "null", "-"});
            return argv;
        },
        count);
}

} // namespace bench
