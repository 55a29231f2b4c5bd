#pragma once
// Where the USB camera code writes its log lines (the program's error log
// once wired). The sink may be called on a capture thread as well as on the
// user-interface thread, so it must be safe to call from any thread and
// return promptly.

#include <functional>
#include <string>

using UsbLogSink = std::function<void(const std::string& line)>;

inline void UsbLog(const UsbLogSink& sink, const std::string& line) {
    if (sink)
        sink(line);
}
