#include "tools/MarkDrawing.h"

#include "tools/FrameMapping.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <string_view>

namespace tools {

namespace {

int Scaled(int size, MarkScale scale) {
    return std::max(1, static_cast<int>(std::lround(size * scale.picturePixelsPerFramePixel)));
}

// The library's Hershey fonts have no "±": it is drawn as a "+" with a
// bar below it. The text as the font sets it, and where each "±" stands.
constexpr std::string_view kPlusMinus = "\xC2\xB1";

std::string GlyphText(const std::string& text, std::vector<size_t>* plusMinusAt = nullptr) {
    std::string glyphs;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, kPlusMinus.size(), kPlusMinus) == 0) {
            if (plusMinusAt)
                plusMinusAt->push_back(glyphs.size());
            glyphs += '+';
            i += kPlusMinus.size();
        } else {
            glyphs += text[i++];
        }
    }
    return glyphs;
}

// The box of a label whose baseline starts at `origin`: the glyphs, the
// part below the baseline and the dark edge.
cv::Rect LabelBox(const std::string& text, cv::Point origin, const MarkSizes& sizes) {
    int baseline = 0;
    const cv::Size glyphs = cv::getTextSize(GlyphText(text), MeasureTextFont(), sizes.textScale,
                                            sizes.textThickness, &baseline);
    const int edge = sizes.textEdge + sizes.textThickness;
    return {origin.x - edge, origin.y - glyphs.height - edge, glyphs.width + 2 * edge,
            glyphs.height + baseline + 2 * edge};
}

// Draws `text` with its baseline at `origin` in `colour` and `thickness`.
void PutText(cv::Mat& picture, const std::string& text, cv::Point origin, const MarkSizes& sizes,
             const cv::Scalar& colour, int thickness) {
    std::vector<size_t> plusMinusAt;
    const std::string glyphs = GlyphText(text, &plusMinusAt);
    cv::putText(picture, glyphs, origin, MeasureTextFont(), sizes.textScale, colour, thickness,
                cv::LINE_8);
    for (size_t at : plusMinusAt) {
        const int left = cv::getTextSize(glyphs.substr(0, at), MeasureTextFont(), sizes.textScale,
                                         sizes.textThickness, nullptr)
                             .width;
        const int width =
            cv::getTextSize("+", MeasureTextFont(), sizes.textScale, sizes.textThickness, nullptr)
                .width;
        // The bar at the baseline, as wide as the plus's stroke; the font
        // sets its italic glyphs leaning right, the bar stays under the foot.
        const int inset = width / 5;
        cv::line(picture, {origin.x + left + inset, origin.y},
                 {origin.x + left + width - 2 * inset, origin.y}, colour, thickness, cv::LINE_8);
    }
}

// The baseline origin that puts a label's box at `box`.
cv::Point OriginOf(const std::string& text, cv::Rect box, const MarkSizes& sizes) {
    const cv::Rect at0 = LabelBox(text, {0, 0}, sizes);
    return {box.x - at0.x, box.y - at0.y};
}

bool Clear(cv::Rect box, const std::vector<cv::Rect>& taken, int gap) {
    const cv::Rect padded(box.x - gap, box.y - gap, box.width + 2 * gap, box.height + 2 * gap);
    return std::none_of(taken.begin(), taken.end(),
                        [&](const cv::Rect& other) { return (padded & other).area() > 0; });
}

} // namespace

int MeasureTextFont() {
    return cv::FONT_HERSHEY_PLAIN | cv::FONT_ITALIC;
}

MarkScale MarkScaleFor(const FrameMapping& mapping) {
    if (!mapping.Valid())
        return {};
    return {std::max(mapping.XScale(), mapping.YScale())};
}

MarkSizes MarkSizesAt(MarkScale scale) {
    return {Scaled(kDensityMarkRadius, scale),
            Scaled(kDensityMarkThickness, scale),
            Scaled(kMeasureThickness, scale),
            kMeasureTextScale * scale.picturePixelsPerFramePixel,
            Scaled(kMeasureTextThickness, scale),
            Scaled(1, scale),
            Scaled(6, scale)};
}

void DrawDensityMark(cv::Mat& picture, cv::Point at, DensityMark mark, MarkScale scale) {
    if (picture.empty())
        return;
    const MarkSizes sizes = MarkSizesAt(scale);
    cv::circle(picture, at, sizes.densityRadius,
               mark == DensityMark::Root ? kRootMarkColour : kVellusMarkColour,
               sizes.densityThickness, cv::LINE_8);
}

void DrawDensityMarks(cv::Mat& picture, const std::vector<PlacedMark>& marks, MarkScale scale) {
    if (picture.empty())
        return;
    const int ringRadius = Scaled(7, scale);
    const int ringThickness = Scaled(2, scale);
    for (const PlacedMark& m : marks) {
        const cv::Point at(cvRound(m.at.x), cvRound(m.at.y));
        if (m.origin == MarkOrigin::Operator)
            DrawDensityMark(picture, at, m.kind, scale);
        else
            cv::circle(picture, at, ringRadius,
                       m.kind == DensityMark::Root ? kRootMarkColour : kVellusMarkColour,
                       ringThickness, cv::LINE_AA);
    }
}

void DrawShafts(cv::Mat& picture, const std::vector<std::vector<cv::Point2f>>& paths,
                MarkScale scale) {
    if (picture.empty())
        return;
    const int thickness = Scaled(1, scale);
    for (const auto& path : paths) {
        std::vector<cv::Point> line;
        line.reserve(path.size());
        for (const cv::Point2f& p : path)
            line.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::polylines(picture, line, false, kShaftColour, thickness, cv::LINE_AA);
    }
}

