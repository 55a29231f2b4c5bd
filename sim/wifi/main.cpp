// mirendo-wifi-camsim: the Wi-Fi microscope camera, simulated on a loopback
// address, as the demo camera and the peer of the session tests.
#include "sim/wifi/CamSimOptions.h"
#include "sim/wifi/CameraLink.h"
#include "sim/wifi/FrameSource.h"

#include "platform/Paths.h"
#include "streamkit/JpegHeader.h"

#include <QThreadPool>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace camsim;

namespace {

constexpr uint8_t kPictureButton = 0xA1;

// Makes keys readable one at a time and puts the terminal back on destruction. `active` is true
// only after the mode was really changed, so the destructor otherwise touches nothing.
struct TerminalMode {
    bool active = false;
    termios saved{};
    void Enter() {
        // Only a foreground program owns the terminal's keys.
        if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp() ||
            tcgetattr(STDIN_FILENO, &saved) != 0)
            return;
        termios raw = saved;
        // Keys then arrive without Enter and are not printed. ISIG stays as it was, so Ctrl-C can
        // still raise SIGINT.
        raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~TerminalMode() {
        if (active)
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
};

// This clock is common to all processes on the machine, so the times in the frame log can be
// compared with another program's.
long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

// Turns a wait into a poll timeout. A deadline already past gives 0, since poll would take a
// negative value as "wait for ever"; long waits are cut to one second, after which the loop simply
// goes round again.
int Millis(Clock::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return ms < 0 ? 0 : ms > 1000 ? 1000 : int(ms);
}

} // namespace

// Returns 2 for bad options, pictures or output paths, 1 when the address cannot be bound, and 0
// once the main loop has run.
int main(int argc, char** argv) {
    // Signals are read from a descriptor in the main loop. Block them before
    // anything starts a thread (picture scaling and painting use a thread
    // pool), so that every thread inherits the mask.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaddset(&blocked, s);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    const int sigFd = signalfd(-1, &blocked, SFD_NONBLOCK | SFD_CLOEXEC);
    // A closed reader of stdout or stderr then causes a write error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    const std::optional<Options> parsed = ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "mirendo-wifi-camsim: %s\n", error.c_str());
        return 2;
    }
    const Options& opt = *parsed;
    if (opt.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    auto log = [&opt](const std::string& line) {
        if (opt.verbose)
            std::fprintf(stderr, "camsim: %s\n", line.c_str());
    };

    // The pictures are small work items; handing each to a pool of threads
    // costs more than it gains.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    FrameSource source(opt.images, opt.width, opt.height, error);
    if (!error.empty()) {
        std::fprintf(stderr, "mirendo-wifi-camsim: %s\n", error.c_str());
        return 2;
    }
    if (!opt.dumpDir.empty() && !platform::MakeDirectories(opt.dumpDir)) {
        std::fprintf(stderr, "mirendo-wifi-camsim: cannot create %s\n", opt.dumpDir.c_str());
        return 2;
    }
    std::FILE* frameLog = nullptr;
    if (!opt.frameLog.empty() && !(frameLog = std::fopen(opt.frameLog.c_str(), "w"))) {
        std::fprintf(stderr, "mirendo-wifi-camsim: cannot write %s\n", opt.frameLog.c_str());
        return 2;
    }

    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(opt.port);
    inet_pton(AF_INET, opt.address.c_str(), &local.sin_addr);
    // A failed socket call is caught here too, as nothing before this uses the descriptor.
    if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::fprintf(stderr, "mirendo-wifi-camsim: cannot listen on %s:%u: %s\n",
                     opt.address.c_str(), unsigned(opt.port), std::strerror(errno));
        return 1;
    }

    // Created after the early exits, so those leave the terminal alone; its destructor restores
    // the mode when main returns.
    TerminalMode terminal;
    terminal.Enter();
    // Keys are read from a terminal we own, or from a pipe or file.
    bool watchStdin = terminal.active || !isatty(STDIN_FILENO);

    std::printf("listening on %s:%u\n", opt.address.c_str(), unsigned(opt.port));
    // Output to a pipe is buffered, so without the flush a program waiting for this line would not
    // see it. By now the socket is bound.
    std::fflush(stdout);

