#include "sim/http/SimOptions.h"

#include "capture/HttpCameraProtocol.h"
#include "platform/Loopback.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A raw string, so the backslashes in the escapes print as typed. The defaults in brackets are
// plain text: changing one in SimOptions, or the 8000 at the end of ParseSimOptions, means
// changing it here too.
const char* const kUsage = R"(Usage: mirendo-http-camsim [options]
Plays an HTTP microscope camera on one loopback address:
greeting on TCP 15006, button presses on TCP 15002, MJPEG on TCP 8196 "/?.mjpg".
Pictures are sent upside down, as the real camera sends them.

  --address A          loopback address to listen on (127.x.y.z)      [127.0.0.2]
  --greeting XYZ       letters sent on every probe connection      [factory word]
  --probe MODE         greet | silent | wrong | close | off                [greet]
  --greet-after-ms N   wait N ms before greeting                               [0]
  --press-every-ms N   press the picture button every N ms (sends "0")
  --send-text T        send text T on the control port (repeatable, in order;
                       escapes \n \r \t \\ \0), one every --text-gap-ms
  --text-gap-ms N      gap before each text, from the control connection  [300]
  --image FILE         stream this picture (scaled to --size)   [synthetic scalp]
  --fps F              frames per second                                      [15]
  --size WxH           picture size                                      [640x480]
  --quality Q          JPEG quality 1..100                                    [80]
  --no-stream          do not serve the stream port (connections are refused)
  --stop-after-frames N  close the stream after N frames and refuse new streams
  --vanish-after-ms N  after N ms close every port (the camera disappears)
  --stall-after-frames N  after N frames send nothing for --stall-ms, keeping
                       every connection and port open (a stalled stream)
  --stall-ms N         length of the stall                                  [8000]
  --duration S         exit after S seconds                                  [600]
  --help

Also: SIGUSR1 or a line on standard input presses the button; the line
"say TEXT" sends TEXT instead. SIGTERM and SIGINT end it (exit code 0).
Prints "ready ..." when every port is bound.
)";

// Leaves out alone unless the whole text is a number in lo..hi. The end pointer must have moved
// and must stand on the final NUL: "12" passes, while "12ms" stops at the m and is refused.
bool ToInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise refuse
    // a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// An overflow such as "1e999" comes back as infinity and fails the range test, so errno is not
// needed. The test is written as a negation so that NaN, which fails both comparisons, is refused.
bool ToDouble(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

} // namespace

// A backslash before an unlisted character is dropped, which also turns a doubled backslash into
// one. The escape for NUL adds a real zero byte, so the result has to be used with its size, not
// as a C string.
std::string UnescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash in last place has nothing to escape and is kept; this test also keeps the
        // ++i below inside the text.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        default:
            out += text[i];
            break;
        }
    }
    return out;
}

std::optional<SimOptions> ParseSimOptions(int argc, char** argv, int& exitCode) {
    SimOptions o;
    o.greeting = httpcam::kFactoryGreeting;
    // Set first so that each error return carries 2; the help branch and the end of the function
    // replace it with 0.
    exitCode = 2;
    auto fail = [&](const std::string& why) -> std::optional<SimOptions> {
        std::fprintf(stderr, "mirendo-http-camsim: %s (see --help)\n", why.c_str());
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return std::nullopt;
        }
        if (opt == "--no-stream") {
            o.stream = false;
            continue;
        }
        // From here on the next argument is taken as the value whatever it looks like, so "--image
        // --fps" names a file called --fps.
        if (i + 1 >= argc)
            return fail("missing value for " + opt);
        const char* value = argv[++i];
        long n = 0;
        if (opt == "--address") {
            o.address = value;
            if (!platform::IsLoopbackAddress(o.address))
                return fail("only loopback addresses (127.x.y.z) are allowed: " + o.address);
        } else if (opt == "--greeting") {
            o.greeting = value;
            if (o.greeting.empty())
                return fail("empty greeting");
        } else if (opt == "--probe") {
            const std::string m = value;
            if (m == "greet")
                o.probe = ProbeMode::Greet;
            else if (m == "silent")
                o.probe = ProbeMode::Silent;
            else if (m == "wrong")
                o.probe = ProbeMode::Wrong;
            else if (m == "close")
                o.probe = ProbeMode::Close;
            else if (m == "off")
                o.probe = ProbeMode::Off;
            else
                return fail("unknown probe mode " + m);
        } else if (opt == "--greet-after-ms") {
            // The upper bounds in these branches keep n within an int, so the casts to int lose
            // nothing.
            if (!ToInt(value, 0, 3600000, n))
                return fail("bad --greet-after-ms");
            o.greetAfterMs = static_cast<int>(n);
        } else if (opt == "--press-every-ms") {
            if (!ToInt(value, 10, 3600000, n))
                return fail("bad --press-every-ms (10 or more)");
            o.pressEveryMs = static_cast<int>(n);
        } else if (opt == "--send-text") {
            // Appended, so repeats add up, whereas repeating an option such as --fps replaces the
            // earlier value.
            o.texts.push_back(UnescapeText(value));
        } else if (opt == "--text-gap-ms") {
            if (!ToInt(value, 0, 3600000, n))
                return fail("bad --text-gap-ms");
            o.textGapMs = static_cast<int>(n);
        } else if (opt == "--image") {
            o.image = value;
        } else if (opt == "--fps") {
            if (!ToDouble(value, 0.1, 120.0, o.fps))
                return fail("bad --fps (0.1 to 120)");
        } else if (opt == "--size") {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "640x480" converts two items, while "640x480p"
            // converts three and is refused.
            if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 4096 ||
                h > 4096)
                return fail("bad --size (WxH, 16 to 4096)");
            o.width = w;
            o.height = h;
        } else if (opt == "--quality") {
            if (!ToInt(value, 1, 100, n))
                return fail("bad --quality (1 to 100)");
            o.quality = static_cast<int>(n);
        } else if (opt == "--stop-after-frames") {
            if (!ToInt(value, 1, 1000000000, n))
                return fail("bad --stop-after-frames");
            o.stopAfterFrames = n;
        } else if (opt == "--vanish-after-ms") {
            if (!ToInt(value, 1, 3600000, n))
                return fail("bad --vanish-after-ms");
            o.vanishAfterMs = static_cast<int>(n);
        } else if (opt == "--stall-after-frames") {
            if (!ToInt(value, 1, 1000000000, n))
                return fail("bad --stall-after-frames");
            o.stallAfterFrames = n;
        } else if (opt == "--stall-ms") {
            if (!ToInt(value, 1, 3600000, n))
                return fail("bad --stall-ms");
            o.stallMs = static_cast<int>(n);
        } else if (opt == "--duration") {
            if (!ToDouble(value, 0.1, 86400.0, o.durationSeconds))
                return fail("bad --duration (0.1 to 86400 seconds)");
        } else {
            return fail("unknown option " + opt);
        }
    }
    // Runs after the loop because the options come in any order. --stall-ms refuses 0, so 0 here
    // means it was not given, and "--stall-after-frames 50" alone stalls for 8000 ms.
    if (o.stallAfterFrames > 0 && o.stallMs == 0)
        o.stallMs = 8000;
    exitCode = 0;
    return o;
}
