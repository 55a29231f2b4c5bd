#pragma once
// A virtual X server (Xvfb) of the benchmark's own, on a display number it
// is given, for the rows that paint to a real X server: it listens on its
// Unix socket only, and ends with the object.

#include <string>

namespace bench {

class XServer {
public:
    // Starts `Xvfb :<display> -screen 0 1920x1080x24`; Running() tells
    // whether it came up within 10 s.
    explicit XServer(int display);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return running_; }
    int Pid() const { return pid_; }
    std::string Display() const { return ":" + std::to_string(display_); }

private:
    int display_;
    int pid_ = -1;
    bool running_ = false;
};

} // namespace bench
