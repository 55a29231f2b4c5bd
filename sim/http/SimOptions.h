#pragma once
// Command line of the HTTP camera simulator.

#include <optional>
#include <string>
#include <vector>

enum class ProbeMode {
    Greet,  // send the greeting (after greetAfterMs)
    Silent, // accept and say nothing
    Wrong,  // greet with other letters
    Close,  // accept and close at once
    Off,    // do not listen: connections are refused
};

struct SimOptions {
    std::string address = "127.0.0.2";
    std::string greeting;
    ProbeMode probe = ProbeMode::Greet;
    int greetAfterMs = 0;
    int pressEveryMs = 0;           // 0: no periodic presses
    std::vector<std::string> texts; // sent in order to each control client
    int textGapMs = 300;
    std::string image; // empty: the synthetic scalp
    double fps = 15.0;
    int width = 640;
    int height = 480;
    int quality = 80;
    bool stream = true;        // false: the stream port is not served
    long stopAfterFrames = 0;  // 0: stream forever
    int vanishAfterMs = 0;     // 0: never vanish
    long stallAfterFrames = 0; // 0: never stall
    int stallMs = 0;           // how long a stall sends nothing
    double durationSeconds = 600.0;
};

// Parses argv; on error or --help prints to stderr/stdout and returns
// nullopt with `exitCode` set (0 for --help).
std::optional<SimOptions> ParseSimOptions(int argc, char** argv, int& exitCode);

// "a\\nb" -> "a" LF "b"; knows \n \r \t \\ and \0.
std::string UnescapeText(const std::string& text);
