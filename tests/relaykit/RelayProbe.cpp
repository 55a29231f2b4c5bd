// A tiny program linked against the bridge: prints what its three operations
// answer, so a test can run it from a folder of its choosing.
#include "relaykit/RelayKit.h"

#include <cstdio>

int main(int argc, char** argv) {
    const char* address = argc > 1 ? argv[1] : "127.0.7.250";
    CRelayKit relay;
    const int start = relay.startConnect(address, nullptr, nullptr);
    const int active = relay.isActive();
    const int stop = relay.stopConnect();
    const int after = relay.isActive();
    std::printf("start=%d active=%d stop=%d after=%d\n", start, active, stop, after);
    return 0;
}
