#include "analysis/BandSample.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace analysis {

BandProfile SampleBand(const cv::Mat& grey, cv::Point2d origin, cv::Point2d across,
                       cv::Point2d along, double fromT, double toT, double stepT, double halfLength,
                       BandEdge edge) {
    BandProfile profile;
    const int columns = static_cast<int>(std::floor((toT - fromT) / stepT)) + 1;
    const int half = std::max(0, static_cast<int>(std::lround(halfLength)));
    const int rows = 2 * half + 1;
    if (columns < 3)
        return profile;
    cv::Mat mapX(rows, columns, CV_32F), mapY(rows, columns, CV_32F);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double t = fromT + c * stepT, s = r - half;
            const cv::Point2d p = origin + across * t + along * s;
            if (edge == BandEdge::Refuse &&
                (p.x < 0.0 || p.y < 0.0 || p.x > grey.cols - 1.0 || p.y > grey.rows - 1.0))
                return profile;
            mapX.at<float>(r, c) = static_cast<float>(p.x);
            mapY.at<float>(r, c) = static_cast<float>(p.y);
        }
    cv::Mat band;
    cv::remap(grey, band, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    // Each column sorted, its middle half averaged.
    cv::Mat sorted;
    cv::sort(band, sorted, cv::SORT_EVERY_COLUMN | cv::SORT_ASCENDING);
    const int from = rows / 4, to = std::max(from + 1, rows - rows / 4);
    cv::Mat middle;
    cv::reduce(sorted.rowRange(from, to), middle, 0, cv::REDUCE_AVG, CV_64F);
    profile.value.assign(middle.begin<double>(), middle.end<double>());
    for (int c = 0; c < columns; ++c)
        profile.t.push_back(fromT + c * stepT);
    profile.valid = true;
    return profile;
}

} // namespace analysis
