#pragma once
// The same camera frames through other programs: GStreamer (an RTP link
// over loopback into a decoding pipeline, and its JPEG decoder alone) and
// ffmpeg. Their CPU is the child processes' own, without their start-up.

#include <string>
#include <vector>

namespace bench {

struct PeerResult {
    bool ran = false;
    std::string problem; // why not, when it did not run
    double cpuMsPerFrame = 0;
    // Only for the RTP link: frames that reached the end of the pipeline
    // against frames sent, and the latency from a frame's last packet
    // leaving to its BGR picture reaching the end.
    long sent = 0, shown = 0;
    double latencyMedian = -1, latencyP95 = -1;
};

// `folder` holds the frames as frame-00000.jpg ... (count of them).
bool WriteFrameFiles(const std::string& folder, const std::vector<std::vector<uint8_t>>& frames);

// udpsrc ! rtpgstdepay ! jpegdec ! videoconvert ! BGR ! fakesink, fed at 25
// frames per second with the frames as rtpgstpay carries them, unchanged.
// `address` is a loopback address of this run's own.
PeerResult GstRtpPipeline(const std::string& folder, int count, const std::string& address);

// multifilesrc ! jpegdec (! videoconvert ! BGR) ! fakesink, back to back.
PeerResult GstJpegdec(const std::string& folder, int count, bool toBgr);

// ffmpeg -threads 1 to BGR24 or to its own pixel format, back to back.
PeerResult Ffmpeg(const std::string& folder, int count, bool toBgr);

} // namespace bench
