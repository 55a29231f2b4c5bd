#include "DecodeRuns.h"

#include "capture/JpegDecoder.h"
#include "exam/FrameStore.h"

#include <opencv2/imgcodecs.hpp>
#include <turbojpeg.h>

namespace bench {

namespace {
// The live area of the 1920 x 1040 work area the benchmarks use.
const cv::Size kLiveArea(924, 694);
} // namespace

const char* DecoderName(Decoder decoder) {
    switch (decoder) {
    case Decoder::TurboJpeg:
        return "TurboJPEG bare (tjDecompress2 to BGR)";
    case Decoder::TurboJpegFastDct:
        return "TurboJPEG fast DCT (TJFLAG_FASTDCT)";
    case Decoder::OpenCv:
        return "cv::imdecode";
    case Decoder::Program:
        return "Mirendo decode only (capture::JpegDecoder)";
    case Decoder::FullDecodeAdopt:
        return "full decode + FrameStore::Adopt (the path before)";
    case Decoder::ProgramWithSink:
        return "Mirendo frame sink (FrameStore::SinkJpeg: live copy decoded for the area)";
    case Decoder::ProgramWithScale:
        return "Mirendo frame sink with the scale on";
    }
    return "?";
}

double DecodeCpuMs(const Frames& frames, Decoder decoder, Pace pace, int count) {
    if (frames.empty())
        return 0;
    auto frame = [&](int i) -> const std::vector<uint8_t>& { return frames[i % frames.size()]; };
    switch (decoder) {
    case Decoder::TurboJpeg:
    case Decoder::TurboJpegFastDct: {
        tjhandle handle = tjInitDecompress();
        const int flags = decoder == Decoder::TurboJpegFastDct ? TJFLAG_FASTDCT : 0;
        std::vector<uint8_t> bgr;
        const double ms = CpuMsPerCall(count, pace, [&](int i) {
            const auto& f = frame(i);
            int w = 0, h = 0, sub = 0, space = 0;
            tjDecompressHeader3(handle, f.data(), f.size(), &w, &h, &sub, &space);
            bgr.resize(std::size_t(w) * h * 3);
            tjDecompress2(handle, f.data(), f.size(), bgr.data(), w, w * 3, h, TJPF_BGR, flags);
        });
        tjDestroy(handle);
        return ms;
    }
    case Decoder::OpenCv:
        return CpuMsPerCall(count, pace, [&](int i) {
            const auto& f = frame(i);
            const cv::Mat bytes(1, static_cast<int>(f.size()), CV_8UC1,
                                const_cast<uint8_t*>(f.data()));
            cv::Mat picture = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
        });
    case Decoder::Program: {
        capture::JpegDecoder jpeg;
        cv::Mat picture;
        return CpuMsPerCall(count, pace, [&](int i) {
            const auto& f = frame(i);
            jpeg.Decode(f.data(), f.size(), picture);
        });
    }
    case Decoder::FullDecodeAdopt: {
        capture::JpegDecoder jpeg;
        exam::FrameStore store;
        store.SetLiveFlag(1);
        store.SetScreenSize(kLiveArea);
        cv::Mat picture;
        return CpuMsPerCall(count, pace, [&](int i) {
            const auto& f = frame(i);
            if (jpeg.Decode(f.data(), f.size(), picture) == capture::JpegDecodeResult::Decoded)
                store.Adopt(picture, i);
        });
    }
    case Decoder::ProgramWithSink:
    case Decoder::ProgramWithScale: {
        exam::FrameStore store;
        store.SetLiveFlag(1);
        store.SetScreenSize(kLiveArea);
        store.SetScaleFlag(decoder == Decoder::ProgramWithScale);
        return CpuMsPerCall(count, pace, [&](int i) {
            const auto& f = frame(i);
            store.SinkJpeg(f.data(), f.size(), i);
        });
    }
    }
    return 0;
}

} // namespace bench
