// The HTTP camera source against the real simulator process, each test on
// its own loopback address.

#include "capture/CameraFlags.h"
#include "capture/CameraMessages.h"
#include "capture/HttpCameraProtocol.h"
#include "capture/HttpCameraSource.h"
#include "shell/VelarixApp.h"
#include "tests/capture/test_http_support.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using httpcam::kStreamReopenAttempts;

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Runs the event loop for a while (so that anything queued would arrive).
void Settle(int ms) {
    WaitFor([] { return false; }, ms);
}

class HttpCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetCameraActive = 0;
        UsbCameraActive = 0;
    }
};

// Waits until the camera greeted, the stream opened and `frames` pictures
// arrived.
void ExpectStreaming(WindowStandIn& w, int frames = 3) {
    ASSERT_TRUE(WaitFor([&] { return !w.results.empty(); }, 10000)) << "no probe result";
    ASSERT_EQ(w.results.front(), 0);
    ASSERT_TRUE(WaitFor([&] { return w.streamOpened > 0; }, 10000)) << "stream never opened";
    ASSERT_TRUE(WaitFor([&] { return w.frames.Count() >= frames; }, 10000)) << "no pictures";
}

TEST_F(HttpCameraTest, GreetedCameraStreamsPicturesTurnedUpright) {
    HttpCameraSimProcess sim("127.0.7.1", {"--size", "800x600", "--fps", "20"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.1");
    w.source->StartProbe();
    ExpectStreaming(w, 5);

    EXPECT_EQ(NetCameraActive.load(), 1);
    EXPECT_EQ(w.streamOpened, 1);
    EXPECT_EQ(w.panelShown, 0);
    const cv::Mat last = w.frames.Last();
    EXPECT_EQ(last.cols, 800);
    EXPECT_EQ(last.rows, 600);
    EXPECT_EQ(last.type(), CV_8UC3);
    EXPECT_TRUE(MarkerUpright(last)) << "the camera's upside-down picture was not turned";
    EXPECT_TRUE(w.source->IsProbing()) << "the probe keeps checking the camera";
    EXPECT_TRUE(w.source->IsControlLinkOpen());

    const auto before = Clock::now();
    w.source->StopAll();
    EXPECT_LT(SecondsSince(before), 3.0);
    EXPECT_FALSE(w.source->IsProbing());
    EXPECT_FALSE(w.source->IsCapturing());
    EXPECT_EQ(sim.Stop(), 0);
}

// The ways a probe can fail. Each needs two failed attempts to end it.
struct ProbeFailure {
    const char* name;
    const char* address;
    QStringList simOptions; // empty with noSim
    bool noSim;
    double atLeastSeconds; // the greeting limit shows in the time taken
};

void PrintTo(const ProbeFailure& c, std::ostream* os) {
    *os << c.name;
}

class ProbeFailureTest : public HttpCameraTest,
                         public ::testing::WithParamInterface<ProbeFailure> {};

TEST_P(ProbeFailureTest, TwoFailedAttemptsReportNoCamera) {
    const ProbeFailure& c = GetParam();
    std::unique_ptr<HttpCameraSimProcess> sim;
    if (!c.noSim) {
        sim = std::make_unique<HttpCameraSimProcess>(c.address, c.simOptions);
        ASSERT_TRUE(sim->Ready());
    }
    WindowStandIn w(c.address);
    const auto start = Clock::now();
    w.source->StartProbe();
    ASSERT_TRUE(WaitFor([&] { return !w.results.empty(); }, 20000));
    const double took = SecondsSince(start);

    EXPECT_EQ(w.results, std::vector<int>{1});
    EXPECT_EQ(w.panelShown, 1) << "no network camera delivers: the failure panel shows";
    EXPECT_GE(took, c.atLeastSeconds);
    EXPECT_LT(took, c.atLeastSeconds + 6.0);
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsProbing(); }, 3000));
    EXPECT_EQ(NetCameraActive.load(), 0);
    Settle(300);
    EXPECT_EQ(w.streamOpened, 0);
    EXPECT_EQ(w.frames.Count(), 0);
    EXPECT_FALSE(w.source->IsCapturing());
}

