#include "streamkit/Debug.h"
#include "streamkit/streamkit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace streamkit {
namespace {

std::mutex g_sinkLock;
streamkit_debug_sink g_sink = nullptr;
void* g_sinkUser = nullptr;
std::atomic<bool> g_hasSink{false};

bool StderrWanted() {
    static const bool wanted = [] {
        const char* v = std::getenv("STREAMKIT_DEBUG");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    return wanted;
}

} // namespace

void DebugLine(const char* line) {
    if (g_hasSink.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        if (g_sink) {
            try {
                g_sink(line, g_sinkUser);
            } catch (...) {
            }
        }
    }
    if (StderrWanted())
        std::fputs(line, stderr);
}

} // namespace streamkit

extern "C" STREAMKIT_API void streamkit_set_debug_sink(streamkit_debug_sink sink, void* user) {
    std::lock_guard<std::mutex> lock(streamkit::g_sinkLock);
    streamkit::g_sink = sink;
    streamkit::g_sinkUser = user;
    streamkit::g_hasSink.store(sink != nullptr, std::memory_order_release);
}
