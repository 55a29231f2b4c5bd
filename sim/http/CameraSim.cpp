#include "sim/http/CameraSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

using Clock = CameraSim::Clock;
using std::chrono::milliseconds;

constexpr size_t kMaxRequest = 8192;
constexpr int kSendTimeoutMs = 2000;

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

int Listen(const std::string& address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 8) != 0) {
        std::fprintf(stderr, "mirendo-http-camsim: cannot listen on %s:%d: %s\n", address.c_str(),
                     port, std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

int Accept(int listenFd) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        timeval tv{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    return fd;
}

bool SendAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SendText(int fd, const std::string& text) {
    return SendAll(fd, text.data(), text.size());
}

// True when the peer closed (or broke) the connection; readable data is
// read and thrown away.
bool PeerGone(int fd) {
    char buf[512];
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0)
        return false;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

bool Readable(const std::vector<pollfd>& fds, int fd) {
    for (const pollfd& p : fds)
        if (p.fd == fd)
            return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return false;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

std::string HttpError(int code, const char* reason) {
    const std::string body = std::string(reason) + "\n";
    return "HTTP/1.0 " + std::to_string(code) + " " + reason +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string WrongGreeting(const std::string& greeting) {
    std::string other(greeting.size(), 'Z');
    if (other == greeting)
        other.assign(greeting.size(), 'Y');
    return other;
}

} // namespace

CameraSim::CameraSim(SimOptions options)
    : options_(std::move(options)), picture_(cv::Size(options_.width, options_.height)) {}

CameraSim::~CameraSim() {
    CloseAll();
}

bool CameraSim::Open() {
    if (!options_.image.empty() && !picture_.LoadFile(options_.image)) {
        std::fprintf(stderr, "mirendo-http-camsim: cannot read picture %s\n",
                     options_.image.c_str());
        return false;
    }
    if (options_.probe != ProbeMode::Off) {
        probeListen_ = Listen(options_.address, kProbePort);
        if (probeListen_ < 0)
            return false;
    }
    controlListen_ = Listen(options_.address, kControlPort);
    if (controlListen_ < 0)
        return false;
    if (options_.stream) {
        streamListen_ = Listen(options_.address, kStreamPort);
        if (streamListen_ < 0)
            return false;
    }
    Log("ready on %s: probe %d, control %d, stream %d %s", options_.address.c_str(), kProbePort,
        kControlPort, kStreamPort, kStreamPath);
    return true;
}

void CameraSim::Run(const std::atomic<bool>& stop, std::atomic<int>& presses) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(options_.durationSeconds));
    const auto framePeriod = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / options_.fps));
    Clock::time_point nextFrame = start;
    Clock::time_point nextPress = start + milliseconds(options_.pressEveryMs);

    while (!stop) {
        const Clock::time_point now = Clock::now();
        if (now >= end)
            break;
        if (options_.vanishAfterMs > 0 && !vanished_ &&
            now >= start + milliseconds(options_.vanishAfterMs))
            Vanish();
        for (int n = presses.exchange(0); n > 0; --n)
            Press();
        if (options_.pressEveryMs > 0 && now >= nextPress) {
            Press();
            nextPress += milliseconds(options_.pressEveryMs);
        }

        std::vector<pollfd> fds;
        auto watch = [&fds](int fd) {
            if (fd >= 0)
                fds.push_back({fd, POLLIN, 0});
        };
        watch(probeListen_);
        watch(controlListen_);
        watch(streamListen_);
        for (const ProbeConn& c : probes_)
            watch(c.fd);
        for (const ControlConn& c : controls_)
            watch(c.fd);
        for (const StreamConn& c : streams_)
            watch(c.fd);
        if (stdinOpen_)
            watch(STDIN_FILENO);

        // Short ticks keep greetings, texts and frames on time; the loop
        // itself costs next to nothing.
        const int timeoutMs = 10;
        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        const Clock::time_point after = Clock::now();

        if (Readable(fds, probeListen_))
            AcceptProbe(after);
        if (Readable(fds, controlListen_))
            AcceptControl(after);
        if (Readable(fds, streamListen_))
            AcceptStream();
        if (stdinOpen_ && Readable(fds, STDIN_FILENO))
            ReadStdin();

        for (ProbeConn& c : probes_)
            if (Readable(fds, c.fd) && PeerGone(c.fd))
                CloseFd(c.fd);
        for (ControlConn& c : controls_)
            if (Readable(fds, c.fd) && PeerGone(c.fd)) {
                Log("control connection closed");
                CloseFd(c.fd);
            }
        for (StreamConn& c : streams_) {
            if (!Readable(fds, c.fd))
                continue;
            if (c.streaming) {
                if (PeerGone(c.fd)) {
                    Log("stream client left");
                    CloseFd(c.fd);
                }
            } else {
                ReadRequest(c);
            }
        }
        ServeProbes(after);
        ServeControl(after);

        const bool anyStreaming = std::any_of(streams_.begin(), streams_.end(),
                                              [](const StreamConn& c) { return c.streaming; });
        if (options_.stallAfterFrames > 0 && !stalled_ &&
            framesSent_ >= options_.stallAfterFrames) {
            stalled_ = true;
            stallEnd_ = after + milliseconds(options_.stallMs);
            Log("stalled after %ld frames", framesSent_);
        }
        const bool stalling = stalled_ && after < stallEnd_;
        if (stalled_ && !stalling && stallEnd_ != Clock::time_point{}) {
            stallEnd_ = Clock::time_point{};
            Log("stall over");
        }
        if (stalling) {
            nextFrame = after;
        } else if (!anyStreaming) {
            nextFrame = after;
        } else if (after >= nextFrame) {
            SendFrame();
            nextFrame += framePeriod;
            if (nextFrame < after) // fell behind: do not burst
                nextFrame = after + framePeriod;
        }

        auto closed = [](const auto& c) { return c.fd < 0; };
        probes_.erase(std::remove_if(probes_.begin(), probes_.end(), closed), probes_.end());
        controls_.erase(std::remove_if(controls_.begin(), controls_.end(), closed),
                        controls_.end());
        streams_.erase(std::remove_if(streams_.begin(), streams_.end(), closed), streams_.end());
    }
    CloseAll();
}

