#pragma once
// What a real camera does to a picture, applied to a clean synthetic one:
// uneven light, dust, optical blur, sensor noise and JPEG. The synthetic
// micrometer and hair pictures share it.

#include <opencv2/core.hpp>

#include <cstdint>

namespace synthetic {

struct Degradation {
    double vignetting = 0.0; // brightness lost at the corners (0..1)
    double lightSlope = 0.0; // brightness change from one side to the other (0..1)
    double lightDirectionDeg = 0.0;
    int dustSpecks = 0;       // soft dark specks
    int fibres = 0;           // thin dark threads
    double blurSigmaPx = 0.0; // Gaussian blur of the optics
    double noiseSd = 0.0;     // sensor noise, in parts of full scale
    int jpegQuality = 0;      // 0: no JPEG
    std::uint64_t seed = 1;   // dust and noise
};

// `clean`: float blue-green-red in 0..1. Returns the 8-bit picture the
// camera would deliver.
cv::Mat Degrade(const cv::Mat& clean, const Degradation& degradation);

// A well-spread RNG state from a trial number and a salt (cv::RNG gives
// alike first draws for neighbouring seeds).
std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t salt);

// A random degradation of the kind the trials use (light, dust, blur,
// noise, JPEG), from `rng`.
Degradation RandomDegradation(cv::RNG& rng, double maxBlurPx);

} // namespace synthetic
