// Benchmark of the USB camera path: the emulated camera streams at 30
// frames per second; the capture's own code dequeues, decodes (MJPEG) or
// converts (YUYV) and hands each picture to a receiver. Reports the capture
// thread's processor time per frame, as far as the frame sink (the way
// before, a full decode handed over, and the program's: the live copy
// decoded for the area), the whole program with the examination window
// (painting to an X server when MIRENDO_BENCH_DISPLAY=N names a display
// for the Xvfb it starts), and the YUYV conversion against OpenCV's
// cvtColor on the same frames; with the goals met or not.
//
// Usage: bench_usb [seconds per stream]   (default 5)
// Runs itself again with the emulation preloaded when started without it.

#include "../exam/BenchSupport.h"
#include "../exam/XServer.h"

#include "capture/CameraFlags.h"
#include "capture/JpegDecoder.h"
#include "capture/usb/UsbCapture.h"
#include "capture/usb/UsbEnumerator.h"
#include "capture/usb/YuyvToBgr.h"
#include "exam/FrameStore.h"
#include "exam/LivePaintObserver.h"
#include "exam/LiveView.h"
#include "exam/VelarixDlg.h"
#include "shell/Fonts.h"
#include "shell/VelarixApp.h"
#include "tests/fakeusb/FakeUsbApi.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <turbojpeg.h>

#include <linux/videodev2.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

std::string CpuModel() {
    std::FILE* info = std::fopen("/proc/cpuinfo", "r");
    if (!info)
        return "processor unknown";
    char line[512];
    std::string model = "processor unknown";
    while (std::fgets(line, sizeof line, info)) {
        if (std::strncmp(line, "model name", 10) == 0) {
            const char* colon = std::strchr(line, ':');
            if (colon) {
                model = colon + 2;
                model.erase(model.find_last_not_of("\n") + 1);
            }
            break;
        }
    }
    std::fclose(info);
    return model;
}

// Starts this program again with the emulation loaded.
[[noreturn]] void RunWithEmulation(char** argv) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "bench_usb: cannot find itself\n");
        std::exit(1);
    }
    self[length] = '\0';
    std::string folder(self);
    folder.erase(folder.rfind('/'));
    const std::string library = folder + "/libmirendo_fakeusb.so";
    if (access(library.c_str(), R_OK) != 0 || std::getenv("MIRENDO_FAKEUSB")) {
        std::fprintf(stderr, "bench_usb: %s cannot be loaded\n", library.c_str());
        std::exit(1);
    }
    setenv("LD_PRELOAD", library.c_str(), 1);
    setenv("MIRENDO_FAKEUSB", "empty", 1);
    execv(self, argv);
    std::perror("bench_usb: exec");
    std::exit(1);
}

// Records the capture thread's time at every picture; with a frame store,
// hands every picture to it as the examination window does (FrameBuffer and
// the copy scaled to the live area).
class TimingReceiver : public UsbFrameReceiver {
public:
    // `asSent`: the camera's frame goes to the store as sent (the program's
    // way); otherwise decoded or converted at full size and handed over.
    explicit TimingReceiver(exam::FrameStore* store = nullptr, bool asSent = false)
        : store_(store), asSent_(asSent) {}
    capture::JpegDecodeResult UsbJpegFrame(const uint8_t* data, std::size_t length,
                                           capture::JpegDecoder& decoder,
                                           cv::Mat& picture) override {
        if (!store_ || !asSent_)
            return UsbFrameReceiver::UsbJpegFrame(data, length, decoder, picture);
        const capture::JpegDecodeResult result = store_->SinkJpeg(data, length);
        cv::Size size;
        decoder.ReadSize(data, length, size);
        Record(size);
        return result;
    }
    bool UsbYuyvFrame(const uint8_t* yuyv, std::size_t stride, int width, int height,
                      cv::Mat& picture) override {
        if (!store_ || !asSent_)
            return UsbFrameReceiver::UsbYuyvFrame(yuyv, stride, width, height, picture);
        const bool converted = store_->SinkYuyv(yuyv, stride, width, height);
        Record(cv::Size(width, height));
        return converted;
    }
    void UsbFrameHandOver(cv::Mat& picture) override {
        if (store_) {
            const cv::Size size = picture.size();
            store_->Adopt(picture);
            Record(size);
        } else {
            Record(picture.size());
        }
    }
    void UsbFrameArrived(const cv::Mat& picture) override { Record(picture.size()); }
    void Record(cv::Size size) {
        std::lock_guard<std::mutex> guard(lock_);
        samples_.push_back({Clock::now(), ThreadCpuSeconds(), ProcessCpuSeconds()});
        size_ = size;
        changed_.notify_all();
    }
    void UsbCaptureEnded(UsbCaptureEnd) override {}

