#include "tools/HairMeasure.h"

#include "analysis/HairEdges.h"
#include "analysis/Uncertainty.h"
#include "tools/FigureTexts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace tools {

namespace {

const std::vector<double> kMeasureBoundaries{kMeasureLowFrom, kMeasureNormalFrom, kMeasureHighFrom};

std::string FigureWithUnit(const char* prefix, const analysis::Measured& figure) {
    return prefix + analysis::FormatWithUncertainty(figure, 2) + " mm";
}

} // namespace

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

analysis::Measured MeasuredValue::Figure() const {
    return {mm, analysis::CombineAbsolute(pictureUMm, mm * scaleRelativeU)};
}

std::optional<analysis::Measured> AverageFigure(const std::vector<MeasuredValue>& values) {
    if (values.empty())
        return std::nullopt;
    const double n = static_cast<double>(values.size());
    double sum = 0, pictureSquares = 0, scalePart = 0;
    for (const MeasuredValue& v : values) {
        sum += v.mm;
        pictureSquares += v.pictureUMm * v.pictureUMm;
        scalePart += v.mm * v.scaleRelativeU;
    }
    const double mean = sum / n;
    double statistical = std::sqrt(pictureSquares) / n;
    if (values.size() >= 2) {
        double squares = 0;
        for (const MeasuredValue& v : values)
            squares += (v.mm - mean) * (v.mm - mean);
        statistical = std::max(statistical, std::sqrt(squares / (n - 1) / n));
    }
    return analysis::Measured{mean, analysis::CombineAbsolute(statistical, scalePart / n)};
}

analysis::BandRating RateMeasureFigure(const analysis::Measured& figure) {
    return analysis::RateInBands(figure, kMeasureBoundaries);
}

MeasuredValue DragLength(QPoint start, QPoint current, const FrameMapping& mapping,
                         const optics::Scale& scale) {
    const double dx = (current.x() - start.x()) * mapping.XScale();
    const double dy = (current.y() - start.y()) * mapping.YScale();
    const double pixels = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    const analysis::PixelScale px = analysis::PixelScaleOf(scale, mapping.Picture().width());
    const analysis::Measured alone = analysis::LengthMm(pixels, {px.mmPerPx, 0.0});
    return {alone.value, alone.u, px.relativeU};
}

DragMeasurement MeasureDrag(MeasureKind kind, QPoint start, QPoint current,
                            const FrameMapping& mapping, const optics::Scale& scale) {
    const double xs = mapping.XScale();
    const double ys = mapping.YScale();
    DragMeasurement out;
    out.kind = kind;
    out.lineFrom = mapping.FrameToPicture(start);
    out.lineTo = mapping.FrameToPicture(current);
    if (kind == MeasureKind::Length) {
        const MeasuredValue length = DragLength(start, current, mapping, scale);
        out.valueMm = length.mm;
        out.text = FigureWithUnit("l=", length.Figure());
        out.textOrigin = cv::Point(static_cast<int>((start.x() + current.x()) * xs * 0.5),
                                   static_cast<int>((start.y() + current.y()) * ys * 0.5));
    } else {
        out.textOrigin = out.lineFrom;
    }
    return out;
}

DiameterRefinement RefineDiameter(const cv::Mat& picture, cv::Point from, cv::Point to,
                                  const optics::Scale& scale) {
    DiameterRefinement out;
    const analysis::DiameterOutcome outcome =
        analysis::MeasureHairDiameter(picture, cv::Point2d(from), cv::Point2d(to));
    switch (outcome.failure) {
    case analysis::DiameterFailure::None:
        break;
    case analysis::DiameterFailure::OutsidePicture:
        out.status = MeasureStatus::OffPicture;
        return out;
    case analysis::DiameterFailure::DragTooShort:
        out.status = MeasureStatus::TooShort;
        return out;
    case analysis::DiameterFailure::NoPicture:
    case analysis::DiameterFailure::NoHair:
        out.status = MeasureStatus::NoHair;
        return out;
    }
    const analysis::HairDiameter& d = *outcome.diameter;
    const analysis::PixelScale px = analysis::PixelScaleOf(scale, picture.cols);
    const analysis::Measured alone =
        analysis::DiameterMm(d.diameterPx, d.diameterPxU, {px.mmPerPx, 0.0});
    out.value = {alone.value, alone.u, px.relativeU};
    const bool resolved =
        d.diameterPx >= kFewestResolvedPx &&
        analysis::kCoverage95 * d.diameterPxU <= kMostResolvedShare * d.diameterPx;
    if (!resolved) {
        out.status = MeasureStatus::NotResolved;
        return out;
    }
    out.status = MeasureStatus::Measured;
    DragMeasurement& drawn = out.drawn;
    drawn.kind = MeasureKind::Diameter;
    drawn.valueMm = out.value.mm;
    drawn.text = FigureWithUnit("d=", out.value.Figure());
    drawn.lineFrom = cv::Point(cvRound(d.edgeA.x), cvRound(d.edgeA.y));
    drawn.lineTo = cv::Point(cvRound(d.edgeB.x), cvRound(d.edgeB.y));
    drawn.textOrigin = drawn.lineTo;
    EdgeTicks ticks;
    ticks.edgeA = d.edgeA;
    ticks.edgeB = d.edgeB;
    const cv::Point2d across = d.edgeB - d.edgeA;
    const double acrossLength = std::hypot(across.x, across.y);
    if (acrossLength > 1e-6) {
        ticks.along = cv::Point2d(-across.y / acrossLength, across.x / acrossLength);
    } else {
        const double a = d.hairAngleDeg * CV_PI / 180.0;
        ticks.along = cv::Point2d(std::cos(a), -std::sin(a));
    }
    ticks.halfLengthPx = std::max(d.diameterPx, 4.0);
    drawn.ticks = ticks;
    return out;
}