INSTANTIATE_TEST_SUITE_P(
    Http, ProbeFailureTest,
    ::testing::Values(
        // One second between the two refused connections.
        ProbeFailure{"NothingListening", "127.0.7.2", {}, true, 0.9},
        ProbeFailure{"WrongGreeting", "127.0.7.3", {"--probe", "wrong"}, false, 0.9},
        ProbeFailure{"OtherGreetingConfigured", "127.0.7.4", {"--greeting", "ABC"}, false, 0.9},
        ProbeFailure{"ClosesWithoutGreeting", "127.0.7.5", {"--probe", "close"}, false, 0.9},
        // Two greeting waits of five seconds each, one second apart.
        ProbeFailure{"SilentPeer", "127.0.7.6", {"--probe", "silent"}, false, 10.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpCameraTest, LateGreetingWithinTheLimitFindsTheCamera) {
    HttpCameraSimProcess sim("127.0.7.7", {"--greet-after-ms", "1500"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.7");
    const auto start = Clock::now();
    w.source->StartProbe();
    ASSERT_TRUE(WaitFor([&] { return !w.results.empty(); }, 10000));
    EXPECT_EQ(w.results.front(), 0);
    EXPECT_GE(SecondsSince(start), 1.4);
}

TEST_F(HttpCameraTest, RetryWhileProbingRunsTwoProbesThatBothReport) {
    WindowStandIn w("127.0.7.8"); // nothing there
    w.source->StartProbe();
    w.source->StartProbe();
    ASSERT_TRUE(WaitFor([&] { return w.results.size() == 2; }, 10000));
    EXPECT_EQ(w.results, (std::vector<int>{1, 1}));
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsProbing(); }, 3000));
}

TEST_F(HttpCameraTest, CameraDisappearsMidStreamAndEverythingWindsDown) {
    HttpCameraSimProcess sim("127.0.7.10", {"--vanish-after-ms", "2500", "--fps", "25"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.10");
    w.source->StartProbe();
    ExpectStreaming(w);
    ASSERT_TRUE(w.source->IsControlLinkOpen());

    ASSERT_TRUE(sim.WaitForOutput("vanished", 10000));
    const auto cpuBefore = ProcessCpuTime();
    const auto wallBefore = Clock::now();

    // The control link notices the closed connection by itself, long
    // before the probe (a second between attempts) gives up.
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsControlLinkOpen(); }, 900));
    EXPECT_EQ(w.results.size(), 1u);

    // Two refused probes: no camera any more, but one had delivered, so
    // no failure panel.
    ASSERT_TRUE(WaitFor([&] { return w.results.size() == 2; }, 10000));
    EXPECT_EQ(w.results.back(), 1);
    EXPECT_EQ(w.panelShown, 0);
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsCapturing(); }, 10000))
        << "the capture thread outlived its camera";
    EXPECT_EQ(NetCameraActive.load(), 0);
    // The window hears of the lost stream (and shows its panel).
    ASSERT_TRUE(WaitFor([&] { return w.lost == 1; }, 1000));

    const double wall = SecondsSince(wallBefore);
    const double cpu = (ProcessCpuTime() - cpuBefore).count();
    EXPECT_LT(cpu, 0.15 * wall) << "cpu " << cpu << " s in " << wall << " s";
}

