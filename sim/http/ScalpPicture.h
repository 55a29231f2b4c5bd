#pragma once
// The simulator's pictures, upright: either a file scaled to the stream
// size, or a moving synthetic view of a magnified scalp with hairs.
//
// Orientation marker (synthetic picture only): a solid green square in the
// top-left corner of the upright picture, so a receiver can check that it
// turned the camera's upside-down frames the right way up.

#include <algorithm>
#include <opencv2/core.hpp>
#include <string>

inline constexpr int kMarkerDivisor = 8;          // square side = min(w, h) / 8
inline const cv::Scalar kMarkerColour{0, 200, 0}; // BGR

// The marker's rectangle in an upright picture of the given size.
inline cv::Rect OrientationMarker(cv::Size size) {
    const int side = std::max(4, std::min(size.width, size.height) / kMarkerDivisor);
    const int margin = side / 4;
    return {margin, margin, side, side};
}

class ScalpPicture {
public:
    explicit ScalpPicture(cv::Size size);
    // False when the file cannot be read as a picture.
    bool LoadFile(const std::string& path);
    // Upright picture number `frame` (the synthetic view drifts slowly).
    cv::Mat Frame(long frame) const;

private:
    cv::Size size_;
    cv::Mat still_; // from a file
    cv::Mat scalp_; // larger than size_, the view moves across it
};