void CameraSim::AcceptProbe(Clock::time_point now) {
    int fd = Accept(probeListen_);
    if (fd < 0)
        return;
    Log("probe connection");
    if (options_.probe == ProbeMode::Close) {
        CloseFd(fd);
        return;
    }
    probes_.push_back({fd, now + milliseconds(options_.greetAfterMs), false});
}

void CameraSim::ServeProbes(Clock::time_point now) {
    for (ProbeConn& c : probes_) {
        if (c.fd < 0 || c.greeted || now < c.greetAt)
            continue;
        c.greeted = true;
        if (options_.probe == ProbeMode::Silent)
            continue;
        const std::string word = options_.probe == ProbeMode::Wrong
                                     ? WrongGreeting(options_.greeting)
                                     : options_.greeting;
        if (SendText(c.fd, word))
            Log("greeted with %s", word.c_str());
        else
            CloseFd(c.fd);
    }
}

void CameraSim::AcceptControl(Clock::time_point now) {
    const int fd = Accept(controlListen_);
    if (fd < 0)
        return;
    Log("control connection");
    controls_.push_back({fd, now + milliseconds(options_.textGapMs), 0});
}

void CameraSim::ServeControl(Clock::time_point now) {
    for (ControlConn& c : controls_) {
        if (c.fd < 0 || c.nextText >= options_.texts.size() || now < c.nextTextAt)
            continue;
        const std::string& text = options_.texts[c.nextText++];
        c.nextTextAt += milliseconds(options_.textGapMs);
        if (SendText(c.fd, text))
            Log("sent text of %zu bytes", text.size());
        else
            CloseFd(c.fd);
    }
}

void CameraSim::Press() {
    SendToControl("0");
}

void CameraSim::SendToControl(const std::string& text) {
    int sent = 0;
    for (ControlConn& c : controls_) {
        if (c.fd < 0)
            continue;
        if (SendText(c.fd, text))
            ++sent;
        else
            CloseFd(c.fd);
    }
    Log(text == "0" ? "press sent to %d" : "text sent to %d", sent);
}

