// The bridge class: loading the stream library from its own folder, the
// results when it is missing, pass-through, copies, and a real stream from
// the camera simulator decoded with OpenCV.
#include "relaykit/RelayKit.h"

#include "SimProcess.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

const fs::path kBin = MIRENDO_BIN_DIR;

struct TempFolder {
    fs::path path;
    TempFolder() {
        char tmpl[] = "/tmp/relaykit-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct ProbeRun {
    std::string output;
    int status = -1; // as waitpid gives it
};

// Copies the probe program and the bridge into `folder` (with `streamLib`
// beside them when given) and runs it with `arguments`, with
// LD_LIBRARY_PATH set to `libraryPath` (unset when empty).
ProbeRun RunProbeWith(const fs::path& folder, const fs::path& streamLib,
                      const std::string& arguments, const std::string& libraryPath = {}) {
    fs::copy_file(kBin / "relaykit_probe", folder / "relaykit_probe",
                  fs::copy_options::skip_existing);
    fs::copy_file(kBin / "librelaykit.so", folder / "librelaykit.so",
                  fs::copy_options::skip_existing);
    if (!streamLib.empty())
        fs::copy_file(streamLib, folder / "libstreamkit.so", fs::copy_options::skip_existing);
    const std::string env = libraryPath.empty() ? "env -u LD_LIBRARY_PATH "
                                                : "env LD_LIBRARY_PATH=" + libraryPath + " ";
    const std::string cmd = env + (folder / "relaykit_probe").string() + " " + arguments;
    ProbeRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return run;
    char line[256] = {};
    while (fgets(line, sizeof line, p))
        run.output += line;
    run.status = pclose(p);
    return run;
}

std::string RunProbe(const fs::path& folder, const fs::path& streamLib) {
    return RunProbeWith(folder, streamLib, "").output;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace

TEST(RelayKitLoading, WithoutTheStreamLibraryTheResultsAreMinusOneZeroMinusOne) {
    TempFolder t;
    EXPECT_EQ(RunProbe(t.path, {}), "start=-1 active=0 stop=-1 after=0\n");
}

// Only the copy beside the bridge is ever loaded: a library of that name
// elsewhere on the loader's path is not the stream library.
TEST(RelayKitLoading, ALibraryOfThatNameOnTheLoadersPathIsIgnored) {
    TempFolder t;
    const std::string log = (t.path / "calls.log").string();
    setenv("RELAYKIT_STUB_LOG", log.c_str(), 1);
    const ProbeRun run =
        RunProbeWith(t.path, {}, "", fs::path(RELAYKIT_STUB_FULL).parent_path().string());
    unsetenv("RELAYKIT_STUB_LOG");
    EXPECT_EQ(run.output, "start=-1 active=0 stop=-1 after=0\n");
    EXPECT_FALSE(fs::exists(log)) << "the stand-in on LD_LIBRARY_PATH was called";
}

TEST(RelayKitLoading, LibraryBesideTheBridgeIsLoadedAndPassedThrough) {
    TempFolder t;
    const std::string log = (t.path / "calls.log").string();
    setenv("RELAYKIT_STUB_LOG", log.c_str(), 1);
    EXPECT_EQ(RunProbe(t.path, fs::path(RELAYKIT_STUB_FULL)), "start=42 active=5 stop=7 after=5\n");
    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "startStream 127.0.7.250\nstopStream -\n");
    unsetenv("RELAYKIT_STUB_LOG");
}

TEST(RelayKitLoading, MissingFunctionsGiveTheirOwnResults) {
    TempFolder t;
    EXPECT_EQ(RunProbe(t.path, fs::path(RELAYKIT_STUB_PARTIAL)),
              "start=42 active=0 stop=-1 after=0\n");
}

TEST(RelayKitSession, ActiveRightAfterStartAndNotAfterStop) {
    CRelayKit relay;
    EXPECT_EQ(relay.isActive(), 0);
    ASSERT_EQ(relay.startConnect("127.0.7.1", nullptr, nullptr), 0);
    EXPECT_EQ(relay.isActive(), 1);
    EXPECT_EQ(relay.startConnect("127.0.7.1", nullptr, nullptr), -1); // one session at most
    EXPECT_EQ(relay.stopConnect(), 0);
    EXPECT_EQ(relay.isActive(), 0);
    EXPECT_EQ(relay.stopConnect(), 0);
}

// A bridge destroyed while its session runs stops the session before it
// lets the stream library go: no thread is left running in unloaded code.
TEST(RelayKitSession, DestroyedWhileStreamingStopsTheSessionFirst) {
    TempFolder t;
    const ProbeRun run =
        RunProbeWith(t.path, kBin / "libstreamkit.so", "--destroy-streaming 127.0.8.11");
    ASSERT_TRUE(WIFEXITED(run.status)) << "the probe died of signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.output, "start=0 left=0\n");
}

// The session belongs to the library: a copy going away while others still
// hold it leaves the session running for them.
TEST(RelayKitSession, ACopyGoingAwayLeavesTheSessionToTheOthers) {
    CRelayKit relay;
    ASSERT_EQ(relay.startConnect("127.0.8.12", nullptr, nullptr), 0);
    { CRelayKit copy(relay); }
    EXPECT_EQ(relay.isActive(), 1);
    EXPECT_EQ(relay.stopConnect(), 0);
}

TEST(RelayKitSession, CopiesHoldTheirOwnReferenceToTheLibrary) {
    auto first = std::make_unique<CRelayKit>();
    CRelayKit copy(*first);
    CRelayKit assigned;
    assigned = *first;
    assigned = assigned; // self-assignment keeps the library
    first.reset();       // the original's reference is gone
    ASSERT_EQ(copy.startConnect("127.0.7.2", nullptr, nullptr), 0);
    EXPECT_EQ(assigned.isActive(), 1); // the same library, the same session
    EXPECT_EQ(assigned.stopConnect(), 0);
    EXPECT_EQ(copy.isActive(), 0);
}

namespace {
std::mutex g_lock;
std::vector<cv::Size> g_sizes;
std::vector<int> g_channels;
std::vector<long> g_numbers;
std::atomic<int> g_undecodable{0};
std::atomic<int> g_buttons{0};
void OnFrame(unsigned char* data, int length, long frame, unsigned char quality) {
    // Copy, decode as the program does, keep only what the test checks.
    std::vector<uchar> bytes(data, data + length);
    cv::Mat img = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    std::lock_guard<std::mutex> g(g_lock);
    if (img.empty()) {
        g_undecodable++;
        return;
    }
    g_sizes.push_back(img.size());
    g_channels.push_back(img.channels());
    g_numbers.push_back(frame);
    EXPECT_EQ(quality, 50);
}
void OnMessage(int code, int length, long sequence) {
    if (code == 0xA1)
        g_buttons++;
}
} // namespace

TEST(RelayKitWithSimulator, StreamsDecodablePicturesAndTheButton) {
    linktest::SimProcess sim({"--address", "127.0.7.3", "--quality", "50", "--size", "800x448",
                              "--duration", "20", "--button-at", "5"});
    ASSERT_TRUE(sim.Started());
    CRelayKit relay;
    ASSERT_EQ(relay.startConnect("127.0.7.3", OnFrame, OnMessage), 0);
    EXPECT_EQ(relay.isActive(), 1);
    const bool got = WaitFor(
        [] {
            std::lock_guard<std::mutex> g(g_lock);
            return g_sizes.size() >= 15 && g_buttons.load() >= 1;
        },
        10000);
    EXPECT_EQ(relay.stopConnect(), 0);
    EXPECT_EQ(relay.isActive(), 0);
    ASSERT_TRUE(got) << sim.Errors();
    std::lock_guard<std::mutex> g(g_lock);
    EXPECT_EQ(g_undecodable.load(), 0);
    for (size_t i = 0; i < g_sizes.size(); ++i) {
        EXPECT_EQ(g_sizes[i], cv::Size(800, 448));
        EXPECT_EQ(g_channels[i], 3);
        if (i > 0) {
            EXPECT_GT(g_numbers[i], g_numbers[i - 1]);
        }
    }
    EXPECT_EQ(g_buttons.load(), 1);
}
