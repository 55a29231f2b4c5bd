#include "tools/HairMeasure.h"

#include <cmath>
#include <numeric>
#include <utility>

namespace tools {

MeasureBand RateMeasure(double mm) {
    // Diameters and lengths share their bands.
    return static_cast<MeasureBand>(report::BandOf(report::RatedKind::Diameter, mm));
}

std::string_view MeasureRatingKey(MeasureKind kind, MeasureBand band) {
    return report::BandKey(kind == MeasureKind::Diameter ? report::RatedKind::Diameter
                                                         : report::RatedKind::Length,
                           static_cast<int>(band));
}

std::array<std::string, 4> MeasureLegendRules(std::string_view name) {
    const std::string text(name);
    return {text + "< 0.01", "0.01 <= " + text + "< 0.15", "0.15 <= " + text + "< 0.20",
            text + ">= 0.20"};
}

DragMeasurement MeasureDrag(MeasureKind kind, QPoint start, QPoint current,
                            const FrameMapping& mapping, const optics::Scale& scale) {
    const double xs = mapping.XScale();
    const double ys = mapping.YScale();
    const double mmPerPixel = scale.MmPerPixel(mapping.Picture().width());
    const double dx = (current.x() - start.x()) * xs;
    const double dy = (current.y() - start.y()) * ys;
    const double distance = std::sqrt(dx * dx + dy * dy); // picture pixels

    DragMeasurement out;
    out.kind = kind;
    out.lineFrom = mapping.FrameToPicture(start);
    out.lineTo = mapping.FrameToPicture(current);
    const cv::Point midpoint(static_cast<int>((start.x() + current.x()) * xs * 0.5),
                             static_cast<int>((start.y() + current.y()) * ys * 0.5));
    if (kind == MeasureKind::Diameter) {
        out.circleRadius = static_cast<int>(distance * 0.5);
        out.circleCentre = midpoint;
        out.valueMm = out.circleRadius * mmPerPixel * 2;
        out.text = "d=" + FormatFixed2(out.valueMm) + " mm";
        out.textOrigin = out.lineFrom;
    } else {
        out.valueMm = static_cast<int>(distance) * mmPerPixel;
        out.text = "l=" + FormatFixed2(out.valueMm) + " mm";
        out.textOrigin = midpoint;
    }
    return out;
}

std::optional<double> Average(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

HairMeasureSession::HairMeasureSession(const FrameMapping& mapping) : mapping_(mapping) {}

bool HairMeasureSession::Press(QPoint windowPoint) {
    if (!mapping_.Contains(windowPoint))
        return false;
    dragging_ = true;
    start_ = mapping_.ToFrame(windowPoint);
    current_.reset();
    return true;
}

std::optional<DragMeasurement> HairMeasureSession::Move(QPoint windowPoint,
                                                        const optics::Scale& scale) {
    if (!dragging_)
        return std::nullopt;
    const QPoint current = mapping_.ToFrame(windowPoint);
    if (current == start_)
        current_.reset();
    else
        current_ = MeasureDrag(kind_, start_, current, mapping_, scale);
    return current_;
}

std::optional<DragMeasurement> HairMeasureSession::Release() {
    if (!dragging_)
        return std::nullopt;
    dragging_ = false;
    std::optional<DragMeasurement> finished = std::exchange(current_, std::nullopt);
    if (finished) {
        (finished->kind == MeasureKind::Diameter ? diameters_ : lengths_)
            .push_back(finished->valueMm);
        finished_.push_back(*finished);
    }
    return finished;
}

std::optional<DragMeasurement> HairMeasureSession::UndoLast() {
    if (dragging_ || finished_.empty())
        return std::nullopt;
    DragMeasurement last = finished_.back();
    finished_.pop_back();
    // Its kind's values were added in the same order: it is their last.
    std::vector<double>& values = last.kind == MeasureKind::Diameter ? diameters_ : lengths_;
    if (!values.empty())
        values.pop_back();
    return last;
}

const std::vector<double>& HairMeasureSession::Values(MeasureKind kind) const {
    return kind == MeasureKind::Diameter ? diameters_ : lengths_;
}

std::optional<double> HairMeasureSession::AverageOf(MeasureKind kind) const {
    return Average(Values(kind));
}

std::string HairMeasureSession::AverageText(MeasureKind kind) const {
    const auto average = AverageOf(kind);
    return average ? FormatFixed2(*average) : std::string();
}

std::string HairMeasureSession::RatingKey(MeasureKind kind) const {
    const auto average = AverageOf(kind);
    return average ? std::string(MeasureRatingKey(kind, RateMeasure(*average))) : std::string();
}

std::optional<MeasureSaveTexts> MeasureSave(const HairMeasureSession& session,
                                            const TextLookup& text) {
    const auto diameter = session.AverageOf(MeasureKind::Diameter);
    const auto length = session.AverageOf(MeasureKind::Length);
    if (!diameter && !length)
        return std::nullopt;
    MeasureSaveTexts save;
    const auto resultText = [&](MeasureKind kind, double average) {
        return text(MeasureRatingKey(kind, RateMeasure(average))) + "(" + FormatFixed2(average) +
               " mm)";
    };
    if (diameter) {
        save.diameterText = resultText(MeasureKind::Diameter, *diameter);
        if (*diameter < kMeasureNormalFrom)
            save.problemTexts.push_back(text("IDS_ZJCL_DIAMETER_AVER") + ":" +
                                        text("IDS_ZJCL_FINE"));
    }
    if (length) {
        save.lengthText = resultText(MeasureKind::Length, *length);
        if (*length < kMeasureNormalFrom)
            save.problemTexts.push_back(text("IDS_ZJCL_LENGTH_AVER") + ":" +
                                        text("IDS_ZJCL_SHORT"));
    }
    return save;
}

} // namespace tools
