#include "ScaleModes.h"

#include "capture/LiveScaling.h"

#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

namespace bench {

namespace {
double Psnr(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat a3, b3;
    cv::cvtColor(a, a3, cv::COLOR_BGRA2BGR);
    cv::cvtColor(b, b3, cv::COLOR_BGRA2BGR);
    return cv::PSNR(a3, b3);
}
} // namespace

std::vector<ScaleModeRow> MeasureScaleModes(const Frames& frames, cv::Size area, int count,
                                            double& referenceCpuMs) {
    std::vector<ScaleModeRow> rows;
    if (frames.empty())
        return rows;
    capture::JpegDecoder decoder;
    cv::Size frameSize;
    if (decoder.ReadSize(frames[0].data(), frames[0].size(), frameSize) !=
        capture::JpegDecodeResult::Decoded)
        return rows;
    auto frame = [&](int i) -> const std::vector<uint8_t>& { return frames[i % frames.size()]; };

    // The picture the live area showed before, of each recorded frame.
    std::vector<cv::Mat> reference(frames.size());
    cv::Mat full, screen, scratch;
    referenceCpuMs = CpuMsPerCall(count, Pace::Camera, [&](int i) {
        decoder.Decode(frame(i).data(), frame(i).size(), full);
        capture::ScaleForLiveArea(full, area, screen, scratch);
    });
    for (std::size_t i = 0; i < frames.size(); ++i) {
        decoder.Decode(frames[i].data(), frames[i].size(), full);
        capture::ScaleForLiveArea(full, area, reference[i], scratch);
    }

    const capture::DecodeScale chosen = capture::LiveDecodeScale(frameSize, area);
    int factors = 0;
    const tjscalingfactor* all = tjGetScalingFactors(&factors);
    for (int f = 0; f < factors; ++f) {
        const capture::DecodeScale scale{all[f].num, all[f].denom};
        if (scale.num > scale.denom)
            continue;
        ScaleModeRow row;
        row.scale = scale;
        row.decoded = capture::ScaledSize(frameSize, scale);
        row.chosen = scale == chosen;
        cv::Mat small, onArea;
        row.cpuMs = CpuMsPerCall(count, Pace::Camera, [&](int i) {
            decoder.DecodeForScreen(frame(i).data(), frame(i).size(), scale, small);
            capture::ScaleBgrxOntoArea(small, area, onArea);
        });
        double psnr = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            decoder.DecodeForScreen(frames[i].data(), frames[i].size(), scale, small);
            capture::ScaleBgrxOntoArea(small, area, onArea);
            psnr += Psnr(onArea, reference[i]);
        }
        row.psnrDb = psnr / static_cast<double>(frames.size());
        rows.push_back(row);
    }
    return rows;
}

} // namespace bench
