#pragma once
// The examination window fed by the Wi-Fi camera simulator, measured on the
// program's own event loop: frames shown against sent, CPU of the whole
// program per frame shown, and the latency from the simulator sending a
// frame's last fragment to the live area having painted that frame.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CRelayKit;

namespace bench {

struct ExamRunOptions {
    std::string size;    // "1280x720"
    std::string address; // a loopback address of its own
    int lossPercent = 0; // fragments the simulator drops on purpose
    int quality = 75;
    int seconds = 10;     // measured, after the warm-up
    bool scaleOn = false; // the millimetre scale drawn over the live picture
    int xServerPid = 0;   // the X server painted to, whose CPU is counted apart; 0: none
};

struct ExamRunResult {
    bool ok = false;
    double sentPerSecond = 0, deliveredPerSecond = 0, shownPerSecond = 0;
    // Of the frames sent in the measured stretch (less its last half second,
    // whose frames may still be on their way), those the live area painted.
    long sent = 0, shown = 0;
    // Of those, the frames that reached the frame sink: the ones StreamKit
    // handed over (the rest it dropped or never completed).
    long delivered = 0;
    double cpuMsPerFrame = 0;      // process CPU over the stretch / frames painted in it
    double cpuShare = 0;           // % of one core
    double xServerMsPerFrame = -1; // the X server's CPU over the stretch / frames painted
    // The process's CPU per frame painted by thread: the camera's delivery
    // thread (decoding, the live copy), the user-interface thread
    // (painting), and all others (StreamKit's receive and timer threads,
    // Qt's).
    double deliveryMsPerFrame = 0, uiMsPerFrame = 0, otherMsPerFrame = 0;
    double latencyMedian = 0, latencyP95 = 0, latencyMax = 0;
    double sinkToPaintMedian = 0; // the window's own part

    double ShownPerSent() const { return sent ? double(shown) / sent : 0; }
};

// Runs the simulator at `options` and an examination window on it (the
// application object must be prepared). Uses a temporary frame log in
// `folder`.
ExamRunResult RunExamWindow(CRelayKit& bridge, const QString& folder,
                            const ExamRunOptions& options);

// The camera's own JPEG files as the program receives them (through the
// simulator, StreamKit and RelayKit), `count` of them in the order sent.
std::vector<std::vector<uint8_t>> RecordCameraFrames(CRelayKit& bridge,
                                                     const ExamRunOptions& options, int count);

// The chroma subsampling of a JPEG as "4:4:4", "4:2:2", "4:2:0" or "?".
std::string SubsamplingOf(const std::vector<uint8_t>& jpeg);

} // namespace bench
