#pragma once
// The live area is painted from a copy of the camera picture already scaled
// to it, made on the camera's thread: the user-interface thread then only
// copies pixels (a smooth transform of a full-size 24-bit picture at every
// frame is the most expensive way there is to paint it).

#include <opencv2/core.hpp>

namespace capture {

// Scales `picture` (8-bit, 1, 3 or 4 channels in blue-green-red order)
// linearly over `area` into `bgrx`: 8-bit, 4 channels, blue, green, red and
// 255, which is a 32-bit RGB picture in memory (QImage::Format_RGB32).
// `bgrx` and `scratch` keep their buffers from call to call when nobody else
// holds them. Runs on the calling thread alone: a camera thread scaling a
// picture 25 times a second would otherwise wake OpenCV's whole thread pool
// for a millisecond's work each time, which costs about three times the
// processor time. False (and `bgrx` empty) for an empty area or picture.
bool ScaleForLiveArea(const cv::Mat& picture, cv::Size area, cv::Mat& bgrx, cv::Mat& scratch);

} // namespace capture
