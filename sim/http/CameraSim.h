#pragma once
// The simulated camera: three TCP services on one loopback address, driven
// by one poll loop on the calling thread.

#include "capture/HttpCameraProtocol.h"
#include "sim/http/ScalpPicture.h"
#include "sim/http/SimOptions.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

// The camera's services, as the program's HTTP camera source knows them.
using httpcam::kControlPort;
using httpcam::kProbePort;
using httpcam::kStreamPath;
using httpcam::kStreamPort;
inline constexpr const char* kBoundary = "mirendoframe";

class CameraSim {
public:
    using Clock = std::chrono::steady_clock;

    explicit CameraSim(SimOptions options);
    ~CameraSim();
    CameraSim(const CameraSim&) = delete;
    CameraSim& operator=(const CameraSim&) = delete;

    // Binds the ports; false (with a message on stderr) when one cannot be.
    bool Open();
    // Serves until the duration is over or `stop` is set. `presses` counts
    // button presses requested from outside (a signal handler); they are
    // taken from it and sent.
    void Run(const std::atomic<bool>& stop, std::atomic<int>& presses);

private:
    struct ProbeConn {
        int fd;
        Clock::time_point greetAt;
        bool greeted;
    };
    struct ControlConn {
        int fd;
        Clock::time_point nextTextAt;
        size_t nextText;
    };
    struct StreamConn {
        int fd;
        std::string request;
        bool streaming;
    };

    void AcceptProbe(Clock::time_point now);
    void AcceptControl(Clock::time_point now);
    void AcceptStream();
    void ServeProbes(Clock::time_point now);
    void ServeControl(Clock::time_point now);
    void ReadRequest(StreamConn& c);
    void SendFrame();
    void StopStreaming();
    void Press();
    void SendToControl(const std::string& text);
    void ReadStdin();
    void Vanish();
    void CloseAll();

    SimOptions options_;
    ScalpPicture picture_;
    int probeListen_ = -1;
    int controlListen_ = -1;
    int streamListen_ = -1;
    bool stdinOpen_ = true;
    std::string stdinLine_;
    bool vanished_ = false;
    bool stalled_ = false;         // the stall has begun
    Clock::time_point stallEnd_{}; // frames resume from here
    long framesSent_ = 0;
    std::vector<ProbeConn> probes_;
    std::vector<ControlConn> controls_;
    std::vector<StreamConn> streams_;
};
