/*
 * Reads the command line of the Wi-Fi simulator into an Options value. ParseOptions starts from
 * the defaults in the struct and goes through the arguments once, fetching values with a small
 * local function and converting numbers with the helpers above it. Nothing is printed here: an
 * error comes back as text in `error` together with nullopt, and --help only sets a flag, with the
 * text itself supplied by HelpText. The fault settings are gathered in an Injection, the type that
 * CameraLink takes in its constructor.
 */
#include "sim/wifi/CamSimOptions.h"

#include "platform/Loopback.h"
#include "streamkit/JpegHeader.h"

#include <cerrno>
#include <cstdlib>

namespace camsim {
namespace {

// Writes out only on success, and the number must reach the end of the text. strtoull would accept
// a minus sign and wrap the value, turning "-1" into the largest number, so a leading one is
// refused before the call.
bool ToUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    out = v;
    return true;
}

// Unlike ToUnsigned this writes out even when it returns false, so the caller must not use the
// value then. errno catches what does not fit a double, such as "1e999".
bool ToDouble(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end != text.c_str() && *end == '\0';
}

// Both comparisons are false for NaN, so "nan" is refused along with 100.1.
bool ToPercent(const std::string& text, double& out) {
    return ToDouble(text, out) && out >= 0 && out <= 100;
}

} // namespace

// The defaults and ranges in this text are typed by hand; a change to Options or to a check in
// ParseOptions has to be repeated here.
std::string HelpText() {
    return R"(Usage: mirendo-wifi-camsim [options]

Plays the Wi-Fi microscope camera on a loopback address: waits for the
program's probes, then streams JPEG frames (numbered from 1, sent as
1024-byte fragments of scan data), resends what the acknowledgements report
missing and sends the camera's picture-button message.

Link:
  --address A         loopback address to listen on, 127.x.y.z (default 127.0.0.1)
  --port P            UDP port (default 8800)

Pictures:
  --image FILE        stream this picture, scaled to fill the frame; repeat the
                      option to cycle several pictures (default: a built-in,
                      moving picture of a magnified scalp)
  --size WxH          frame size in pixels, e.g. 1280x720 (default 640x360)
  --quality Q         JPEG quality: 5, 10, 25, 50, 75 or 100 (default 75)
  --fps N             frames per second (default 25)
  --link-mbps R       sending rate of the radio link in Mbit/s, 0 = no limit
                      (default 200)
  --dump-dir DIR      write each new frame's full JPEG as DIR/frame-NNNNNN.jpg
                      (NNNNNN = frame id)
  --frame-log FILE    one line per new frame: "<id> <scan bytes> <ns>", ns being
                      the monotonic clock when its last fragment left

Ending:
  --frames N          stop after N frames have been sent
  --duration S        stop after S seconds
  --linger MS         after the last frame keep answering for MS ms (default 500)
  SIGTERM, SIGINT or the key q end the simulator cleanly.

Picture button (control message 0xA1):
  --button-at N       press it after frame N (counted over all frames; repeatable)
  --button-every MS   press it every MS milliseconds
  SIGUSR1, or the key b or space on a terminal, press it too.

Faults on purpose:
  --loss P            drop P % of the fragments (0..100)
  --dup P             send P % of the fragments twice
  --reorder P         send P % of the fragments after the one that follows
  --silence N:MS      after frame N send nothing and ignore everything for MS ms
                      (the program then loses the link and probes again;
                      repeatable)
  --seed N            seed of the random faults (default 1)

Other:
  --verbose           report what happens on standard error
  --help              show this text

On start it prints "listening on A:P" on standard output. At the end it
prints a summary line on standard error. Exit code 0 after a clean end,
2 for a bad option, 1 when the address cannot be used.
)";
}

