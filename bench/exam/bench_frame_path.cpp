// The frame path side by side, in one run: the whole program (Wi-Fi camera
// simulator to the painted live area, offscreen and on a real X server),
// the program's decoding and frame sink alone, bare TurboJPEG, OpenCV's
// decoder, GStreamer (an RTP link over loopback into a decoding pipeline
// that ends in fakesink, or paints to the same X server with and without
// its scaling), GStreamer's JPEG decoder and ffmpeg, all on the camera's
// own frames at 1280 x 720 and 1920 x 1080; and which DCT scale fits which
// frame and live area. Prints the tables and the goals met or not.
// scripts/bench-frame-path installs the peers and runs it.
//
// Usage: bench_frame_path [seconds per run] [runs]   (defaults 10, 1)
// With several runs every figure is the median of the runs' (frames shown
// and sent are summed). MIRENDO_BENCH_DISPLAY=N starts Xvfb on display :N
// for the rows painted to an X server; without it they are left out.
//
// The whole program runs in a process of its own for each row (this
// program again, with --exam-child), so each gets the platform it paints
// to and a fresh start, as GStreamer's pipelines do.

#include "BenchSupport.h"
#include "DecodeRuns.h"
#include "ExamRun.h"
#include "PeerRuns.h"
#include "ScaleModes.h"
#include "XServer.h"

#include "capture/CameraSettings.h"
#include "platform/IniProfile.h"
#include "relaykit/RelayKit.h"
#include "shell/Fonts.h"
#include "shell/VelarixApp.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

using bench::Pace;

constexpr int kAreaWidth = 924, kAreaHeight = 694; // the live area of a 1920 x 1040 work area

// One row: its figures at each size.
struct Cell {
    bool ran = false;
    std::string problem;
    double cpuMs = 0;
    double xServerMs = -1;
    double sentPerSecond = -1;
    long sent = 0, shown = 0; // shown -1: not known
    long delivered = -1;      // of `sent`, those the frame sink got; -1: not known
    double latencyMedian = -1, latencyP95 = -1;
    double threads[3] = {-1, -1, -1}; // the whole program: delivery, user interface, others
};

struct Row {
    Row(const char* rowName) : name(rowName) {}
    std::string name;
    Cell at[2]; // 1280 x 720, 1920 x 1080
};

Cell FromDecode(double ms) {
    Cell c;
    c.ran = ms > 0;
    c.cpuMs = ms;
    return c;
}

Cell FromPeer(const bench::PeerResult& r) {
    Cell c;
    c.ran = r.ran;
    c.problem = r.problem;
    c.cpuMs = r.cpuMsPerFrame;
    c.xServerMs = r.xServerMsPerFrame;
    c.sent = r.sent;
    c.shown = r.shown;
    c.latencyMedian = r.latencyMedian;
    c.latencyP95 = r.latencyP95;
    return c;
}

