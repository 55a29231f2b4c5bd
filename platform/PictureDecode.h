#pragma once
// Decoding picture files into 8-bit blue-green-red pictures (OpenCV), with
// the header check of PictureHeader.h first: a file whose header names more
// pixels than the limits, or that is no JPEG, PNG or BMP, is never handed
// to a decoder. Every picture the program reads from a file with OpenCV
// (gallery thumbnails, the viewer, snapshots read again, tool pictures)
// comes through here.

#include <opencv2/core.hpp>
#include <string>
#include <string_view>

namespace platform {

// The file as a 3-channel colour picture; empty when it is missing, is no
// picture of a known kind, is too large, or does not decode.
cv::Mat ReadColorPicture(const std::string& path);

// The same for the bytes of a whole picture file.
cv::Mat DecodeColorPicture(std::string_view bytes);

} // namespace platform
