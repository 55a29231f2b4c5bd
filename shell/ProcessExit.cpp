#include "shell/ProcessExit.h"

#include <cstdio>
#include <unistd.h>

namespace {
std::function<void(int)>& Handler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void EndProcessNow(int code) {
    if (Handler()) {
        Handler()(code);
        return;
    }
    std::fflush(nullptr);
    ::_exit(code);
}

void SetEndProcessHandlerForTests(std::function<void(int)> handler) {
    Handler() = std::move(handler);
}