double MedianOf(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The runs of one figure: the median of each value; frames summed.
Cell Median(const std::vector<Cell>& cells) {
    Cell m;
    std::vector<double> cpu, xServer, rate, median, p95, threads[3];
    for (const Cell& c : cells) {
        if (!c.ran) {
            if (m.problem.empty())
                m.problem = c.problem;
            continue;
        }
        m.ran = true;
        cpu.push_back(c.cpuMs);
        if (c.xServerMs >= 0)
            xServer.push_back(c.xServerMs);
        if (c.sentPerSecond >= 0)
            rate.push_back(c.sentPerSecond);
        m.sent += c.sent;
        m.shown = c.shown < 0 || m.shown < 0 ? -1 : m.shown + c.shown;
        if (c.delivered >= 0)
            m.delivered = std::max(m.delivered, 0L) + c.delivered;
        if (c.latencyMedian >= 0) {
            median.push_back(c.latencyMedian);
            p95.push_back(c.latencyP95);
        }
        for (int t = 0; t < 3; ++t)
            if (c.threads[t] >= 0)
                threads[t].push_back(c.threads[t]);
    }
    if (m.ran) {
        m.problem.clear();
        m.cpuMs = MedianOf(cpu);
        m.xServerMs = MedianOf(xServer);
        m.sentPerSecond = MedianOf(rate);
        m.latencyMedian = MedianOf(median);
        m.latencyP95 = MedianOf(p95);
        for (int t = 0; t < 3; ++t)
            m.threads[t] = MedianOf(threads[t]);
    }
    return m;
}

std::string Ms(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string Ratio(long shown, long sent) {
    if (sent <= 0 || shown < 0)
        return "—";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f (%ld/%ld)", double(shown) / sent, shown, sent);
    return text;
}

std::string Latency(const Cell& c) {
    if (c.latencyMedian < 0)
        return "—";
    return Ms(c.latencyMedian) + " / " + Ms(c.latencyP95);
}

void PrintTable(const std::vector<Row>& rows, int s, double reference) {
    std::printf("| What | CPU ms/frame | × TurboJPEG at camera pace | X server ms/frame | Sent/s | "
                "Shown/sent | Latency median / p95 ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& row : rows) {
        const Cell& c = row.at[s];
        if (!c.ran) {
            if (!c.problem.empty())
                std::printf("| %s | %s | — | — | — | — | — |\n", row.name.c_str(),
                            c.problem.c_str());
            continue;
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.name.c_str(), Ms(c.cpuMs).c_str(),
                    reference > 0 ? Ms(c.cpuMs / reference).c_str() : "—",
                    c.xServerMs >= 0 ? Ms(c.xServerMs).c_str() : "—",
                    c.sentPerSecond >= 0 ? (Ms(c.sentPerSecond).c_str()) : "—",
                    Ratio(c.shown, c.sent).c_str(), Latency(c).c_str());
    }
}

void Verdict(const std::string& what, bool met, const std::string& figures) {
    std::printf("- %s: %s (%s)\n", met ? "met" : "NOT met", what.c_str(), figures.c_str());
}

// ---- the whole program in a process of its own ---------------------------

// The child's side: one examination window run, its figures on one line.
int RunExamChild(int argc, char** argv) {
    // --exam-child SIZE ADDRESS LOSS SECONDS SCALE XPID
    if (argc < 8)
        return 2;
    QApplication app(argc, argv);
    QTemporaryDir folder;
    theApp.PrepareProgramFolder(folder.path().toStdString());
    theApp.LanguageIndex = 2;
    MakeFonts(2);
    if (!platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kHttpAddressKey,
                                  "127.0.9.9")) {
        std::fprintf(stderr, "cannot write %s\n", theApp.SetupIniPath().c_str());
        return 1;
    }
    CRelayKit bridge;
    bench::ExamRunOptions run{argv[2], argv[3]};
    run.lossPercent = std::atoi(argv[4]);
    run.seconds = std::atoi(argv[5]);
    run.scaleOn = std::atoi(argv[6]) != 0;
    run.xServerPid = std::atoi(argv[7]);
    const bench::ExamRunResult r = bench::RunExamWindow(bridge, folder.path(), run);
    std::printf("exam-run %d %ld %ld %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %ld\n", r.ok ? 1 : 0,
                r.sent, r.shown, r.sentPerSecond, r.cpuMsPerFrame, r.xServerMsPerFrame,
                r.latencyMedian, r.latencyP95, r.deliveryMsPerFrame, r.uiMsPerFrame,
                r.otherMsPerFrame, r.delivered);
    return 0;
}

struct ExamRow {
    const char* size;
    std::string address;
    int loss = 0;
    bool scaleOn = false;
    const bench::XServer* x = nullptr; // paints to it; none: offscreen
};

Cell RunExamInChild(const ExamRow& row, int seconds) {
    Cell c;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kLoopbackOnlyVariable, "1");
    if (row.x) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(row.x->Display()));
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--exam-child", row.size, QString::fromStdString(row.address),
                 QString::number(row.loss), QString::number(seconds),
                 QString::number(row.scaleOn ? 1 : 0), QString::number(row.x ? row.x->Pid() : 0)});
    if (!child.waitForFinished((seconds + 60) * 1000)) {
        child.kill();
        child.waitForFinished(5000);
        c.problem = "the program did not end";
        return c;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("exam-run "))
            continue;
        std::istringstream in(line.mid(9).toStdString());
        int ok = 0;
        in >> ok >> c.sent >> c.shown >> c.sentPerSecond >> c.cpuMs >> c.xServerMs >>
            c.latencyMedian >> c.latencyP95 >> c.threads[0] >> c.threads[1] >> c.threads[2] >>
            c.delivered;
        c.ran = ok == 1 && bool(in);
        if (!c.ran)
            c.problem = "no picture painted";
        return c;
    }
    c.problem = "the program gave no figures";
    return c;
}