cv::Rect PlaceLabel(const DragMeasurement& m, cv::Size picture, const std::vector<cv::Rect>& taken,
                    MarkScale scale) {
    const MarkSizes sizes = MarkSizesAt(scale);
    // The glyphs' strokes and edge stand just clear above the point.
    const cv::Point anchor = m.textOrigin - cv::Point(0, sizes.textThickness + sizes.textEdge);
    const cv::Rect first = LabelBox(m.text, anchor, sizes);
    int descent = 0;
    cv::getTextSize(GlyphText(m.text), MeasureTextFont(), sizes.textScale, sizes.textThickness,
                    &descent);
    const int w = first.width, h = first.height, gap = sizes.labelGap;
    const cv::Rect inside(0, 0, picture.width, picture.height);
    // Above right of the point (as the label always stood), below right,
    // above left, below left; then the same rows further up and down.
    std::vector<cv::Rect> places;
    for (int row = 0; row < 8; ++row) {
        const int up = anchor.y - h - row * (h + gap);
        const int down = anchor.y + gap + row * (h + gap);
        for (int x : {first.x, anchor.x - gap - w})
            for (int y : {row == 0 ? first.y : up, down})
                places.emplace_back(x, y, w, h);
    }
    // A label wider than the room on either side of its point (a long
    // figure with its ± near the picture's middle): the same rows, moved
    // just inside the picture's edge.
    const int rightMost = std::max(0, picture.width - w);
    for (size_t i = 0, n = places.size(); i < n; ++i)
        if (places[i].x < 0 || places[i].x > rightMost)
            places.emplace_back(std::clamp(places[i].x, 0, rightMost), places[i].y, w, h);
    // The measurement's own line (a diameter's small circle may touch its
    // label, which stands at the drag start, on the circle).
    const auto clearOfOwnMarks = [&](const cv::Rect& place) {
        cv::Point from = m.lineFrom, to = m.lineTo;
        // The measure texts have no letters that reach below the baseline.
        return !cv::clipLine(cv::Rect(place.x, place.y, place.width, place.height - descent), from,
                             to);
    };
    for (const cv::Rect& place : places)
        if ((place & inside) == place && Clear(place, taken, gap) && clearOfOwnMarks(place))
            return place;
    for (const cv::Rect& place : places)
        if ((place & inside) == place && Clear(place, taken, gap))
            return place;
    for (const cv::Rect& place : places)
        if ((place & inside) == place)
            return place;
    return first;
}

void DrawMeasurement(cv::Mat& picture, const DragMeasurement& m, MarkScale scale, cv::Rect label) {
    if (picture.empty())
        return;
    const MarkSizes sizes = MarkSizesAt(scale);
    if (m.kind == MeasureKind::Length) {
        cv::line(picture, m.lineFrom, m.lineTo, kLengthColour, sizes.lineThickness, cv::LINE_8);
    } else if (!m.ticks) {
        cv::line(picture, m.lineFrom, m.lineTo, kDiameterColour, sizes.lineThickness, cv::LINE_8);
    } else {
        // Each edge a stroke along the hair, standing out beyond it.
        const EdgeTicks& t = *m.ticks;
        const double half = std::max(t.halfLengthPx, static_cast<double>(Scaled(6, scale)));
        for (const cv::Point2d& edge : {t.edgeA, t.edgeB}) {
            const cv::Point2d a = edge - t.along * half, b = edge + t.along * half;
            cv::line(picture, cv::Point(cvRound(a.x), cvRound(a.y)),
                     cv::Point(cvRound(b.x), cvRound(b.y)), kDiameterColour, sizes.lineThickness,
                     cv::LINE_AA);
        }
    }
    if (m.text.empty())
        return;
    const cv::Point origin = label.empty() ? m.textOrigin : OriginOf(m.text, label, sizes);
    // A dark edge keeps the white text readable on a pale scalp.
    PutText(picture, m.text, origin, sizes, kMeasureTextEdgeColour,
            sizes.textThickness + 2 * sizes.textEdge);
    PutText(picture, m.text, origin, sizes, kMeasureTextColour, sizes.textThickness);
}

MeasurePictures::MeasurePictures(const cv::Mat& loaded) {
    if (loaded.empty())
        return;
    loaded_ = loaded.clone();
    working_ = loaded.clone();
    kept_ = loaded.clone();
}

void MeasurePictures::Redraw(const std::vector<DragMeasurement>& kept) {
    if (loaded_.empty())
        return;
    loaded_.copyTo(kept_);
    keptLabels_.clear();
    workingLabel_.reset();
    for (const DragMeasurement& m : kept) {
        const cv::Rect label = PlaceLabel(m, kept_.size(), keptLabels_, scale_);
        DrawMeasurement(kept_, m, scale_, label);
        keptLabels_.push_back(label);
    }
    kept_.copyTo(working_);
}

void MeasurePictures::ShowDrag(const std::optional<DragMeasurement>& inProgress) {
    if (kept_.empty())
        return;
    kept_.copyTo(working_);
    workingLabel_.reset();
    if (!inProgress)
        return;
    if (inProgress->text.empty()) {
        DrawMeasurement(working_, *inProgress, scale_);
        return;
    }
    workingLabel_ = PlaceLabel(*inProgress, kept_.size(), keptLabels_, scale_);
    DrawMeasurement(working_, *inProgress, scale_, *workingLabel_);
}

void MeasurePictures::KeepWorking() {
    if (working_.empty())
        return;
    working_.copyTo(kept_);
    if (workingLabel_)
        keptLabels_.push_back(*workingLabel_);
    workingLabel_.reset();
}

} // namespace tools
