#include "tools/MarkDrawing.h"

#include <opencv2/imgproc.hpp>

namespace tools {

int MeasureTextFont() {
    return cv::FONT_HERSHEY_PLAIN | cv::FONT_ITALIC;
}

void DrawDensityMark(cv::Mat& picture, cv::Point at, DensityMark mark) {
    if (picture.empty())
        return;
    cv::circle(picture, at, kDensityMarkRadius,
               mark == DensityMark::Root ? kRootMarkColour : kVellusMarkColour,
               kDensityMarkThickness, cv::LINE_8);
}

void DrawMeasurement(cv::Mat& picture, const DragMeasurement& m) {
    if (picture.empty())
        return;
    if (m.kind == MeasureKind::Diameter) {
        cv::circle(picture, m.circleCentre, m.circleRadius, kDiameterColour, kMeasureThickness,
                   cv::LINE_8);
        cv::line(picture, m.lineFrom, m.lineTo, kDiameterColour, kMeasureThickness, cv::LINE_8);
    } else {
        cv::line(picture, m.lineFrom, m.lineTo, kLengthColour, kMeasureThickness, cv::LINE_8);
    }
    cv::putText(picture, m.text, m.textOrigin, MeasureTextFont(), kMeasureTextScale,
                kMeasureTextColour, kMeasureTextThickness, cv::LINE_8);
}

MeasurePictures::MeasurePictures(const cv::Mat& loaded) {
    if (loaded.empty())
        return;
    working_ = loaded.clone();
    kept_ = loaded.clone();
}

void MeasurePictures::ShowDrag(const std::optional<DragMeasurement>& inProgress) {
    if (kept_.empty())
        return;
    kept_.copyTo(working_);
    if (inProgress)
        DrawMeasurement(working_, *inProgress);
}

void MeasurePictures::KeepWorking() {
    if (!working_.empty())
        working_.copyTo(kept_);
}

} // namespace tools
