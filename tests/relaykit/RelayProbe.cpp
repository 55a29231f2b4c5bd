// A tiny program linked against the bridge: prints what its three operations
// answer, so a test can run it from a folder of its choosing.
//
//   relaykit_probe [address]             start, isActive, stop, isActive
//   relaykit_probe --destroy-streaming A starts a session towards A and
//                                        destroys the bridge while it runs,
//                                        then asks a new bridge whether a
//                                        session is left
#include "relaykit/RelayKit.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

int DestroyWhileStreaming(const char* address) {
    auto relay = std::make_unique<CRelayKit>();
    const int start = relay->startConnect(address, nullptr, nullptr);
    // Long enough for every thread of the session to be at work.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    relay.reset();
    // The session's threads would run on here, in a library no longer loaded.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CRelayKit next;
    std::printf("start=%d left=%d\n", start, next.isActive());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--destroy-streaming") == 0)
        return DestroyWhileStreaming(argv[2]);
    const char* address = argc > 1 ? argv[1] : "127.0.7.250";
    CRelayKit relay;
    const int start = relay.startConnect(address, nullptr, nullptr);
    const int active = relay.isActive();
    const int stop = relay.stopConnect();
    const int after = relay.isActive();
    std::printf("start=%d active=%d stop=%d after=%d\n", start, active, stop, after);
    return 0;
}