TEST_F(HttpCameraTest, DeadStreamEndsTheCaptureWithoutSpinning) {
    // The camera stays (probe and control answer) but its stream stops and
    // refuses every new connection: a few openings, growing waits apart,
    // then the stream is lost.
    TestDataFolder data;
    HttpCameraSimProcess sim("127.0.7.11", {"--stop-after-frames", "10", "--fps", "25"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.11");
    w.source->StartProbe();
    ExpectStreaming(w);
    ASSERT_TRUE(sim.WaitForOutput("stream stopped", 10000));

    // Nothing here needs the event loop: block it so that only the camera
    // threads use the processor.
    const auto cpuBefore = ProcessCpuTime();
    const auto wallBefore = Clock::now();
    while (w.source->IsCapturing() && SecondsSince(wallBefore) < 30.0)
        BlockUi(50ms);
    const double wall = SecondsSince(wallBefore);
    const double cpu = (ProcessCpuTime() - cpuBefore).count();

    EXPECT_FALSE(w.source->IsCapturing());
    EXPECT_GE(wall, 3.0) << "the capture gave up on the first failed read";
    EXPECT_LT(cpu, 0.1 * wall) << "cpu " << cpu << " s in " << wall << " s";
    EXPECT_EQ(NetCameraActive.load(), 1) << "the camera itself is still there";
    EXPECT_TRUE(w.source->IsProbing());
    // Told to the window, which answers it (HandleStreamLost).
    ASSERT_TRUE(WaitFor([&] { return w.lost == 1; }, 1000));
    const QString log = QString::fromStdString(data.ReadFile("error.log"));
    EXPECT_EQ(log.count("opening the stream http://127.0.7.11:8196/?.mjpg again"),
              kStreamReopenAttempts)
        << log.toStdString();
    EXPECT_EQ(log.count("stayed dead after 3 openings"), 1) << log.toStdString();
}

// The stream stalls for longer than reads may fail while the camera still
// answers its probe: the capture opens the stream again and pictures flow.
TEST_F(HttpCameraTest, AStalledStreamIsOpenedAgainWhileTheCameraAnswers) {
    HttpCameraSimProcess sim("127.0.7.23",
                             {"--stall-after-frames", "10", "--stall-ms", "7000", "--fps", "25"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.23");
    w.source->StartProbe();
    ExpectStreaming(w);
    ASSERT_TRUE(sim.WaitForOutput("stalled", 10000));
    ASSERT_TRUE(WaitFor([&] { return sim.CountOutput("stall over") > 0; }, 15000));
    const int seen = w.frames.Count();
    ASSERT_TRUE(WaitFor([&] { return w.frames.Count() >= seen + 10; }, 15000))
        << "no pictures after the stall";
    EXPECT_GE(w.streamOpened, 2) << "the stream was not opened again";
    EXPECT_TRUE(w.source->IsCapturing());
    EXPECT_TRUE(w.source->IsControlLinkOpen());
    EXPECT_EQ(NetCameraActive.load(), 1);
    EXPECT_EQ(w.panelShown, 0);
}

TEST_F(HttpCameraTest, OnlyZerosOnTheControlPortToggleTheLiveFlag) {
    // Texts one after another: a text of nothing but "0"s is a press for
    // each, two presses sent in one go ("00") among them; anything else is
    // no press.
    const QStringList texts{"1", "0\\n", "00", " 0", "0", "x", "0\\r\\n", "0"};
    QStringList options{"--text-gap-ms", "200"};
    for (const QString& t : texts)
        options << "--send-text" << t;
    HttpCameraSimProcess sim("127.0.7.12", options);
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.12");
    w.source->StartProbe();
    ExpectStreaming(w, 1);

    ASSERT_TRUE(WaitFor([&] { return sim.CountOutput("sent text") == texts.size(); }, 10000));
    Settle(400);
    EXPECT_EQ(w.toggles, 4);
    EXPECT_FALSE(w.liveFlag);

    sim.PressButton(); // the simulator's own button: SIGUSR1
    ASSERT_TRUE(WaitFor([&] { return w.toggles == 5; }, 3000));
    EXPECT_TRUE(w.liveFlag);
}

TEST_F(HttpCameraTest, CutControlLinkStopsTheToggles) {
    HttpCameraSimProcess sim("127.0.7.13", {"--press-every-ms", "150"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.13");
    w.source->StartProbe();
    ExpectStreaming(w, 1);
    ASSERT_TRUE(WaitFor([&] { return w.toggles >= 2; }, 5000));

    w.source->CutControlLink();
    const int seen = w.toggles;
    Settle(1000);
    EXPECT_EQ(w.toggles, seen) << "presses still reach the window after the cut";
    EXPECT_FALSE(w.source->IsControlLinkOpen());
    EXPECT_GT(w.frames.Count(), 0);
    EXPECT_TRUE(w.source->IsCapturing()) << "cutting the control link leaves the stream";
}

TEST_F(HttpCameraTest, StopAllWhileTheProbeWaitsForTheWindowReturnsPromptly) {
    HttpCameraSimProcess sim("127.0.7.14");
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.14");
    w.source->StartProbe();
    // The window is busy: the probe's "camera greeted" waits for it.
    const auto start = Clock::now();
    while (w.source->ThreadsWaitingForUi() == 0 && SecondsSince(start) < 10.0)
        BlockUi(10ms);
    ASSERT_EQ(w.source->ThreadsWaitingForUi(), 1);

    const auto before = Clock::now();
    w.source->StopAll();
    EXPECT_LT(SecondsSince(before), 1.0);
    EXPECT_EQ(w.source->ThreadsWaitingForUi(), 0);
    EXPECT_FALSE(w.source->IsProbing());

    Settle(300);
    EXPECT_TRUE(w.results.empty()) << "a stopped probe still reported";
    EXPECT_EQ(NetCameraActive.load(), 0);
}

TEST_F(HttpCameraTest, StopAllWhileTheCaptureWaitsForTheWindowReturnsPromptly) {
    HttpCameraSimProcess sim("127.0.7.15");
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.15");
    NetCameraActive = 1; // as the window's handler does before starting
    w.source->StartStreaming();
    const auto start = Clock::now();
    while (w.source->ThreadsWaitingForUi() == 0 && SecondsSince(start) < 10.0)
        BlockUi(10ms);
    ASSERT_EQ(w.source->ThreadsWaitingForUi(), 1) << "stream-open notice not waiting";

    const auto before = Clock::now();
    w.source->StopAll();
    EXPECT_LT(SecondsSince(before), 1.0);
    EXPECT_FALSE(w.source->IsCapturing());
    EXPECT_FALSE(w.source->IsControlLinkOpen());
    Settle(300);
    EXPECT_EQ(w.streamOpened, 0);
    EXPECT_EQ(w.frames.Count(), 0);
}

TEST_F(HttpCameraTest, StopAllFromInsideTheProbeResultHandler) {
    HttpCameraSimProcess sim("127.0.7.16");
    ASSERT_TRUE(sim.Ready());
    CameraSettings s{kUnusedLoopbackCamera, "127.0.7.16", kFactoryGreeting};
    HttpCameraSource source(s, [](const cv::Mat&) {});
    int results = 0;
    QObject::connect(&source, &HttpCameraSource::probeResult, &source, [&](int) {
        ++results;
        source.StopAll(); // the window closing while it handles the message
    });
    source.StartProbe();
    ASSERT_TRUE(WaitFor([&] { return results > 0; }, 10000));
    EXPECT_FALSE(source.IsProbing());
    Settle(200);
    EXPECT_EQ(results, 1);
}

TEST_F(HttpCameraTest, StopProbeEndsAProbeWaitingForAGreeting) {
    HttpCameraSimProcess sim("127.0.7.17", {"--probe", "silent"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.17");
    w.source->StartProbe();
    ASSERT_TRUE(sim.WaitForOutput("probe connection", 5000));
    BlockUi(200ms); // well inside the five-second greeting wait

    const auto before = Clock::now();
    w.source->StopProbe(500);
    EXPECT_LT(SecondsSince(before), 0.6);
    EXPECT_FALSE(w.source->IsProbing()) << "the probe did not end within 500 ms";
    Settle(300);
    EXPECT_TRUE(w.results.empty());
    EXPECT_EQ(NetCameraActive.load(), 0);
}

TEST_F(HttpCameraTest, StopProbeWaitsNoLongerThanAsked) {
    // The window busy: the probe waits for it. With waitMs 0 StopProbe
    // returns at once; the probe ends on its own right after.
    HttpCameraSimProcess sim("127.0.7.18");
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.18");
    w.source->StartProbe();
    const auto start = Clock::now();
    while (w.source->ThreadsWaitingForUi() == 0 && SecondsSince(start) < 10.0)
        BlockUi(10ms);
    const auto before = Clock::now();
    w.source->StopProbe(0);
    EXPECT_LT(SecondsSince(before), 0.2);
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsProbing(); }, 1000));
    EXPECT_TRUE(w.results.empty());
}

TEST_F(HttpCameraTest, BackButtonStopsTheProbeAndTheStreamWindsDown) {
    HttpCameraSimProcess sim("127.0.7.19", {"--fps", "25"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.19");
    w.source->StartProbe();
    ExpectStreaming(w);

    // The back button: both flags cleared, probe stopped with 500 ms.
    UsbCameraActive = 0;
    NetCameraActive = 0;
    const auto before = Clock::now();
    w.source->StopProbe(500);
    EXPECT_LT(SecondsSince(before), 0.6);
    EXPECT_FALSE(w.source->IsProbing());
    // No camera is active: the capture leaves after its next picture.
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsCapturing(); }, 3000));
}

TEST_F(HttpCameraTest, UsbCameraEndsTheProbeAndKeepsOnlyTheCapture) {
    HttpCameraSimProcess sim("127.0.7.20", {"--fps", "25"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.20");
    w.source->StartProbe();
    ExpectStreaming(w);

    UsbCameraActive = 1; // the USB camera opened
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsProbing(); }, 5000));
    EXPECT_EQ(NetCameraActive.load(), 0);
    EXPECT_EQ(w.results, std::vector<int>{0}) << "ending for the USB camera reports nothing";
    EXPECT_EQ(w.panelShown, 0);

    // The capture runs on while the USB camera is active; with
    // NetCameraActive cleared it no longer turns the pictures.
    const int seen = w.frames.Count();
    ASSERT_TRUE(WaitFor([&] { return w.frames.Count() >= seen + 3; }, 5000));
    EXPECT_TRUE(w.source->IsCapturing());
    EXPECT_FALSE(MarkerUpright(w.frames.Last()));

    UsbCameraActive = 0;
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsCapturing(); }, 3000));
}