// Repeating an option replaces the earlier value, except for --image, --silence and --button-at,
// which collect. --help does not stop the loop, so "--help --port 0" still fails with the port
// error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference: for "--port 8800" it reads the second argument and leaves i
        // there, so the loop's own step lands on the next option. A branch that joins this call
        // with its range check replaces the message set here with its own.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        uint64_t n = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--address") {
            if (!value(v))
                return std::nullopt;
            if (!platform::IsLoopbackAddress(v)) {
                error = "--address must be a loopback address 127.x.y.z, not " + v;
                return std::nullopt;
            }
            o.address = v;
        } else if (arg == "--port") {
            // The order of the tests matters: n holds a parsed number only once ToUnsigned has
            // succeeded. After the check against 65535 the cast to uint16_t loses nothing.
            if (!value(v) || !ToUnsigned(v, n) || n == 0 || n > 65535) {
                error = "--port needs a port number 1..65535";
                return std::nullopt;
            }
            o.port = uint16_t(n);
        } else if (arg == "--image") {
            if (!value(v))
                return std::nullopt;
            o.images.push_back(v);
        } else if (arg == "--size") {
            if (!value(v))
                return std::nullopt;
            // Splits at the first x: "1280x720" gives 1280 and 720. In "640x480x2" the second part
            // is "480x2", which ToUnsigned refuses, as it does the empty part of "640x".
            const auto x = v.find('x');
            uint64_t w = 0, h = 0;
            if (x == std::string::npos || !ToUnsigned(v.substr(0, x), w) ||
                !ToUnsigned(v.substr(x + 1), h) || w < 16 || h < 16 || w > 4096 || h > 4096) {
                error = "--size needs WxH between 16x16 and 4096x4096";
                return std::nullopt;
            }
            o.width = int(w);
            o.height = int(h);
        } else if (arg == "--quality") {
            // streamkit decides which steps are accepted, so the list in the message has to match
            // IsTemplateQuality.
            if (!value(v) || !ToUnsigned(v, n) || !streamkit::IsTemplateQuality(int(n))) {
                error = "--quality must be 5, 10, 25, 50, 75 or 100";
                return std::nullopt;
            }
            o.quality = int(n);
        } else if (arg == "--fps") {
            if (!value(v) || !ToDouble(v, o.fps) || o.fps <= 0 || o.fps > 1000) {
                error = "--fps needs a number above 0 (at most 1000)";
                return std::nullopt;
            }
        } else if (arg == "--link-mbps") {
            if (!value(v) || !ToDouble(v, o.linkMbps) || o.linkMbps < 0 || o.linkMbps > 100000) {
                error = "--link-mbps needs a rate 0..100000";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            if (!value(v) || !ToUnsigned(v, n) || n == 0) {
                error = "--frames needs a count above 0";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--duration") {
            double d = 0;
            if (!value(v) || !ToDouble(v, d) || d <= 0) {
                error = "--duration needs seconds above 0";
                return std::nullopt;
            }
            o.durationSeconds = d;
        } else if (arg == "--linger") {
            if (!value(v) || !ToUnsigned(v, n) || n > 60000) {
                error = "--linger needs milliseconds 0..60000";
                return std::nullopt;
            }
            o.lingerMs = int(n);
        } else if (arg == "--loss" || arg == "--dup" || arg == "--reorder") {
            // The three options share one check. The conditional below yields the chosen field
            // itself, not a copy, so the assignment writes into o.injection: "--dup 5" sets
            // duplicatePercent to 5.
            double p = 0;
            if (!value(v) || !ToPercent(v, p)) {
                error = arg + " needs a percentage 0..100";
                return std::nullopt;
            }
            (arg == "--loss"  ? o.injection.lossPercent
             : arg == "--dup" ? o.injection.duplicatePercent
                              : o.injection.reorderPercent) = p;
        } else if (arg == "--silence") {
            if (!value(v))
                return std::nullopt;
            // "120:3000" becomes frame 120 and 3000 ms. The limit of 600000 keeps the length
            // within an int, and entries stay in command-line order, not sorted by frame.
            const auto colon = v.find(':');
            uint64_t at = 0, ms = 0;
            if (colon == std::string::npos || !ToUnsigned(v.substr(0, colon), at) ||
                !ToUnsigned(v.substr(colon + 1), ms) || ms == 0 || ms > 600000) {
                error = "--silence needs N:MS (after frame N, MS milliseconds)";
                return std::nullopt;
            }
            o.silences.push_back({at, int(ms)});
        } else if (arg == "--seed") {
            // The seed is stored in 32 bits; a larger number is refused rather than cut down to a
            // different seed.
            if (!value(v) || !ToUnsigned(v, n) || n > 0xFFFFFFFFull) {
                error = "--seed needs a number";
                return std::nullopt;
            }
            o.injection.seed = uint32_t(n);
        } else if (arg == "--button-at") {
            if (!value(v) || !ToUnsigned(v, n)) {
                error = "--button-at needs a frame number";
                return std::nullopt;
            }
            o.buttonAtFrames.push_back(n);
        } else if (arg == "--button-every") {
            // buttonEveryMs starts at 0, so refusing 0 here leaves that value to mean that the
            // option was not given.
            if (!value(v) || !ToUnsigned(v, n) || n == 0 || n > 3600000) {
                error = "--button-every needs milliseconds above 0";
                return std::nullopt;
            }
            o.buttonEveryMs = int(n);
        } else if (arg == "--dump-dir") {
            if (!value(v))
                return std::nullopt;
            o.dumpDir = v;
        } else if (arg == "--frame-log") {
            if (!value(v))
                return std::nullopt;
            o.frameLog = v;
        } else {
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    // Done once after the loop, so that the default is converted too: 200 Mbit/s becomes 200000000
    // bits per second.
    o.injection.linkBitsPerSecond = o.linkMbps * 1e6;
    return o;
}

} // namespace camsim