std::optional<double> Average(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

HairMeasureSession::HairMeasureSession(const FrameMapping& mapping, const cv::Mat& picture)
    : mapping_(mapping), picture_(picture) {}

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
    scale_ = scale;
    end_ = current;
    if (current == start_)
        current_.reset();
    else
        current_ = MeasureDrag(kind_, start_, current, mapping_, scale);
    return current_;
}

std::optional<FinishedMeasure> HairMeasureSession::Release() {
    if (!dragging_)
        return std::nullopt;
    dragging_ = false;
    const std::optional<DragMeasurement> drag = std::exchange(current_, std::nullopt);
    if (!drag)
        return std::nullopt;
    FinishedMeasure finished;
    finished.kind = drag->kind;
    if (drag->kind == MeasureKind::Length) {
        finished.drawn = *drag;
        finished.value = DragLength(start_, end_, mapping_, scale_);
        lengths_.push_back(finished.value);
        finished_.push_back(finished.drawn);
        return finished;
    }
    const DiameterRefinement refined =
        RefineDiameter(picture_, drag->lineFrom, drag->lineTo, scale_);
    finished.status = refined.status;
    finished.value = refined.value;
    if (refined.status == MeasureStatus::Measured) {
        finished.drawn = refined.drawn;
        diameters_.push_back(refined.value);
        finished_.push_back(finished.drawn);
    }
    return finished;
}

std::optional<DragMeasurement> HairMeasureSession::UndoLast() {
    if (dragging_ || finished_.empty())
        return std::nullopt;
    DragMeasurement last = finished_.back();
    finished_.pop_back();
    // Its kind's values were added in the same order: it is their last.
    std::vector<MeasuredValue>& values = last.kind == MeasureKind::Diameter ? diameters_ : lengths_;
    if (!values.empty())
        values.pop_back();
    return last;
}

const std::vector<MeasuredValue>& HairMeasureSession::Values(MeasureKind kind) const {
    return kind == MeasureKind::Diameter ? diameters_ : lengths_;
}

std::vector<double> HairMeasureSession::Diameters() const {
    std::vector<double> mm;
    for (const MeasuredValue& v : diameters_)
        mm.push_back(v.mm);
    return mm;
}

std::vector<double> HairMeasureSession::Lengths() const {
    std::vector<double> mm;
    for (const MeasuredValue& v : lengths_)
        mm.push_back(v.mm);
    return mm;
}

std::optional<analysis::Measured> HairMeasureSession::AverageOf(MeasureKind kind) const {
    return AverageFigure(Values(kind));
}

std::string HairMeasureSession::AverageText(MeasureKind kind) const {
    const auto average = AverageOf(kind);
    return average ? analysis::FormatWithUncertainty(*average, 2) : std::string();
}

std::string HairMeasureSession::RatingKey(MeasureKind kind) const {
    const auto average = AverageOf(kind);
    return average ? std::string(MeasureRatingKey(kind, RateMeasure(average->value)))
                   : std::string();
}

bool HairMeasureSession::Borderline(MeasureKind kind) const {
    const auto average = AverageOf(kind);
    return average && RateMeasureFigure(*average).borderline;
}

std::optional<MeasureSaveTexts> MeasureSave(const HairMeasureSession& session,
                                            const TextLookup& text) {
    const auto diameter = session.AverageOf(MeasureKind::Diameter);
    const auto length = session.AverageOf(MeasureKind::Length);
    if (!diameter && !length)
        return std::nullopt;
    MeasureSaveTexts save;
    const auto resultText = [&](MeasureKind kind, const analysis::Measured& average) {
        return FindingFigureText(MeasureRatingKey(kind, RateMeasure(average.value)),
                                 RateMeasureFigure(average).borderline,
                                 analysis::FormatWithUncertainty(average, 2), "mm", text);
    };
    if (diameter) {
        save.diameterText = resultText(MeasureKind::Diameter, *diameter);
        if (diameter->value < kMeasureNormalFrom)
            save.problemTexts.push_back(text("IDS_ZJCL_DIAMETER_AVER") + ":" +
                                        text("IDS_ZJCL_FINE"));
    }
    if (length) {
        save.lengthText = resultText(MeasureKind::Length, *length);
        if (length->value < kMeasureNormalFrom)
            save.problemTexts.push_back(text("IDS_ZJCL_LENGTH_AVER") + ":" +
                                        text("IDS_ZJCL_SHORT"));
    }
    return save;
}

} // namespace tools