void PrintScaleModes(const bench::Frames& frames, const char* size, int count) {
    for (const cv::Size area : {cv::Size(kAreaWidth, kAreaHeight), cv::Size(1920, 1000)}) {
        double reference = 0;
        const std::vector<bench::ScaleModeRow> rows =
            bench::MeasureScaleModes(frames, area, count, reference);
        std::printf("\n#### %s onto %d x %d\n\n", size, area.width, area.height);
        std::printf("| Decode | Decoded size | CPU ms/frame at camera pace | × full decode + "
                    "ScaleForLiveArea | PSNR against it | Chosen |\n");
        std::printf("|---|---:|---:|---:|---:|:---:|\n");
        std::printf("| full decode (BGR) + ScaleForLiveArea (before) | %s | %.2f | 1.00 | — | |\n",
                    size, reference);
        for (const bench::ScaleModeRow& r : rows)
            std::printf(
                "| %d/%d, then one linear scaling | %d x %d | %.2f | %.2f | %.1f dB | %s |\n",
                r.scale.num, r.scale.denom, r.decoded.width, r.decoded.height, r.cpuMs,
                reference > 0 ? r.cpuMs / reference : 0.0, r.psnrDb, r.chosen ? "yes" : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--exam-child")
        return RunExamChild(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv(kLoopbackOnlyVariable, "1");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int runs = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 9) : 1;
    const int count = seconds * 25;

    QTemporaryDir folder;
    theApp.PrepareProgramFolder(folder.path().toStdString());
    theApp.LanguageIndex = 2;
    MakeFonts(2);
    CRelayKit bridge;

    std::unique_ptr<bench::XServer> x;
    if (const int display = qEnvironmentVariableIntValue("MIRENDO_BENCH_DISPLAY"); display > 0) {
        x = std::make_unique<bench::XServer>(display);
        if (!x->Running()) {
            std::fprintf(stderr, "bench_frame_path: no X server on :%d; its rows are left out\n",
                         display);
            x.reset();
        } else {
            // The GStreamer pipelines paint there too.
            qputenv("DISPLAY", QByteArray::fromStdString(x->Display()));
        }
    }

    struct Size {
        const char* size;
        const char* address; // the program's runs and the recording: 127.0.5x.<run, row>
        const char* rtpAddress;
    } sizes[2] = {{"1280x720", "127.0.51", "127.0.6.111"},
                  {"1920x1080", "127.0.52", "127.0.6.112"}};

    std::vector<Row> rows = {
        {"Mirendo whole program, on the X server, 0 % loss"},
        {"Mirendo whole program, on the X server, 5 % fragment loss"},
        {"Mirendo whole program, on the X server, the scale on"},
        {"Mirendo whole program, offscreen, 0 % loss"},
        {"Mirendo whole program, offscreen, 5 % fragment loss"},
        {"Mirendo decode only (capture::JpegDecoder, full size), camera pace"},
        {"Mirendo frame sink (FrameStore::SinkJpeg, live copy for 924 x 694), camera pace"},
        {"Mirendo frame sink, the scale on, camera pace"},
        {"Full decode + FrameStore::Adopt (the frame sink before), camera pace"},
        {"TurboJPEG bare (tjDecompress2 to BGR), back to back"},
        {"TurboJPEG bare (tjDecompress2 to BGR), camera pace"},
        {"TurboJPEG fast DCT, camera pace"},
        {"cv::imdecode, camera pace"},
        {"GStreamer RTP → jpegdec ! videoconvert → BGR → fakesink, camera pace"},
        {"GStreamer RTP → jpegdec ! videoconvert ! ximagesink, on the X server"},
        {"GStreamer RTP → jpegdec ! videoscale (924 x 694) ! videoconvert ! ximagesink, on the X "
         "server"},
        {"GStreamer jpegdec ! videoconvert → BGR, back to back"},
        {"ffmpeg -threads 1 → BGR24, back to back"},
    };
    constexpr int kReference = 10; // bare TurboJPEG at camera pace
    std::string subsampling[2];
    long frameBytes[2] = {0, 0};
    std::vector<std::vector<Row>> measured;
    bench::Frames kept[2];

    for (int r = 0; r < runs; ++r) {
        std::vector<Row> rowsOfRun = rows;
        for (int s = 0; s < 2; ++s) {
            std::vector<Row>& row = rowsOfRun;
            std::fprintf(stderr, "bench_frame_path: run %d, %s\n", r + 1, sizes[s].size);
            // Each run of the program on an address of its own: a simulator
            // still lingering on one never meets the next.
            auto address = [&](int n) {
                return std::string(sizes[s].address) + "." + std::to_string(10 + 10 * r + n);
            };
            const ExamRow exams[] = {
                {sizes[s].size, address(1), 0, false, x.get()},
                {sizes[s].size, address(2), 5, false, x.get()},
                {sizes[s].size, address(3), 0, true, x.get()},
                {sizes[s].size, address(4), 0, false, nullptr},
                {sizes[s].size, address(5), 5, false, nullptr},
            };
            for (int e = 0; e < 5; ++e) {
                if (exams[e].x == nullptr && e < 3)
                    continue;
                row[e].at[s] = RunExamInChild(exams[e], seconds);
            }

            bench::ExamRunOptions recording{sizes[s].size, address(9)};
            const bench::Frames frames = bench::RecordCameraFrames(bridge, recording, count);
            if (frames.empty()) {
                std::fprintf(stderr, "bench_frame_path: no camera frames recorded\n");
                continue;
            }
            kept[s] = frames;
            subsampling[s] = bench::SubsamplingOf(frames[0]);
            frameBytes[s] = 0;
            for (const auto& f : frames)
                frameBytes[s] += static_cast<long>(f.size());
            frameBytes[s] /= static_cast<long>(frames.size());
            using bench::Decoder;
            auto decode = [&](Decoder d, Pace pace, int n) {
                return FromDecode(bench::DecodeCpuMs(frames, d, pace, n));
            };
            row[5].at[s] = decode(Decoder::Program, Pace::Camera, count);
            row[6].at[s] = decode(Decoder::ProgramWithSink, Pace::Camera, count);
            row[7].at[s] = decode(Decoder::ProgramWithScale, Pace::Camera, count);
            row[8].at[s] = decode(Decoder::FullDecodeAdopt, Pace::Camera, count);
            row[9].at[s] = decode(Decoder::TurboJpeg, Pace::BackToBack, count * 2);
            row[10].at[s] = decode(Decoder::TurboJpeg, Pace::Camera, count);
            row[11].at[s] = decode(Decoder::TurboJpegFastDct, Pace::Camera, count);
            row[12].at[s] = decode(Decoder::OpenCv, Pace::Camera, count);

            const QString files = folder.path() + "/frames-" + sizes[s].size;
            QDir().mkpath(files);
            if (!bench::WriteFrameFiles(files.toStdString(), frames)) {
                std::fprintf(stderr, "bench_frame_path: cannot write the frame files\n");
                continue;
            }
            const int n = static_cast<int>(frames.size());
            const std::string folderName = files.toStdString();
            row[13].at[s] = FromPeer(bench::GstRtpPipeline(folderName, n, sizes[s].rtpAddress));
            if (x) {
                row[14].at[s] = FromPeer(bench::GstRtpPipeline(
                    folderName, n, sizes[s].rtpAddress, bench::GstEnd::XImage, 0, 0, x->Pid()));
                row[15].at[s] = FromPeer(bench::GstRtpPipeline(folderName, n, sizes[s].rtpAddress,
                                                               bench::GstEnd::XImageScaled,
                                                               kAreaWidth, kAreaHeight, x->Pid()));
            }
            row[16].at[s] = FromPeer(bench::GstJpegdec(folderName, n, true));
            row[17].at[s] = FromPeer(bench::Ffmpeg(folderName, n, true));
            QDir(files).removeRecursively();
        }
        measured.push_back(rowsOfRun);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        for (int s = 0; s < 2; ++s) {
            std::vector<Cell> cells;
            for (const auto& run : measured)
                cells.push_back(run[i].at[s]);
            rows[i].at[s] = Median(cells);
        }

    std::printf("## Frame path side by side\n\n");
    std::printf(
        "The Wi-Fi camera simulator at 25 frames/s, JPEG quality 75 (the camera's own frames: %s "
        "at 1280x720, %s at 1920x1080; %ld and %ld bytes on average), %d s per run, %d run%s%s. "
        "The whole program: an examination window (work area 1920 x 1040, live area 924 x 694) "
        "on its own event loop, in a process of its own, painting offscreen or to the X server "
        "(%s); CPU of that whole process per frame painted, latency from the simulator sending "
        "a frame's last fragment to the live area having painted it. Every other row decodes "
        "the frames recorded from that stream through StreamKit; decoders in this process count "
        "the process's CPU, the peers their own processes' (without starting and ending them). "
        "Camera pace: one frame every 40 ms. The GStreamer link: the frames as rtpgstpay "
        "carries them (unchanged JPEG bytes), sent over loopback at 25 frames/s into "
        "gst-launch-1.0; fakesink prints one line per picture (counted, and its latency taken "
        "from a frame's last packet leaving); ximagesink says nothing per picture, so its CPU "
        "is per frame sent. The X server's CPU is its own process's, apart. Ratios: CPU per "
        "frame over bare TurboJPEG at camera pace of the same size.\n",
        subsampling[0].c_str(), subsampling[1].c_str(), frameBytes[0], frameBytes[1], seconds, runs,
        runs == 1 ? "" : "s",
        runs == 1 ? "" : " (each figure the median of the runs; frames summed)",
        x ? ("Xvfb " + x->Display() + ", 1920 x 1080, 24 bits").c_str()
          : "none in this run: no MIRENDO_BENCH_DISPLAY");
    const char* names[2] = {"1280x720", "1920x1080"};
    for (int s = 0; s < 2; ++s) {
        std::printf("\n### %s\n\n", names[s]);
        PrintTable(rows, s, rows[kReference].at[s].cpuMs);
    }

    std::printf("\n### Where the whole program's CPU goes\n\n");
    std::printf("By thread, per frame painted (ms): the camera's delivery thread (the frame "
                "sink: decoding and the live copy), the user-interface thread (painting), and all "
                "others (StreamKit's receive and timer threads, Qt's X event thread).\n\n");
    std::printf("| Row | Size | Delivery thread | User interface | Others | Whole process |\n");
    std::printf("|---|---|---:|---:|---:|---:|\n");
    for (int e = 0; e < 5; ++e)
        for (int s = 0; s < 2; ++s) {
            const Cell& c = rows[e].at[s];
            if (!c.ran || c.threads[0] < 0)
                continue;
            std::printf("| %s | %s | %.2f | %.2f | %.2f | %.2f |\n",
                        rows[e].name.substr(std::string("Mirendo whole program, ").size()).c_str(),
                        names[s], c.threads[0], c.threads[1], c.threads[2], c.cpuMs);
        }

    std::printf("\n### Which DCT scale fits which frame and area\n\n");
    std::printf("Each of TurboJPEG's decoding scales up to 1/1 (to 32-bit BGRX with the fast "
                "integer DCT and fast upsampling, as the live copy is made), then one linear "
                "scaling onto the area, against what the live area showed before (the full "
                "decode scaled by ScaleForLiveArea): CPU per frame at camera pace, and the "
                "mean PSNR of the picture on the area against that one. The program picks "
                "the smallest of 1/8, 1/4 and 1/2 whose picture is at least half the area "
                "each way (capture::LiveDecodeScale).\n");
    for (int s = 0; s < 2; ++s)
        if (!kept[s].empty())
            PrintScaleModes(kept[s], names[s], 100);

    std::printf("\n### Goals\n\n");
    for (int s = 0; s < 2; ++s) {
        const std::string at = std::string(", ") + names[s];
        const double reference = rows[kReference].at[s].cpuMs;
        // The CPU goals on the X server when there is one.
        const Cell& whole = x ? rows[0].at[s] : rows[3].at[s];
        const std::string where = x ? " (on the X server)" : " (offscreen: no X server)";
        Verdict("CPU per shown frame ≤ 1 × bare TurboJPEG at camera pace" + where + at,
                whole.ran && reference > 0 && whole.cpuMs <= reference,
                Ms(whole.cpuMs) + " ms against " + Ms(reference) + " ms");
        for (int peer : {14, 15}) {
            const Cell& g = rows[peer].at[s];
            Verdict(std::string("CPU per shown frame below GStreamer ") +
                        (peer == 14 ? "ximagesink" : "videoscale ! ximagesink") + at,
                    whole.ran && g.ran && whole.cpuMs < g.cpuMs,
                    g.ran ? Ms(whole.cpuMs) + " ms against " + Ms(g.cpuMs) + " ms"
                          : (g.problem.empty() ? "not run: no X server" : g.problem));
        }
        for (int e : {0, 1, 3, 4}) {
            const Cell& c = rows[e].at[s];
            if (!c.ran && c.problem.empty())
                continue;
            const bool lossy = e == 1 || e == 4;
            const double limit = lossy ? 0.99 : 0.999;
            const double ratio = c.sent ? double(c.shown) / c.sent : 0;
            Verdict("shown/sent ≥ " + std::string(lossy ? "0.99" : "0.999") + ", " +
                        rows[e].name.substr(std::string("Mirendo whole program, ").size()) + at,
                    c.ran && ratio >= limit,
                    Ratio(c.shown, c.sent) + ", " + Ms(c.sentPerSecond) + " sent/s" +
                        (c.delivered >= 0 ? ", reached the frame sink " + Ratio(c.delivered, c.sent)
                                          : std::string()));
        }
        const double medianLimit = s == 0 ? 5 : 8;
        for (int e : {0, 3}) {
            const Cell& c = rows[e].at[s];
            if (!c.ran && c.problem.empty())
                continue;
            const std::string which = e == 0 ? " (on the X server)" : " (offscreen)";
            Verdict("latency median ≤ " + Ms(medianLimit) + " ms" + which + at,
                    c.ran && c.latencyMedian <= medianLimit, Ms(c.latencyMedian) + " ms");
            Verdict("latency p95 ≤ 10 ms" + which + at, c.ran && c.latencyP95 <= 10,
                    Ms(c.latencyP95) + " ms");
        }
    }
    return 0;
}
