// The HTTP camera simulator speaks proper HTTP and sends its pictures
// upside down: the camera tests above rely on both.

#include "sim/http/ScalpPicture.h"
#include "tests/capture/test_http_support.h"
#include "tests/support/TestDataFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <string>

namespace {

// Checks the simulator from outside, byte by byte: the tests open plain TCP sockets, send
// hand-written requests and compare what comes back, or look at the exit code of the process.
// Arriving bytes gather in one buffer, and Line and Take cut their share off its front, so header
// lines and binary pictures can be read in turn. Ok has to be checked before sending, since a
// failed connect leaves no socket.
class Connection {
public:
    Connection(const char* address, int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address, &sa.sin_addr);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    void Send(const std::string& s) {
        ASSERT_EQ(send(fd_, s.data(), s.size(), 0), (ssize_t)s.size());
    }
    // Reads until `buffer_` holds `n` bytes (or 5 s pass / the peer closes).
    bool Fill(size_t n) {
        while (buffer_.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            // The 5 s start anew with each wait, so they limit a silence and not the whole read.
            if (poll(&p, 1, 5000) <= 0)
                return false;
            char buf[65536];
            const ssize_t got = recv(fd_, buf, sizeof buf, 0);
            if (got <= 0)
                return false;
            buffer_.append(buf, static_cast<size_t>(got));
        }
        return true;
    }
    // Takes one line (without CRLF).
    std::string Line() {
        size_t eol;
        // Asking for one byte more than is buffered waits for whatever comes next. The whole
        // buffer is searched again, so a CRLF split between two reads is found.
        while ((eol = buffer_.find("\r\n")) == std::string::npos)
            if (!Fill(buffer_.size() + 1))
                return "<closed>";
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 2);
        return line;
    }
    std::string Take(size_t n) {
        // On a shortfall the bytes that did arrive stay buffered: with 100 of 300 there, the
        // result is empty and the 100 can still be read.
        if (!Fill(n))
            return {};
        std::string out = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return out;
    }
    std::string All() {
        // Ends when the peer closes or stays silent for 5 s; the buffer keeps its content, unlike
        // after Line or Take.
        while (Fill(buffer_.size() + 1)) {
        }
        return buffer_;
    }

private:
    int fd_ = -1;
    std::string buffer_;
};

std::string Header(const std::vector<std::string>& lines, const std::string& name) {
    // The colon check stops "Content" from matching "Content-Type". In "Content-Length: 512" the
    // colon is at index 14, so the search for the value starts at 15 and skips the space.
    for (const std::string& l : lines)
        if (l.size() > name.size() && strncasecmp(l.c_str(), name.c_str(), name.size()) == 0 &&
            l[name.size()] == ':')
            return l.substr(l.find_first_not_of(' ', name.size() + 1));
    return {};
}

TEST(HttpCameraSimulator, ServesAnMjpegStreamOfUpsideDownPictures) {
    HttpCameraSimProcess sim("127.0.8.1", {"--size", "320x240", "--fps", "30"});
    ASSERT_TRUE(sim.Ready());
    Connection c("127.0.8.1", 8196);
    ASSERT_TRUE(c.Ok());
    c.Send("GET /?.mjpg HTTP/1.1\r\nHost: 127.0.8.1:8196\r\n\r\n");

    EXPECT_EQ(c.Line(), "HTTP/1.0 200 OK");
    std::vector<std::string> headers;
    // An empty line ends the headers. Line keeps returning "<closed>" once the peer is gone, so
    // without that check the loop would not end.
    for (std::string l = c.Line(); !l.empty() && l != "<closed>"; l = c.Line())
        headers.push_back(l);
    const std::string type = Header(headers, "Content-Type");
    const std::string prefix = "multipart/x-mixed-replace; boundary=";
    ASSERT_EQ(type.rfind(prefix, 0), 0u) << type;
    const std::string boundary = type.substr(prefix.size());
    ASSERT_FALSE(boundary.empty());

    for (int part = 0; part < 3; ++part) {
        EXPECT_EQ(c.Line(), "--" + boundary);
        std::vector<std::string> partHeaders;
        for (std::string l = c.Line(); !l.empty() && l != "<closed>"; l = c.Line())
            partHeaders.push_back(l);
        EXPECT_EQ(Header(partHeaders, "Content-Type"), "image/jpeg");
        const size_t length = std::stoul(Header(partHeaders, "Content-Length"));
        const std::string jpeg = c.Take(length);
        ASSERT_EQ(jpeg.size(), length);
        // The CRLF after the picture reads as an empty line; a wrong Content-Length would show
        // here or at the next boundary.
        EXPECT_EQ(c.Line(), "");
        const cv::Mat picture =
            cv::imdecode(std::vector<uchar>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture.size(), cv::Size(320, 240));
        EXPECT_FALSE(MarkerUpright(picture)) << "the simulator must send upside down";
    }
}

TEST(HttpCameraSimulator, AnswersOtherPathsWithNotFound) {
    HttpCameraSimProcess sim("127.0.8.2");
    ASSERT_TRUE(sim.Ready());
    Connection c("127.0.8.2", 8196);
    ASSERT_TRUE(c.Ok());
    c.Send("GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(c.All().rfind("HTTP/1.0 404 Not Found\r\n", 0), 0u);
}

TEST(HttpCameraSimulator, GreetsEveryProbeConnection) {
    HttpCameraSimProcess sim("127.0.8.3", {"--greeting", "QRS"});
    ASSERT_TRUE(sim.Ready());
    for (int i = 0; i < 2; ++i) {
        // Leaving the loop body closes the connection, so the second greeting is asked for on a
        // new one.
        Connection c("127.0.8.3", 15006);
        ASSERT_TRUE(c.Ok());
        EXPECT_EQ(c.Take(3), "QRS");
    }
}

TEST(HttpCameraSimulator, RefusesAddressesOffLoopbackAndEndsOnTerm) {
    QProcess p;
    p.start(QString::fromStdString(BuiltFile("mirendo-http-camsim")), {"--address", "0.0.0.0"});
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);

    HttpCameraSimProcess sim("127.0.8.4");
    ASSERT_TRUE(sim.Ready());
    // A simulator that had to be killed would give -1 here.
    EXPECT_EQ(sim.Stop(), 0);
}

} // namespace
