// The settings' try of a camera address, against the real simulators on
// loopback addresses: the camera that answers, a device that greets
// otherwise, an address where nothing answers (logged), text that is no
// address, and an address off this machine, which a loopback-only run
// never tries.
#include "SimProcess.h"
#include "capture/CameraTry.h"
#include "relaykit/RelayKit.h"
#include "tests/capture/test_http_support.h"
#include "tests/support/TestDataFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using capture::TryResult;
using namespace std::chrono_literals;

namespace {
constexpr const char* kHttpCamera = "127.0.27.1";
constexpr const char* kWifiCamera = "127.0.27.2";
constexpr const char* kNobody = "127.0.27.9";
} // namespace

TEST(CameraTry, TheHttpCameraIsKnownByItsGreeting) {
    TestDataFolder data;
    HttpCameraSimProcess camera(kHttpCamera);
    ASSERT_TRUE(camera.Ready());
    struct Case {
        const char* address;
        const char* greeting;
        TryResult expected;
        const char* logged; // nullptr: nothing
    } cases[] = {
        {kHttpCamera, "MJP", TryResult::Answered, nullptr},
        {kHttpCamera, "XYZ", TryResult::NotTheCamera, "without the greeting \"XYZ\""},
        {kNobody, "MJP", TryResult::NoAnswer, "HTTP camera at 127.0.27.9: no connection"},
        {"camera", "MJP", TryResult::NotAnAddress, "\"camera\" is not an address"},
        {"127.0.27", "MJP", TryResult::NotAnAddress, "\"127.0.27\" is not an address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.greeting);
        const std::string before = data.ReadFile("error.log");
        EXPECT_EQ(capture::TryHttpCamera(c.address, c.greeting, 2s), c.expected);
        const std::string log = data.ReadFile("error.log");
        if (c.logged)
            EXPECT_NE(log.find(c.logged, before.size()), std::string::npos) << log;
        else
            EXPECT_EQ(log, before);
    }
}

TEST(CameraTry, TheWifiCameraIsKnownByItsFirstPicture) {
    TestDataFolder data;
    linktest::SimProcess camera({"--address", kWifiCamera, "--frames", "200"});
    ASSERT_TRUE(camera.Started());
    CRelayKit bridge;
    EXPECT_EQ(capture::TryWifiCamera(bridge, kWifiCamera, 4s), TryResult::Answered)
        << camera.Errors();
    // The session ended with the try: the bridge is free for the next one.
    EXPECT_EQ(bridge.isActive(), 0);
    EXPECT_EQ(capture::TryWifiCamera(bridge, kNobody, 600ms), TryResult::NoAnswer);
    EXPECT_EQ(bridge.isActive(), 0);
    EXPECT_NE(
        data.ReadFile("error.log").find("Wi-Fi camera at 127.0.27.9: no picture within 600 ms"),
        std::string::npos);
}

// Tests, demos and benchmarks run with MIRENDO_LOOPBACK_ONLY=1: the
// address off this machine (a documentation address, routed nowhere) is
// refused before anything is sent, and logged.
TEST(CameraTry, ALoopbackOnlyRunNeverTriesAnAddressOffThisMachine) {
    TestDataFolder data;
    ASSERT_STREQ(std::getenv("MIRENDO_LOOPBACK_ONLY"), "1");
    CRelayKit bridge;
    EXPECT_EQ(capture::TryHttpCamera("203.0.113.7", "MJP", 2s), TryResult::NotTried);
    EXPECT_EQ(capture::TryWifiCamera(bridge, "203.0.113.7", 2s), TryResult::NotTried);
    EXPECT_EQ(bridge.isActive(), 0);
    const std::string log = data.ReadFile("error.log");
    EXPECT_NE(log.find("HTTP camera at 203.0.113.7 not tried: MIRENDO_LOOPBACK_ONLY=1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Wi-Fi camera at 203.0.113.7 not tried"), std::string::npos) << log;
}
