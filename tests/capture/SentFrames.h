#pragma once
// What the Wi-Fi camera simulator sent, for tests that check a recording
// against it: the frames of its frame log (--frame-log) with the JPEGs it
// dumped (--dump-dir), and the camera's scan data in a JPEG (StreamKit puts
// its own header before it, so a delivered picture and the dumped one
// differ there and agree in the scan data).

#include <cstdint>
#include <string>
#include <vector>

namespace recordingtest {

std::vector<uint8_t> ReadBytes(const std::string& path);

// The dumped JPEG of every frame in the log, in the order sent.
std::vector<std::vector<uint8_t>> SentFrames(const std::string& log, const std::string& dumps);

// The scan data of `jpeg`; empty when it has none.
std::vector<uint8_t> ScanData(const std::vector<uint8_t>& jpeg);

} // namespace recordingtest