    struct Sample {
        Clock::time_point when;
        double threadCpu;
        double processCpu;
    };

    bool WaitFor(std::size_t count, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return samples_.size() >= count; });
    }
    std::vector<Sample> Samples() {
        std::lock_guard<std::mutex> guard(lock_);
        return samples_;
    }
    cv::Size Size() {
        std::lock_guard<std::mutex> guard(lock_);
        return size_;
    }

private:
    exam::FrameStore* store_;
    bool asSent_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Sample> samples_;
    cv::Size size_;
};

struct StreamResult {
    std::string name;
    cv::Size size;
    double framesPerSecond = 0;
    double threadMsPerFrame = 0;
    double processMsPerFrame = 0;
    double workMsPerFrame = 0; // the decode or conversion alone
    double frameKilobytes = 0; // what the camera sends a frame
};

std::vector<std::vector<uint8_t>> CameraFrames(const FakeUsbApi& fake, uint32_t fourcc, int width,
                                               int height, int count) {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> buffer(std::size_t(width) * height * 3);
    for (int i = 0; i < count; ++i) {
        const long length =
            fake.fakeusb_render_frame(fourcc, width, height, i, buffer.data(), buffer.size());
        if (length > 0)
            frames.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    return frames;
}

double MeanMs(const std::function<void(int)>& work, int repeats) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        work(i);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

// The live areas of a 1920 x 1040 work area: the window's and full screen's.
const cv::Size kWindowArea(924, 694), kFullScreenArea(1300, 1000);

enum class Sink { None, Before, AsSent };

StreamResult MeasureStream(const FakeUsbApi& fake, const char* name, uint32_t fourcc, int width,
                           int height, int seconds, Sink sink, cv::Size area) {
    StreamResult result;
    result.name = name;
    fake.fakeusb_reset();
    // The camera's pictures made beforehand, as a real camera's cost the
    // program nothing.
    const std::vector<std::vector<uint8_t>> frames = CameraFrames(fake, fourcc, width, height, 24);
    const int camera = fake.fakeusb_add_camera(0x058f, 0x0362, "USB Microscope");
    fake.fakeusb_set_fps(camera, 30);
    fake.fakeusb_plug(camera);
    const UsbDeviceList cameras = EnumUsbCameras(UsbIdTable(), {});
    if (cameras.empty()) {
        std::fprintf(stderr, "bench_usb: the emulated camera is not found\n");
        std::exit(1);
    }
    exam::FrameStore store;
    store.SetLiveFlag(1);
    store.SetScreenSize(area);
    TimingReceiver receiver(sink == Sink::None ? nullptr : &store, sink == Sink::AsSent);
    auto capture = UsbCapture::Open(
        cameras[0], {fourcc, width, height}, receiver,
        [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    if (!capture) {
        std::fprintf(stderr, "bench_usb: the camera does not open\n");
        std::exit(1);
    }
    const std::size_t warmUp = 30;
    const std::size_t wanted = warmUp + std::size_t(30 * seconds);
    receiver.WaitFor(wanted, std::chrono::seconds(seconds * 3 + 10));
    capture.reset();
    const std::vector<TimingReceiver::Sample> samples = receiver.Samples();
    if (samples.size() <= warmUp + 1) {
        std::fprintf(stderr, "bench_usb: too few frames\n");
        std::exit(1);
    }
    const TimingReceiver::Sample& first = samples[warmUp];
    const TimingReceiver::Sample& last = samples.back();
    const double frameCount = double(samples.size() - 1 - warmUp);
    result.size = receiver.Size();
    result.framesPerSecond =
        frameCount / std::chrono::duration<double>(last.when - first.when).count();
    result.threadMsPerFrame = (last.threadCpu - first.threadCpu) * 1000 / frameCount;
    result.processMsPerFrame = (last.processCpu - first.processCpu) * 1000 / frameCount;

    for (const auto& frame : frames)
        result.frameKilobytes += frame.size() / 1024.0 / frames.size();
    cv::Mat picture;
    if (fourcc == V4L2_PIX_FMT_MJPEG) {
        capture::JpegDecoder decoder;
        result.workMsPerFrame = MeanMs(
            [&](int i) {
                const auto& f = frames[i % frames.size()];
                decoder.Decode(f.data(), f.size(), picture);
            },
            60);
    } else {
        result.workMsPerFrame = MeanMs(
            [&](int i) {
                ConvertYuyvToBgr(frames[i % frames.size()].data(), std::size_t(width) * 2, width,
                                 height, picture);
            },
            200);
    }
    return result;
}

struct ConversionResult {
    std::string name;
    double ms = 0;
};

void CompareConversions(const FakeUsbApi& fake, int width, int height) {
    const std::vector<std::vector<uint8_t>> frames =
        CameraFrames(fake, V4L2_PIX_FMT_YUYV, width, height, 24);
    const int repeats = 240;
    std::vector<ConversionResult> results;
    cv::Mat out(height, width, CV_8UC3);
    using yuyv_detail::Path;
    for (auto [path, name] : {std::pair{Path::Avx2, "ConvertYuyvToBgr, AVX2 path"},
                              std::pair{Path::Ssse3, "ConvertYuyvToBgr, SSSE3 path"},
                              std::pair{Path::Scalar, "ConvertYuyvToBgr, scalar path"}}) {
        if (!yuyv_detail::PathAvailable(path))
            continue;
        results.push_back({name, MeanMs(
                                     [&](int i) {
                                         const uint8_t* in = frames[i % frames.size()].data();
                                         for (int row = 0; row < height; ++row)
                                             yuyv_detail::ConvertRow(
                                                 path, in + std::size_t(row) * width * 2,
                                                 out.ptr<uint8_t>(row), width);
                                     },
                                     repeats)});
    }
    const int threads = cv::getNumThreads();
    for (int count : {1, threads}) {
        cv::setNumThreads(count);
        char name[96];
        std::snprintf(name, sizeof name, "cv::cvtColor(COLOR_YUV2BGR_YUYV), %d thread%s", count,
                      count == 1 ? "" : "s");
        results.push_back(
            {name, MeanMs(
                       [&](int i) {
                           const cv::Mat in(height, width, CV_8UC2,
                                            const_cast<uint8_t*>(frames[i % frames.size()].data()));
                           cv::cvtColor(in, out, cv::COLOR_YUV2BGR_YUYV);
                       },
                       repeats)});
    }
    cv::setNumThreads(threads);

    // How far OpenCV's rounding is from the formulas.
    cv::Mat ours, theirs;
    long differing = 0;
    int largest = 0;
    for (const auto& frame : frames) {
        ConvertYuyvToBgr(frame.data(), std::size_t(width) * 2, width, height, ours);
        cv::cvtColor(cv::Mat(height, width, CV_8UC2, const_cast<uint8_t*>(frame.data())), theirs,
                     cv::COLOR_YUV2BGR_YUYV);
        cv::Mat difference;
        cv::absdiff(ours, theirs, difference);
        differing += cv::countNonZero(difference.reshape(1));
        double maximum = 0;
        cv::minMaxLoc(difference.reshape(1), nullptr, &maximum);
        largest = std::max(largest, int(maximum));
    }

    const double single = results[results.size() - 2].ms;
    const double parallel = results.back().ms;
    std::printf("\n### YUYV conversion, %d x %d, %zu camera frames, mean of %d\n\n", width, height,
                frames.size(), repeats);
    std::printf("| Conversion | Per frame | Time relative to cvtColor, 1 thread | Time relative to "
                "cvtColor, %d threads |\n",
                threads);
    std::printf("|---|---:|---:|---:|\n");
    for (const ConversionResult& r : results)
        std::printf("| %s | %.3f ms | %.2f | %.2f |\n", r.name.c_str(), r.ms, r.ms / single,
                    r.ms / parallel);
    std::printf("\nAgainst the formulas, cvtColor differs in %.2f %% of the bytes, by at most "
                "%d.\n",
                100.0 * differing / (double(width) * height * 3 * frames.size()), largest);
}

// ---- references and the whole program ------------------------------------

// Bare TurboJPEG (tjDecompress2 to BGR) on the camera's frames, or a
// one-thread cv::cvtColor of its YUYV frames, at the camera's pace (one
// frame every 33 ms): process CPU per frame.
double ReferenceMs(const std::vector<std::vector<uint8_t>>& frames, uint32_t fourcc, int width,
                   int height) {
    const int count = 90;
    double cpu = 0;
    auto paced = [&](const std::function<void(int)>& work) {
        const double start = ProcessCpuSeconds();
        auto next = Clock::now();
        for (int i = 0; i < count; ++i) {
            next += std::chrono::microseconds(33333);
            work(i);
            std::this_thread::sleep_until(next);
        }
        return (ProcessCpuSeconds() - start) * 1000 / count;
    };
    if (fourcc == V4L2_PIX_FMT_MJPEG) {
        tjhandle handle = tjInitDecompress();
        std::vector<uint8_t> bgr(std::size_t(width) * height * 3);
        cpu = paced([&](int i) {
            const auto& f = frames[i % frames.size()];
            tjDecompress2(handle, f.data(), f.size(), bgr.data(), width, width * 3, height,
                          TJPF_BGR, 0);
        });
        tjDestroy(handle);
        return cpu;
    }
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    cv::Mat out(height, width, CV_8UC3);
    cpu = paced([&](int i) {
        const cv::Mat in(height, width, CV_8UC2,
                         const_cast<uint8_t*>(frames[i % frames.size()].data()));
        cv::cvtColor(in, out, cv::COLOR_YUV2BGR_YUYV);
    });
    cv::setNumThreads(threads);
    return cpu;
}

// CPU seconds of this process's threads but the emulation's own (which a
// real camera's driver does in the kernel).
double ProgramCpuSeconds() {
    double total = 0;
    for (const auto& [tid, seconds] : bench::ThreadCpuSeconds()) {
        char name[32] = {};
        std::FILE* comm =
            std::fopen(("/proc/self/task/" + std::to_string(tid) + "/comm").c_str(), "r");
        if (comm) {
            if (!std::fgets(name, sizeof name, comm))
                name[0] = '\0';
            std::fclose(comm);
        }
        if (std::strncmp(name, "fakeusb-frames", 14) != 0)
            total += seconds;
    }
    return total;
}

std::atomic<long> livePaints{0};
void CountPaint(long) {
    ++livePaints;
}

void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct WindowResult {
    bool ok = false;
    cv::Size size;
    double served = 0, shown = 0; // frames in the stretch
    double msPerFrame = 0;        // the program's CPU per frame shown
    double xServerMsPerFrame = -1;
};

// The examination window with the USB camera, as the operator has it: the
// window's format (YUYV 1024 x 768) or, after full screen, MJPEG at up to
// 1600 x 1200.
WindowResult MeasureWindow(const FakeUsbApi& fake, bool fullScreen, int seconds, int xPid) {
    WindowResult r;
    fake.fakeusb_reset();
    const int camera = fake.fakeusb_add_camera(0x058f, 0x0362, "USB Microscope");
    fake.fakeusb_set_fps(camera, 30);
    fake.fakeusb_plug(camera);
    exam::ExamWindowSetup setup;
    setup.httpCamera = false;
    setup.usbCamera = true;
    setup.workArea = QRect(0, 0, 1920, 1040);
    {
        CVelarixDlg window(CustomerRecord{}, 0, setup);
        window.show();
        const auto limit = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < limit && UsbCameraActive.load() != 1)
            RunEventLoopFor(50);
        if (UsbCameraActive.load() != 1)
            return r;
        if (fullScreen)
            window.OnFullScreen();
        RunEventLoopFor(1500);
        exam::SetLivePaintObserver(CountPaint);
        const long served0 = fake.fakeusb_frames_served(camera);
        const long paints0 = livePaints.load();
        const double x0 = xPid ? bench::RunningCpuSeconds(xPid) : 0;
        const double cpu0 = ProgramCpuSeconds();
        RunEventLoopFor(seconds * 1000);
        const double cpu1 = ProgramCpuSeconds();
        const double x1 = xPid ? bench::RunningCpuSeconds(xPid) : 0;
        const long served1 = fake.fakeusb_frames_served(camera);
        const long paints1 = livePaints.load();
        exam::SetLivePaintObserver(nullptr);
        r.served = double(served1 - served0);
        r.shown = double(paints1 - paints0);
        r.size = window.Frame().picture.size();
        r.ok = r.shown > 0;
        if (r.ok) {
            r.msPerFrame = (cpu1 - cpu0) * 1000 / r.shown;
            if (xPid)
                r.xServerMsPerFrame = (x1 - x0) * 1000 / r.shown;
        }
        window.close();
    }
    UsbCameraActive = 0;
    fake.fakeusb_reset();
    return r;
}

std::string Ms(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

void Verdict(const std::string& what, bool met, const std::string& figures) {
    std::printf("- %s: %s (%s)\n", met ? "met" : "NOT met", what.c_str(), figures.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const FakeUsbApi* fake = FakeUsb();
    if (!fake)
        RunWithEmulation(argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::unique_ptr<bench::XServer> x;
    if (const char* display = std::getenv("MIRENDO_BENCH_DISPLAY");
        display && std::atoi(display) > 0) {
        x = std::make_unique<bench::XServer>(std::atoi(display));
        if (x->Running()) {
            setenv("DISPLAY", x->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        } else {
            std::fprintf(stderr, "bench_usb: no X server on :%s; the window paints offscreen\n",
                         display);
            x.reset();
        }
    }
    if (!x)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    theApp.PrepareProgramFolder(folder.path().toStdString());
    theApp.LanguageIndex = 2;
    MakeFonts(2);

    std::printf("## USB camera path (bench_usb, %d s a stream, 30 frames/s)\n\n", seconds);
    std::printf("Machine: %ld processors seen, %s; conversion path chosen: %s; the window paints "
                "%s.\n\n",
                sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str(),
                yuyv_detail::BestPath() == yuyv_detail::Path::Avx2    ? "AVX2"
                : yuyv_detail::BestPath() == yuyv_detail::Path::Ssse3 ? "SSSE3"
                                                                      : "scalar",
                x ? ("to Xvfb " + x->Display()).c_str() : "offscreen");
    const uint32_t mjpeg = V4L2_PIX_FMT_MJPEG, yuyv = V4L2_PIX_FMT_YUYV;
    const StreamResult streams[] = {
        MeasureStream(*fake, "MJPEG 1600x1200, decode alone", mjpeg, 1600, 1200, seconds,
                      Sink::None, kFullScreenArea),
        MeasureStream(*fake, "YUYV 1024x768, conversion alone", yuyv, 1024, 768, seconds,
                      Sink::None, kWindowArea),
        MeasureStream(*fake,
                      "MJPEG 1600x1200 into the frame sink, full screen (1300 x 1000), before",
                      mjpeg, 1600, 1200, seconds, Sink::Before, kFullScreenArea),
        MeasureStream(*fake, "MJPEG 1600x1200 into the frame sink, full screen (1300 x 1000)",
                      mjpeg, 1600, 1200, seconds, Sink::AsSent, kFullScreenArea),
        MeasureStream(*fake, "YUYV 1024x768 into the frame sink, window (924 x 694), before", yuyv,
                      1024, 768, seconds, Sink::Before, kWindowArea),
        MeasureStream(*fake, "YUYV 1024x768 into the frame sink, window (924 x 694)", yuyv, 1024,
                      768, seconds, Sink::AsSent, kWindowArea),
    };
    std::printf("| Stream | Delivered | Capture thread CPU per frame | Of the 33.3 ms frame "
                "interval | Process CPU per frame | Decode or conversion alone | Frame size |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const StreamResult& st : streams)
        std::printf("| %s (%dx%d) | %.1f /s | %.2f ms | %.1f %% | %.2f ms | %.2f ms | %.0f kB |\n",
                    st.name.c_str(), st.size.width, st.size.height, st.framesPerSecond,
                    st.threadMsPerFrame, 100 * st.threadMsPerFrame / (1000.0 / 30),
                    st.processMsPerFrame, st.workMsPerFrame, st.frameKilobytes);

    const auto mjpegFrames = CameraFrames(*fake, mjpeg, 1600, 1200, 24);
    const auto yuyvFrames = CameraFrames(*fake, yuyv, 1024, 768, 24);
    const double turbo = ReferenceMs(mjpegFrames, mjpeg, 1600, 1200);
    const double cvt = ReferenceMs(yuyvFrames, yuyv, 1024, 768);
    const WindowResult full = MeasureWindow(*fake, true, seconds, x ? x->Pid() : 0);
    const WindowResult window = MeasureWindow(*fake, false, seconds, x ? x->Pid() : 0);

    std::printf("\n### The whole program: the examination window with the camera\n\n");
    std::printf("CPU of the whole process but the emulation's frame thread (the work of a real "
                "camera's driver), per frame painted; the X server's apart. References at the "
                "camera's pace (one frame every 33 ms), process CPU per frame, same frames.\n\n");
    std::printf("| What | Frame size | Painted / served | CPU ms/frame | × reference | X server "
                "ms/frame |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    auto row = [&](const char* name, const WindowResult& w, double reference) {
        if (!w.ok) {
            std::printf("| %s | — | — | the camera was not shown | — | — |\n", name);
            return;
        }
        std::printf("| %s | %dx%d | %.0f / %.0f | %.2f | %.2f | %s |\n", name, w.size.width,
                    w.size.height, w.shown, w.served, w.msPerFrame, w.msPerFrame / reference,
                    w.xServerMsPerFrame >= 0 ? Ms(w.xServerMsPerFrame).c_str() : "—");
    };
    row("Mirendo, full screen, MJPEG (reference: bare TurboJPEG)", full, turbo);
    row("Mirendo, window, YUYV (reference: cv::cvtColor, one thread)", window, cvt);
    std::printf(
        "| bare TurboJPEG (tjDecompress2 to BGR) of the MJPEG frames | 1600x1200 | — | %.2f "
        "| 1.00 | — |\n",
        turbo);
    std::printf("| cv::cvtColor(COLOR_YUV2BGR_YUYV), one thread, of the YUYV frames | 1024x768 | — "
                "| %.2f | 1.00 | — |\n",
                cvt);

    std::printf("\n### Goals\n\n");
    // The capture thread's part (the frame sink rows above) beside it.
    const double fullSink = streams[3].threadMsPerFrame, windowSink = streams[5].threadMsPerFrame;
    Verdict("USB MJPEG 1600x1200, full screen: whole program ≤ 1.2 × bare TurboJPEG",
            full.ok && full.msPerFrame <= 1.2 * turbo,
            Ms(full.msPerFrame) + " ms = " + Ms(full.msPerFrame / turbo) + " × " + Ms(turbo) +
                " ms; the capture thread's frame sink alone " + Ms(fullSink / turbo) + " ×");
    Verdict("USB YUYV 1024x768, window: whole program ≤ 1.5 × one-thread cv::cvtColor",
            window.ok && window.msPerFrame <= 1.5 * cvt,
            Ms(window.msPerFrame) + " ms = " + Ms(window.msPerFrame / cvt) + " × " + Ms(cvt) +
                " ms; the capture thread's frame sink alone " + Ms(windowSink / cvt) + " ×");

    CompareConversions(*fake, 1024, 768);
    CompareConversions(*fake, 1600, 1200);
    fake->fakeusb_reset();
    return 0;
}
