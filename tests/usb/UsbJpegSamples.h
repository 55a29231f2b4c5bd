#pragma once
// JPEG pictures for the USB camera tests: made with OpenCV, and damaged or
// hostile variants of them.

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

// A picture of four coloured quarters with a gradient, so that a turned or
// mirrored picture shows.
cv::Mat QuarteredPicture(int width, int height);

std::vector<uint8_t> EncodeJpeg(const cv::Mat& bgr, int quality = 90);

// The same JPEG with its frame header claiming another size.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> jpeg, int width, int height);

// The same JPEG without its Huffman tables, as many UVC cameras send MJPEG.
std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg);
