#pragma once
// The live area is painted from a copy of the camera picture already scaled
// to it, made on the camera's thread: the user-interface thread then only
// copies pixels (a smooth transform of a full-size 24-bit picture at every
// frame is the most expensive way there is to paint it).

#include "capture/JpegDecoder.h"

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

// The DCT scale a camera JPEG of `frame` pixels is decoded at for a live
// area of `area` pixels: the smallest of TurboJPEG's reduced decodes whose
// picture is at least half the area's size each way, so the one scaling
// onto the area that follows enlarges by less than two and never drops a
// pixel of what was decoded (bench/results/frame-path.md measures each
// scale at each size). 1/1 for an empty area.
DecodeScale LiveDecodeScale(cv::Size frame, cv::Size area);

// `bgrx` (8-bit, 4 channels) onto `area` into `screen` with one linear
// scaling, halving by averaging first while it is twice the area or more,
// on the calling thread alone. A picture of the area's size becomes
// `screen` itself, without a copy. False (and `screen` empty) for an empty
// picture or area.
bool ScaleBgrxOntoArea(const cv::Mat& bgrx, cv::Size area, cv::Mat& screen);

} // namespace capture
