/*
 * Encodes small one-colour pictures in memory and overwrites the size fields in their headers, so
 * that header and pixel data disagree. The JPEG, PNG and BMP builders patch byte positions in the
 * order their format uses, high byte first except for BMP. JpegOfSize leaves its header as
 * encoded, and WriteBytes puts a finished string on disk.
 */
#include "tests/support/HugePictures.h"

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <vector>

namespace {

std::string Encoded(const cv::Mat& picture, const char* extension) {
    std::vector<uchar> bytes;
    if (!cv::imencode(extension, picture, bytes))
        throw std::runtime_error("cannot encode a test picture");
    return std::string(bytes.begin(), bytes.end());
}

void PutBigEndian16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v);
}

void PutBigEndian32(std::string& s, size_t at, uint32_t v) {
    PutBigEndian16(s, at, v >> 16);
    PutBigEndian16(s, at + 2, v & 0xFFFF);
}

void PutLittleEndian32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

} // namespace

std::string JpegNamingSize(int width, int height, bool grey) {
    cv::Mat picture = grey ? cv::Mat(16, 16, CV_8UC1, cv::Scalar(90))
                           : cv::Mat(16, 16, CV_8UC3, cv::Scalar(40, 90, 200));
    std::string jpeg = Encoded(picture, ".jpg");
    // Segments of varying length may come before the frame header, so its marker is searched for;
    // a height of 9000 then becomes the bytes 23 28 at sof + 5.
    const size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos)
        throw std::runtime_error("no baseline frame header");
    // marker, length (2), precision (1), height (2), width (2)
    PutBigEndian16(jpeg, sof + 5, static_cast<uint32_t>(height));
    PutBigEndian16(jpeg, sof + 7, static_cast<uint32_t>(width));
    return jpeg;
}

std::string PngNamingSize(uint32_t width, uint32_t height) {
    std::string png = Encoded(cv::Mat(8, 8, CV_8UC3, cv::Scalar(0, 0, 255)), ".png");
    // Signature (8), chunk length (4) and chunk type (4) come first, so the width starts at 16.
    PutBigEndian32(png, 16, width);
    PutBigEndian32(png, 20, height);
    return png;
}

std::string BmpNamingSize(int32_t width, int32_t height) {
    std::string bmp = Encoded(cv::Mat(1, 4, CV_8UC3, cv::Scalar(0, 255, 0)), ".bmp");
    // The 14-byte file header and a 4-byte header size precede the width. The cast keeps a
    // negative value's bit pattern: -1 becomes FF FF FF FF.
    PutLittleEndian32(bmp, 18, static_cast<uint32_t>(width));
    PutLittleEndian32(bmp, 22, static_cast<uint32_t>(height));
    return bmp;
}

std::string JpegOfSize(int width, int height) {
    return Encoded(cv::Mat(height, width, CV_8UC3, cv::Scalar(60, 120, 180)), ".jpg");
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
