#include "exam/ScaleOverlay.h"

#include <cstdio>
#include <opencv2/imgproc.hpp>

namespace exam {

namespace {
const cv::Scalar kRed(0, 0, 255);
constexpr int kMajorStep = 100;
constexpr int kMajorHalf = 30;
constexpr int kMinorStep = 10;
constexpr int kMinorHalf = 10;

std::string LabelText(const char* format, double millimetres) {
    char text[32];
    std::snprintf(text, sizeof text, format, millimetres);
    return text;
}
} // namespace

ScaleStyle ScaleStyleForWidth(int width) {
    if (width < 1600)
        return {1, 0.5};
    if (width < 2500)
        return {2, 1.0};
    return {3, 2.0};
}

std::vector<ScaleLabel> ScaleLabels(cv::Size size, const optics::Scale& scale) {
    std::vector<ScaleLabel> labels;
    const int w = size.width, h = size.height;
    if (w <= 0 || h <= 0)
        return labels;
    const int cx = w / 2, cy = h / 2;
    const double m = scale.MmPerPixel(w);
    // Labels move to the other side of an axis that runs close to an edge.
    const int labelY = cy > h - 100 ? cy - 40 : cy + 30;
    const int labelX = cx > w - 100 ? cx - 80 : cx + 30;
    for (int k = 1; k <= w / 200; ++k)
        labels.push_back({LabelText("-%.2f", kMajorStep * k * m), {cx - kMajorStep * k, labelY}});
    for (int k = 1; k <= (w - cx) / kMajorStep; ++k)
        labels.push_back({LabelText("%.2f", kMajorStep * k * m), {cx + kMajorStep * k, labelY}});
    for (int k = 1; k <= cy / kMajorStep; ++k)
        labels.push_back({LabelText("-%.2f", kMajorStep * k * m), {labelX, cy - kMajorStep * k}});
    for (int k = 1; k <= (h - cy) / kMajorStep; ++k)
        labels.push_back({LabelText("%.2f", kMajorStep * k * m), {labelX, cy + kMajorStep * k}});
    return labels;
}

void ScaleOverlay(cv::Mat& image, const optics::Scale& scale) {
    if (image.empty())
        return;
    const int w = image.cols, h = image.rows;
    const int cx = w / 2, cy = h / 2;
    const ScaleStyle style = ScaleStyleForWidth(w);
    const int t = style.lineThickness;

    cv::line(image, {0, cy}, {w, cy}, kRed, t);
    cv::line(image, {cx, 0}, {cx, h}, kRed, t);

    for (int k = 1; k <= w / 200; ++k) {
        const int x = cx - kMajorStep * k;
        cv::line(image, {x, cy - kMajorHalf}, {x, cy + kMajorHalf}, kRed, t);
    }
    for (int k = 1; k <= (w - cx) / kMajorStep; ++k) {
        const int x = cx + kMajorStep * k;
        cv::line(image, {x, cy - kMajorHalf}, {x, cy + kMajorHalf}, kRed, t);
    }
    for (int k = 1; k <= cy / kMajorStep; ++k) {
        const int y = cy - kMajorStep * k;
        cv::line(image, {cx - kMajorHalf, y}, {cx + kMajorHalf, y}, kRed, t);
    }
    for (int k = 1; k <= (h - cy) / kMajorStep; ++k) {
        const int y = cy + kMajorStep * k;
        cv::line(image, {cx - kMajorHalf, y}, {cx + kMajorHalf, y}, kRed, t);
    }
    for (const ScaleLabel& label : ScaleLabels(image.size(), scale))
        cv::putText(image, label.text, label.origin, cv::FONT_HERSHEY_SIMPLEX, style.textScale,
                    kRed, 1);

    for (int i = 1; i <= cx / kMinorStep + 1; ++i) {
        const int x = cx - kMinorStep * i;
        cv::line(image, {x, cy - kMinorHalf}, {x, cy + kMinorHalf}, kRed, t);
    }
    for (int i = 1; i <= (w - cx) / kMinorStep + 1; ++i) {
        const int x = cx + kMinorStep * i;
        cv::line(image, {x, cy - kMinorHalf}, {x, cy + kMinorHalf}, kRed, t);
    }
    for (int i = 1; i <= cy / kMinorStep + 1; ++i) {
        const int y = cy - kMinorStep * i;
        cv::line(image, {cx - kMinorHalf, y}, {cx + kMinorHalf, y}, kRed, t);
    }
    for (int i = 1; i <= (h - cy) / kMinorStep + 1; ++i) {
        const int y = cy + kMinorStep * i;
        cv::line(image, {cx - kMinorHalf, y}, {cx + kMinorHalf, y}, kRed, t);
    }
}

} // namespace exam
