#pragma once
// Command line of the Wi-Fi camera simulator.

#include "sim/wifi/CameraLink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

struct Silence {
    uint64_t afterFrame = 0; // counted over every frame sent
    int milliseconds = 0;
};

struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 8800;
    std::vector<std::string> images;
    int width = 640;
    int height = 360;
    int quality = 75;
    double fps = 25;
    std::optional<uint64_t> frames;
    std::optional<double> durationSeconds;
    int lingerMs = 500;
    double linkMbps = 200;
    Injection injection;
    std::vector<Silence> silences;
    std::vector<uint64_t> buttonAtFrames;
    int buttonEveryMs = 0;
    std::string dumpDir;
    std::string frameLog;
    bool verbose = false;
    bool help = false;
};

// Parses argv; on failure returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string HelpText();

} // namespace camsim