TEST_F(HttpCameraTest, StreamThatCannotBeOpenedEndsTheCaptureSilently) {
    // The camera greets but serves no stream.
    HttpCameraSimProcess sim("127.0.7.21", {"--no-stream"});
    ASSERT_TRUE(sim.Ready());
    WindowStandIn w("127.0.7.21");
    w.source->StartProbe();
    ASSERT_TRUE(WaitFor([&] { return !w.results.empty(); }, 10000));
    EXPECT_EQ(w.results.front(), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.source->IsCapturing(); }, 8000));
    Settle(200);
    EXPECT_EQ(w.streamOpened, 0);
    EXPECT_EQ(w.frames.Count(), 0);
    EXPECT_TRUE(w.source->IsControlLinkOpen()) << "the camera itself is still there";
}

} // namespace

// A probe that gives up leaves its reason in the error log.
TEST_F(HttpCameraTest, AProbeThatGivesUpLeavesALineInTheErrorLog) {
    TestDataFolder data;
    WindowStandIn w("127.0.7.22"); // nothing listens there
    w.source->StartProbe();
    ASSERT_TRUE(WaitFor([&] { return !w.results.empty(); }, 20000));
    EXPECT_EQ(w.results, std::vector<int>{kProbeNoCamera});
    const QString log = QString::fromStdString(data.ReadFile("error.log"));
    const QRegularExpression line(
        QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] warning camera: HTTP camera at )"
                       R"(127\.0\.7\.22: no camera on port 15006 after 2 attempts \(last: no )"
                       R"(connection\)\n$)"));
    EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
}
