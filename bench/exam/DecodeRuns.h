#pragma once
// Decoding the camera's own frames in this process: bare TurboJPEG (exact
// and fast DCT), OpenCV's decoder, the program's decoder, and the program's
// decoder with the frame sink's work (FrameBuffer and the live area's
// scaled copy). Process CPU per frame.

#include "BenchSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Frames = std::vector<std::vector<uint8_t>>;

enum class Decoder {
    TurboJpeg,        // tjDecompress2 to BGR, accurate integer DCT
    TurboJpegFastDct, // the same with TJFLAG_FASTDCT
    OpenCv,           // cv::imdecode, IMREAD_UNCHANGED (the program's decoder before)
    Program,          // capture::JpegDecoder into a reused picture
    FullDecodeAdopt,  // the same, handed to exam::FrameStore::Adopt (the path before the JPEG sink)
    ProgramWithSink,  // the bytes into exam::FrameStore::SinkJpeg with the live area 924 x 694
    ProgramWithScale, // the same with the scale on
};

const char* DecoderName(Decoder decoder);

// CPU ms per frame decoding `count` frames (the recorded ones in turn).
double DecodeCpuMs(const Frames& frames, Decoder decoder, Pace pace, int count);

} // namespace bench
