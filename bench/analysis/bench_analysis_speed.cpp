// Time of the micrometer calibration and of one hair-diameter drag on
// 1280 x 960 pictures, each as a ratio of a TurboJPEG decode of the same
// picture (tjDecompress2 to BGR, the decoder the cameras use), measured in
// one run on the same machine. The analyses run on the decoded picture;
// OpenCV's own threads are counted as they come (wall time), and again with
// OpenCV held to one thread.
//
// Usage: bench_analysis_speed [repeats]   (default 15)

#include "analysis/HairEdges.h"
#include "analysis/MicrometerCalibration.h"
#include "tests/synthetic/HairPicture.h"
#include "tests/synthetic/MicrometerPicture.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MedianSeconds(int repeats, const std::function<void()>& work) {
    std::vector<double> times;
    work(); // warm-up
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::vector<unsigned char> Jpeg(const cv::Mat& picture) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 85});
    return bytes;
}

double DecodeSeconds(const std::vector<unsigned char>& jpeg, int repeats) {
    tjhandle handle = tjInitDecompress();
    int w = 0, h = 0, sub = 0, space = 0;
    tjDecompressHeader3(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &w, &h, &sub,
                        &space);
    std::vector<unsigned char> bgr(static_cast<size_t>(w) * h * 3);
    const double seconds = MedianSeconds(repeats, [&] {
        tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), bgr.data(), w,
                      w * 3, h, TJPF_BGR, 0);
    });
    tjDestroy(handle);
    return seconds;
}

struct Row {
    const char* what;
    double decode = 0.0, analysis = 0.0, analysisOneThread = 0.0;
};

// Times `work` with OpenCV's threads as they come, then with one.
void TimeAnalysis(Row& row, int repeats, int threads, const std::function<void()>& work) {
    cv::setNumThreads(threads);
    row.analysis = MedianSeconds(repeats, work);
    cv::setNumThreads(1);
    row.analysisOneThread = MedianSeconds(repeats, work);
    cv::setNumThreads(threads);
}

void Print(const Row& r) {
    std::printf("| %s | %.2f | %.2f | %.1f | %.2f | %.1f |\n", r.what, r.decode * 1e3,
                r.analysis * 1e3, r.analysis / r.decode, r.analysisOneThread * 1e3,
                r.analysisOneThread / r.decode);
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const int threads = cv::getNumThreads();
    std::vector<Row> rows;

    // Slides: 50X with 0.1 mm, 200X with 0.1 mm and with 0.01 mm.
    const struct {
        const char* what;
        double pxPerMm, divisionMm;
    } slides[] = {{"calibrate, 50X, 0.1 mm (90 lines)", 142.0, 0.1},
                  {"calibrate, 200X, 0.1 mm (22 lines)", 580.0, 0.1},
                  {"calibrate, 200X, 0.01 mm (101 lines)", 580.0, 0.01}};
    for (const auto& s : slides) {
        synthetic::MicrometerScene scene;
        scene.width = 1280;
        scene.height = 960;
        scene.pxPerMm = s.pxPerMm;
        scene.divisionMm = s.divisionMm;
        scene.angleDeg = 11.0;
        scene.indexAtCentre = 48.5;
        scene.degradation.blurSigmaPx = 0.8;
        scene.degradation.noiseSd = 0.01;
        const std::vector<unsigned char> jpeg = Jpeg(synthetic::DrawMicrometer(scene));
        const cv::Mat picture = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        Row row{s.what};
        row.decode = DecodeSeconds(jpeg, repeats);
        TimeAnalysis(row, repeats, threads, [&] {
            if (!analysis::CalibrateFromMicrometer(picture, s.divisionMm).calibration)
                std::fprintf(stderr, "bench_analysis_speed: %s found no scale\n", s.what);
        });
        rows.push_back(row);
    }

    // Drags across hairs: thin at 50X (the blur is pooled over), thick at 200X.
    const struct {
        const char* what;
        bool x200;
        double widthUm;
    } hairs[] = {{"diameter, 50X, 20 um hair (2.8 px)", false, 20.0},
                 {"diameter, 50X, 80 um hair (11 px)", false, 80.0},
                 {"diameter, 200X, 80 um hair (47 px)", true, 80.0}};
    for (const auto& h : hairs) {
        synthetic::HairScene scene;
        scene.width = 1280;
        scene.height = 960;
        scene.pxPerMm = 1280 / (h.x200 ? 2.2 : 9.0);
        scene.widthUm = h.widthUm;
        scene.crossing = {600, 500};
        scene.hairAngleDeg = 28.0;
        scene.dragAngleToHairDeg = 75.0;
        scene.dragBeforePx = scene.dragAfterPx = 10.0 + 0.5 * scene.WidthPx();
        scene.degradation.blurSigmaPx = 0.8;
        scene.degradation.noiseSd = 0.01;
        const synthetic::HairPicture drawn = synthetic::DrawHair(scene);
        const std::vector<unsigned char> jpeg = Jpeg(drawn.picture);
        const cv::Mat picture = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        Row row{h.what};
        row.decode = DecodeSeconds(jpeg, repeats);
        TimeAnalysis(row, repeats, threads, [&] {
            if (!analysis::MeasureHairDiameter(picture, drawn.dragFrom, drawn.dragTo).diameter)
                std::fprintf(stderr, "bench_analysis_speed: %s found no hair\n", h.what);
        });
        rows.push_back(row);
    }

    std::printf("\n## Picture analyses on 1280 x 960 pictures against a TurboJPEG decode\n\n");
    std::printf("Median of %d runs each; OpenCV with %d threads, then with one.\n\n", repeats,
                threads);
    std::printf("| Analysis | TurboJPEG decode, ms | Analysis, ms | Ratio | Analysis, one "
                "thread, ms | Ratio, one thread |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows)
        Print(r);
    return 0;
}
