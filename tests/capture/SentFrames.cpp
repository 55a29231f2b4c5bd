#include "SentFrames.h"

#include "streamkit/JpegHeader.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace recordingtest {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::vector<uint8_t>> SentFrames(const std::string& log, const std::string& dumps) {
    std::vector<std::vector<uint8_t>> frames;
    std::ifstream in(log);
    long id = 0;
    std::string rest;
    while (in >> id && std::getline(in, rest)) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06ld.jpg", id);
        frames.push_back(ReadBytes(dumps + name));
    }
    return frames;
}

std::vector<uint8_t> ScanData(const std::vector<uint8_t>& jpeg) {
    streamkit::ScanSpan span;
    if (!streamkit::FindScanData(jpeg.data(), jpeg.size(), span))
        return {};
    return std::vector<uint8_t>(jpeg.begin() + long(span.offset),
                                jpeg.begin() + long(span.offset + span.length));
}

} // namespace recordingtest
