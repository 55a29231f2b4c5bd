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
    // shown is -1 where the pipeline does not say what it painted.
    long sent = 0, shown = 0;
    double latencyMedian = -1, latencyP95 = -1;
    double xServerMsPerFrame = -1; // the X server's CPU per frame sent, when painted to one
};

// Where the RTP link's pipeline ends.
enum class GstEnd {
    FakeSinkBgr,  // jpegdec ! videoconvert ! BGR ! fakesink, one line printed per picture
    XImage,       // jpegdec ! videoconvert ! ximagesink: painted at the frame's size
    XImageScaled, // jpegdec ! videoscale ! area ! videoconvert ! ximagesink
};

// `folder` holds the frames as frame-00000.jpg ... (count of them).
bool WriteFrameFiles(const std::string& folder, const std::vector<std::vector<uint8_t>>& frames);

// udpsrc ! rtpgstdepay ! jpegdec ! videoconvert ! BGR ! fakesink, fed at 25
// frames per second with the frames as rtpgstpay carries them, unchanged.
// `address` is a loopback address of this run's own.
// Ending in ximagesink, it paints to the X server of $DISPLAY, whose process
// `xServerPid` is; XImageScaled scales to `area` first (in the decoder's
// own format, the cheapest order).
PeerResult GstRtpPipeline(const std::string& folder, int count, const std::string& address,
                          GstEnd end = GstEnd::FakeSinkBgr, int areaWidth = 0, int areaHeight = 0,
                          int xServerPid = 0);

// multifilesrc ! jpegdec (! videoconvert ! BGR) ! fakesink, back to back.
PeerResult GstJpegdec(const std::string& folder, int count, bool toBgr);

// ffmpeg -threads 1 to BGR24 or to its own pixel format, back to back.
PeerResult Ffmpeg(const std::string& folder, int count, bool toBgr);

} // namespace bench