void CameraSim::ReadStdin() {
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        stdinOpen_ = false; // end of input (or none): presses come by signal only
        return;
    }
    stdinLine_.append(buf, static_cast<size_t>(n));
    size_t eol;
    while ((eol = stdinLine_.find('\n')) != std::string::npos) {
        const std::string line = stdinLine_.substr(0, eol);
        stdinLine_.erase(0, eol + 1);
        if (line.rfind("say ", 0) == 0)
            SendToControl(UnescapeText(line.substr(4)));
        else
            Press();
    }
}

void CameraSim::AcceptStream() {
    const int fd = Accept(streamListen_);
    if (fd >= 0)
        streams_.push_back({fd, {}, false});
}

void CameraSim::ReadRequest(StreamConn& c) {
    char buf[1024];
    const ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            CloseFd(c.fd);
        return;
    }
    c.request.append(buf, static_cast<size_t>(n));
    const size_t headEnd = c.request.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (c.request.size() > kMaxRequest) {
            SendText(c.fd, HttpError(400, "Bad Request"));
            CloseFd(c.fd);
        }
        return;
    }
    const std::string line = c.request.substr(0, c.request.find("\r\n"));
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos ||
        line.compare(sp2 + 1, 5, "HTTP/") != 0) {
        SendText(c.fd, HttpError(400, "Bad Request"));
        CloseFd(c.fd);
        return;
    }
    const std::string method = line.substr(0, sp1);
    const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    if (method != "GET") {
        SendText(c.fd, HttpError(405, "Method Not Allowed"));
        CloseFd(c.fd);
        return;
    }
    if (target != kStreamPath) {
        Log("stream request for unknown path %s", target.c_str());
        SendText(c.fd, HttpError(404, "Not Found"));
        CloseFd(c.fd);
        return;
    }
    const std::string head = std::string("HTTP/1.0 200 OK\r\n"
                                         "Connection: close\r\n"
                                         "Cache-Control: no-cache, no-store\r\n"
                                         "Pragma: no-cache\r\n"
                                         "Content-Type: multipart/x-mixed-replace; boundary=") +
                             kBoundary + "\r\n\r\n";
    if (!SendText(c.fd, head)) {
        CloseFd(c.fd);
        return;
    }
    c.streaming = true;
    Log("stream client");
}

void CameraSim::SendFrame() {
    cv::Mat upright = picture_.Frame(framesSent_);
    cv::Mat sent;
    cv::flip(upright, sent, -1); // the camera's sensor is mounted upside down
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", sent, jpeg, {cv::IMWRITE_JPEG_QUALITY, options_.quality});
    const std::string head =
        std::string("--") + kBoundary +
        "\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(jpeg.size()) +
        "\r\n\r\n";
    for (StreamConn& c : streams_) {
        if (c.fd < 0 || !c.streaming)
            continue;
        if (!SendText(c.fd, head) || !SendAll(c.fd, jpeg.data(), jpeg.size()) ||
            !SendText(c.fd, "\r\n")) {
            Log("stream client lost");
            CloseFd(c.fd);
        }
    }
    ++framesSent_;
    if (options_.stopAfterFrames > 0 && framesSent_ >= options_.stopAfterFrames)
        StopStreaming();
}

void CameraSim::StopStreaming() {
    for (StreamConn& c : streams_)
        CloseFd(c.fd);
    CloseFd(streamListen_);
    Log("stream stopped after %ld frames", framesSent_);
}

void CameraSim::Vanish() {
    CloseAll();
    vanished_ = true;
    Log("vanished");
}

void CameraSim::CloseAll() {
    CloseFd(probeListen_);
    CloseFd(controlListen_);
    CloseFd(streamListen_);
    for (ProbeConn& c : probes_)
        CloseFd(c.fd);
    for (ControlConn& c : controls_)
        CloseFd(c.fd);
    for (StreamConn& c : streams_)
        CloseFd(c.fd);
    probes_.clear();
    controls_.clear();
    streams_.clear();
}
