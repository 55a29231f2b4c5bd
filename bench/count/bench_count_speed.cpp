// How long counting the hairs of a 1280 x 960 picture takes, as a ratio of
// a TurboJPEG decode of the same picture's JPEG file, on one core (OpenCV's
// own threads off): pictures of the synthetic set at 50X (the full
// working scale) and at 200X (worked at a quarter of the pixels).
//
//   bench_count_speed [--rounds N]
#include "analysis/HairCount.h"
#include "tests/synthetic/HairSceneSet.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double MedianMs(int rounds, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    cv::setNumThreads(1);
    tjhandle decoder = tjInitDecompress();
    if (!decoder) {
        std::fprintf(stderr, "bench_count_speed: no TurboJPEG decoder\n");
        return 1;
    }
    std::printf("Hair count of 1280 x 960 pictures against a TurboJPEG decode of the same "
                "JPEG, one core, median of %d runs each\n\n",
                rounds);
    std::printf("| Picture | hairs | decode (ms) | count (ms) | count / decode |\n");
    std::printf("|---|---|---|---|---|\n");
    int failures = 0;
    // Set pictures 0, 4, 8 (1280 x 960 at 50X, sparse to dense) and 2 (200X).
    for (const int index : {0, 4, 8, 16, 2, 6}) {
        const synthetic::HairSceneSpec spec = synthetic::CountingSetSpec(index);
        const synthetic::HairScene scene = synthetic::MakeHairScene(spec);
        std::vector<uchar> jpeg;
        cv::imencode(".jpg", scene.picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, spec.jpegQuality});
        cv::Mat decoded(spec.height, spec.width, CV_8UC3);
        const double decodeMs = MedianMs(rounds, [&] {
            if (tjDecompress2(decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                              decoded.data, decoded.cols, 0, decoded.rows, TJPF_BGR, 0) != 0)
                ++failures;
        });
        int hairs = 0;
        const double countMs = MedianMs(rounds, [&] {
            const analysis::CountOutcome outcome =
                analysis::CountHairs(decoded, scene.MmPerPixel());
            hairs = outcome.count.Shafts();
        });
        std::printf("| %s, %d true hairs | %d | %.2f | %.1f | %.0f |\n",
                    spec.fieldMm > 5 ? "50X" : "200X", static_cast<int>(scene.hairs.size()), hairs,
                    decodeMs, countMs, countMs / decodeMs);
    }
    tjDestroy(decoder);
    if (failures > 0) {
        std::fprintf(stderr, "bench_count_speed: %d decodes failed\n", failures);
        return 1;
    }
    return 0;
}
