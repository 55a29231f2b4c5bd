#pragma once
// Picture files whose header names a size their few bytes do not hold: a
// decoder that trusts the header takes memory for the whole size before it
// finds the data missing, and decodes what is there into a grey picture.

#include <cstdint>
#include <string>

// A real JPEG of 16 x 16 pixels whose frame header names width x height
// (at most 65535 a side). `grey`: one colour component.
std::string JpegNamingSize(int width, int height, bool grey = false);

// A real PNG of 8 x 8 pixels whose IHDR names width x height.
std::string PngNamingSize(uint32_t width, uint32_t height);

// A 24-bit BMP header naming width x height (negative: top-down), with
// one row of pixels.
std::string BmpNamingSize(int32_t width, int32_t height);

// A real JPEG of width x height pixels.
std::string JpegOfSize(int width, int height);

// Writes `bytes` to `path`; false when that failed.
bool WriteBytes(const std::string& path, const std::string& bytes);