    sockaddr_in peer{};
    bool havePeer = false;
    bool silent = false;
    // Captures by reference, so a change of peer or a silence takes effect on the next datagram.
    // The result is ignored because a datagram may get lost anyway.
    auto send = [&](const uint8_t* data, size_t len) {
        if (havePeer && !silent)
            (void)::sendto(sock, data, len, 0, reinterpret_cast<const sockaddr*>(&peer),
                           sizeof peer);
    };
    CameraLink link(opt.injection, send, log);
    std::map<uint64_t, size_t> frameBytes; // for the frame log
    // Writes one line per frame: id, scan bytes and time. Only the id is passed in, so the size
    // has to be looked up in `frameBytes`.
    link.OnFrameSent([&](uint64_t id) {
        if (!frameLog)
            return;
        std::fprintf(frameLog, "%llu %zu %lld\n", (unsigned long long)id, frameBytes[id],
                     MonotonicNs());
        std::fflush(frameLog);
        frameBytes.erase(id);
    });

    const Clock::time_point start = Clock::now();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / opt.fps));
    Clock::time_point nextFrameAt = start;
    std::optional<Clock::time_point> endAt;
    if (opt.durationSeconds)
        endAt = start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(*opt.durationSeconds));
    std::optional<Clock::time_point> lingerEnd;
    Clock::time_point silentUntil{};
    std::optional<Clock::time_point> nextButtonAt;
    if (opt.buttonEveryMs > 0)
        nextButtonAt = start + std::chrono::milliseconds(opt.buttonEveryMs);
    uint64_t framesSent = 0;
    bool quit = false;
    int presses = 0;

    // Without a connected program the press is only logged: it is neither sent later nor counted.
    auto press = [&](Clock::time_point now, const char* why) {
        if (!link.Started() || !havePeer) {
            log(std::string("button (") + why + "): no program connected yet");
            return;
        }
        link.SendControl(kPictureButton, now);
        ++presses;
        log(std::string("button pressed (") + why + ")");
    };

    while (!quit) {
        Clock::time_point now = Clock::now();
        if (endAt && now >= *endAt)
            break;
        if (lingerEnd && now >= *lingerEnd)
            break;
        if (silent && now >= silentUntil) {
            silent = false;
            log("silence over");
        }

        if (now >= nextFrameAt) {
            // Counting from the schedule, not from now, keeps small delays from adding up. At 25
            // fps a frame due at 0 ms and handled at 30 is followed by one due at 40; if that is
            // handled at 100, the next is due at 140 and the missed ones are dropped.
            nextFrameAt += period;
            if (nextFrameAt < now)
                nextFrameAt = now + period;
            const bool done = opt.frames && framesSent >= *opt.frames;
            // When the window is closed this turn is skipped. `framesSent` stays put, so the next
            // turn shows the same picture and none is left out.
            if (!done && !silent && link.Started() && havePeer && link.WindowOpen()) {
                const std::vector<uint8_t> jpeg =
                    EncodeFrame(source.Frame(framesSent), opt.quality);
                streamkit::ScanSpan scan;
                if (!streamkit::FindScanData(jpeg.data(), jpeg.size(), scan) ||
                    scan.length > streamkit::kMaxDataSize) {
                    log("frame too large for the link; lower --quality or --size");
                } else {
                    // Must be stored before SendFrame, which may send the last fragment itself and
                    // so run the callback that reads and erases this entry.
                    frameBytes[link.NextFrameId()] = scan.length;
                    std::vector<uint8_t> data(jpeg.begin() + long(scan.offset),
                                              jpeg.begin() + long(scan.offset + scan.length));
                    const uint64_t id =
                        link.SendFrame(std::move(data), uint16_t(opt.width), uint16_t(opt.height),
                                       uint8_t(opt.quality), Clock::now());
                    // Counted before the checks below, so a button or silence set for frame 1 acts
                    // right after the first frame.
                    ++framesSent;
                    if (!opt.dumpDir.empty()) {
                        char name[32];
                        std::snprintf(name, sizeof name, "frame-%06llu.jpg",
                                      (unsigned long long)id);
                        WriteFile(platform::JoinPath(opt.dumpDir, name), jpeg);
                    }
                    // Encoding and writing took time; the silence and linger periods are measured
                    // from here.
                    now = Clock::now();
                    for (uint64_t at : opt.buttonAtFrames)
                        if (at == framesSent)
                            press(now, "--button-at");
                    for (const Silence& s : opt.silences) {
                        if (s.afterFrame == framesSent) {
                            silent = true;
                            silentUntil = now + std::chrono::milliseconds(s.milliseconds);
                            log("silent for " + std::to_string(s.milliseconds) + " ms");
                        }
                    }
                    // The loop keeps running for the linger time, so that late acknowledgements
                    // and resends of the last frames are still handled.
                    if (opt.frames && framesSent >= *opt.frames)
                        lingerEnd = now + std::chrono::milliseconds(opt.lingerMs);
                }
            }
        }
        // The schedule also advances during a silence, so presses that fall into it are skipped,
        // not saved up.
        if (nextButtonAt && now >= *nextButtonAt) {
            if (!silent)
                press(now, "--button-every");
            *nextButtonAt += std::chrono::milliseconds(opt.buttonEveryMs);
        }
        if (!silent)
            link.Poll(now);

        // Sleeps until the earliest thing due: a frame, link work, a button press, or the end of a
        // silence, the linger time or the run.
        Clock::time_point wake = std::min(nextFrameAt, link.NextDeadline(now));
        if (nextButtonAt)
            wake = std::min(wake, *nextButtonAt);
        if (silent)
            wake = std::min(wake, silentUntil);
        if (lingerEnd)
            wake = std::min(wake, *lingerEnd);
        if (endAt)
            wake = std::min(wake, *endAt);

        // Stdin comes last so that a count of 2 leaves it out.
        pollfd fds[3] = {{sock, POLLIN, 0}, {sigFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const nfds_t nfds = watchStdin ? 3 : 2;
        if (::poll(fds, nfds, Millis(wake - Clock::now())) < 0 && errno != EINTR)
            break;

        if (fds[0].revents & POLLIN) {
            uint8_t buf[2048];
            while (true) {
                sockaddr_in from{};
                socklen_t fromLen = sizeof from;
                const ssize_t n = ::recvfrom(sock, buf, sizeof buf, 0,
                                             reinterpret_cast<sockaddr*>(&from), &fromLen);
                if (n < 0)
                    break;
                // Datagrams are read and thrown away, not left queued, so nothing old is answered
                // once the silence ends.
                if (silent)
                    continue; // the camera is out of reach
                const bool isPeer = havePeer && from.sin_addr.s_addr == peer.sin_addr.s_addr &&
                                    from.sin_port == peer.sin_port;
                // The length is checked first, so bytes a short datagram did not fill are not
                // examined.
                const bool isProbe =
                    n >= 4 && buf[0] == streamkit::kAppMagic && buf[1] == streamkit::kTypeProbe;
                // A probe from another address or port takes over as peer. This is set before the
                // link handles it, so the answer goes to the new program; other datagrams from
                // strangers are ignored.
                if (isProbe && !isPeer) {
                    peer = from;
                    havePeer = true;
                    char text[INET_ADDRSTRLEN] = {};
                    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
                    log(std::string("program at ") + text + ":" +
                        std::to_string(ntohs(from.sin_port)));
                }
                if (isProbe || isPeer)
                    link.HandleDatagram(buf, size_t(n), Clock::now());
            }
        }
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            // Reads until empty, as several signals may be waiting. SIGUSR1 is a button press; the
            // others end the loop normally, so the statistics are still printed and the terminal
            // restored.
            while (::read(sigFd, &info, sizeof info) == ssize_t(sizeof info)) {
                if (info.ssi_signo == SIGUSR1)
                    press(Clock::now(), "SIGUSR1");
                else
                    quit = true;
            }
        }
        if (watchStdin && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            char keys[64];
            const ssize_t n = ::read(STDIN_FILENO, keys, sizeof keys);
            // At end of input the descriptor stays ready, so watching it further would keep poll
            // from ever sleeping.
            if (n <= 0) {
                watchStdin = false;
            } else {
                // One read can bring several keys, and each of them counts.
                for (ssize_t k = 0; k < n; ++k) {
                    if (keys[k] == 'b' || keys[k] == 'B' || keys[k] == ' ')
                        press(Clock::now(), "key");
                    else if (keys[k] == 'q' || keys[k] == 'Q')
                        quit = true;
                }
            }
        }
    }

    // The summary goes to stderr, which keeps it apart from the "listening" line on stdout.
    const LinkStats& s = link.Stats();
    std::fprintf(stderr,
                 "mirendo-wifi-camsim: %llu frames, %llu fragments, %llu resent, %llu dropped on "
                 "purpose, %llu acks, %llu probes, %llu restarts, %d button presses\n",
                 (unsigned long long)s.framesSent, (unsigned long long)s.fragmentsSent,
                 (unsigned long long)s.fragmentsResent, (unsigned long long)s.fragmentsLost,
                 (unsigned long long)s.acks, (unsigned long long)s.probes,
                 (unsigned long long)s.restarts, presses);
    if (frameLog)
        std::fclose(frameLog);
    ::close(sock);
    return 0;
}
