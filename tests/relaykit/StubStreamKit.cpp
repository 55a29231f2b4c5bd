// A stand-in stream library for the bridge tests: it answers with numbers
// no real library gives, and records what it was passed.
#include <cstdio>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void Note(const char* what, const char* detail) {
    if (const char* path = std::getenv("RELAYKIT_STUB_LOG")) {
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s %s\n", what, detail ? detail : "-");
            std::fclose(f);
        }
    }
}
} // namespace

EXPORT int startStream(const char* host, void*, void*) {
    Note("startStream", host);
    return 42;
}

#ifndef STUB_START_ONLY
EXPORT int stopStream() {
    Note("stopStream", nullptr);
    return 7;
}

EXPORT int isActive() {
    return 5;
}
#endif
