#pragma once
// Hair diameter and length measured by dragging on a picture. A diameter
// drag across a hair gives a circle whose diameter is the drag; a length
// drag along a hair gives a line. Distances are taken in picture pixels
// (the frame distance scaled by the frame's x and y scale) and multiplied
// by the millimetres per picture pixel of the scale, so the same
// hair measures the same in every window size; on a frame as wide and
// high as the picture, frame and picture pixels are one.
//
//   diameter: d = drag length in picture pixels, r = d / 2 cut toward
//             zero (the radius drawn, in picture pixels),
//             value = 2 r x F / picture width
//   length:   value = (drag length in picture pixels, cut toward zero)
//             x F / picture width
//
// F is the field width of the scale (optics::Scale): the magnification's
// nominal width, or a calibrated one.
//
// Each finished drag adds one value to the list of its kind; the two
// averages and their ratings are kept apart.

#include "optics/Scale.h"
#include "report/RatingBands.h"
#include "tools/FrameMapping.h"
#include "tools/ToolTexts.h"

#include <QPoint>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

enum class MeasureKind { Diameter = 0, Length = 1 };

// The four bands of both ratings: below 0.01, below 0.15, below 0.20, from
// 0.20 (mm).
enum class MeasureBand { Lowest, Low, Normal, High };

inline constexpr double kMeasureLowFrom = report::kMeasureBoundaries[0];
inline constexpr double kMeasureNormalFrom = report::kMeasureBoundaries[1];
inline constexpr double kMeasureHighFrom = report::kMeasureBoundaries[2];

MeasureBand RateMeasure(double mm);
// Diameter: "IDS_ZJCL_VERYFINE", "IDS_ZJCL_FINE", "IDS_TFMD_NORMAL",
// "IDS_ZJCL_CURDE"; length: "IDS_ZJCL_VERYSHORT", "IDS_ZJCL_SHORT",
// "IDS_TFMD_NORMAL", "IDS_ZJCL_LONG".
std::string_view MeasureRatingKey(MeasureKind kind, MeasureBand band);

// The legend rules beside a rating, lowest to highest band, for the text
// `name` (D of "IDS_ZJCL_DIAMETER" or L of "IDS_ZJCL_LENGTH"):
// name + "< 0.01", "0.01 <= " + name + "< 0.15", "0.15 <= " + name +
// "< 0.20", name + ">= 0.20".
std::array<std::string, 4> MeasureLegendRules(std::string_view name);

// One measurement as drawn on the picture, all points in picture pixels.
struct DragMeasurement {
    MeasureKind kind = MeasureKind::Diameter;
    double valueMm = 0;
    std::string text;       // "d=%.2f mm" or "l=%.2f mm"
    cv::Point textOrigin;   // diameter: the drag start; length: the midpoint
    cv::Point lineFrom;     // the drag start
    cv::Point lineTo;       // the current point
    cv::Point circleCentre; // diameter only: midpoint of the drag
    int circleRadius = 0;   // diameter only
};

// The measurement of a drag from frame point `start` to frame point
// `current` (relative to the frame's top-left corner).
DragMeasurement MeasureDrag(MeasureKind kind, QPoint start, QPoint current,
                            const FrameMapping& mapping, const optics::Scale& scale);

// Sum / count; nullopt for an empty list.
std::optional<double> Average(const std::vector<double>& values);

// The drag state and the measurements of one window.
class HairMeasureSession {
public:
    HairMeasureSession() = default; // no picture: presses do nothing
    explicit HairMeasureSession(const FrameMapping& mapping);

    MeasureKind Kind() const { return kind_; }
    void SetKind(MeasureKind kind) { kind_ = kind; }

    // Left button pressed at a window point: starts a drag when the point
    // lies on the frame and a picture is loaded. True when a drag started.
    bool Press(QPoint windowPoint);
    bool Dragging() const { return dragging_; }

    // Pointer moved to a window point: the measurement of the drag so far,
    // of the kind and at the scale selected now (both are read at every
    // move); nullopt when no drag is running or the pointer is back on
    // the press point (then nothing is drawn).
    std::optional<DragMeasurement> Move(QPoint windowPoint, const optics::Scale& scale);

    // Left button released: ends the drag and adds the measurement of its
    // last move to the list of that measurement's kind, and returns it. A
    // press and release without a move in between (or ending on the press
    // point) adds nothing and returns nullopt, as does a release without a
    // drag.
    std::optional<DragMeasurement> Release();

    // Takes the last finished measurement back (undo) and returns it;
    // nullopt when there is none, or while a drag runs.
    std::optional<DragMeasurement> UndoLast();
    // The finished measurements of both kinds, in the order they were made.
    const std::vector<DragMeasurement>& Finished() const { return finished_; }

    const std::vector<double>& Diameters() const { return diameters_; }
    const std::vector<double>& Lengths() const { return lengths_; }
    const std::vector<double>& Values(MeasureKind kind) const;
    std::optional<double> AverageOf(MeasureKind kind) const;
    // The average as "%.2f" and the rating key; both "" while the kind has
    // no measurement.
    std::string AverageText(MeasureKind kind) const;
    std::string RatingKey(MeasureKind kind) const;

private:
    FrameMapping mapping_;
    MeasureKind kind_ = MeasureKind::Diameter;
    bool dragging_ = false;
    QPoint start_; // frame point of the press
    std::optional<DragMeasurement> current_;
    std::vector<DragMeasurement> finished_;
    std::vector<double> diameters_;
    std::vector<double> lengths_;
};

// What a save stores.
struct MeasureSaveTexts {
    // "<rating text>(<average %.2f> mm)" of each kind that has a
    // measurement; nullopt for a kind without one. Uncut.
    std::optional<std::string> diameterText;
    std::optional<std::string> lengthText;
    // In this order: "<IDS_ZJCL_DIAMETER_AVER>:<IDS_ZJCL_FINE>" for a
    // measured average diameter below 0.15, then
    // "<IDS_ZJCL_LENGTH_AVER>:<IDS_ZJCL_SHORT>" for a measured average
    // length below 0.15. A kind with no measurement adds no problem.
    std::vector<std::string> problemTexts;
};

// nullopt when neither kind has a measurement: the save shows
// "IDS_CALDATA_NULL" and stores nothing.
std::optional<MeasureSaveTexts> MeasureSave(const HairMeasureSession& session,
                                            const TextLookup& text);

} // namespace tools
