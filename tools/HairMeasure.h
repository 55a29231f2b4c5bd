#pragma once
// Hair diameter and length measured by dragging on a picture.
//
// A length drag along a hair is the drag's own length: taken in picture
// pixels (the frame distance scaled by the frame's x and y scale, cut
// toward zero) times the millimetres per picture pixel of the scale, with
// one pixel of uncertainty at either end (analysis::LengthMm), so the same
// hair measures the same in every window size.
//
// A diameter drag across a hair is refined on the picture: the hair's two
// edges are found to a fraction of a pixel (analysis::MeasureHairDiameter)
// and the diameter is their distance straight across the hair, with the
// edges' uncertainty and the scale's (analysis::DiameterMm). A drag that
// crosses no hair adds nothing; nor does a hair too fine for the picture
// to resolve (its ± would be a large part of it), which is better measured
// at a higher magnification.
//
// The scale (optics::Scale) is the magnification's nominal field width or
// a calibrated one. Each kind keeps its list of values and its average
// with the average's uncertainty; a rating whose 95 % interval reaches over
// a band boundary is borderline.

#include "analysis/Measurement.h"
#include "optics/Scale.h"
#include "report/RatingBands.h"
#include "tools/FrameMapping.h"
#include "tools/ToolTexts.h"

#include <QPoint>
#include <array>
#include <opencv2/core.hpp>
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

// One value measured: millimetres, the standard uncertainty it has from
// the picture alone (the edges' location, or a pixel at either end of a
// drag), and the relative standard uncertainty of the scale it was
// measured with (0 for the nominal scale, which states none).
struct MeasuredValue {
    double mm = 0;
    double pictureUMm = 0;
    double scaleRelativeU = 0;

    // The value with its whole standard uncertainty.
    analysis::Measured Figure() const;
};

// The average of `values` with its standard uncertainty: the picture's
// part of the average (sqrt(sum u_i^2) / N), or from two values on the
// standard error of the mean (s / sqrt N) where that is larger (the hairs
// differ more than their measurement), combined with the scale's part,
// which averaging does not reduce (every value shares the scale's error).
// nullopt for no value.
std::optional<analysis::Measured> AverageFigure(const std::vector<MeasuredValue>& values);

// The rating of a figure among the measure bands, borderline when its 95 %
// interval reaches over a boundary.
analysis::BandRating RateMeasureFigure(const analysis::Measured& figure);

// The two edges of a refined diameter as ticks: each a short stroke along
// the hair through its edge point (picture pixels).
struct EdgeTicks {
    cv::Point2d edgeA, edgeB;
    cv::Point2d along; // unit vector along the hair
    double halfLengthPx = 0;
};

// One measurement as drawn on the picture, all points in picture pixels.
struct DragMeasurement {
    MeasureKind kind = MeasureKind::Diameter;
    double valueMm = 0;
    // "l=1.41 ± 0.04 mm", "d=0.072 ± 0.004 mm" (the 95 % interval); empty
    // for a diameter drag in progress, which shows only its line.
    std::string text;
    cv::Point textOrigin; // length: the midpoint; diameter: beside its second edge
    cv::Point lineFrom;   // the drag, or the line between a diameter's edges
    cv::Point lineTo;
    std::optional<EdgeTicks> ticks; // a refined diameter
};

// The rubber band of a drag from frame point `start` to frame point
// `current` (relative to the frame's top-left corner): a length drag with
// its value and text, a diameter drag as its line only.
DragMeasurement MeasureDrag(MeasureKind kind, QPoint start, QPoint current,
                            const FrameMapping& mapping, const optics::Scale& scale);

// The length of a drag (as MeasureDrag measures it) with its uncertainty.
MeasuredValue DragLength(QPoint start, QPoint current, const FrameMapping& mapping,
                         const optics::Scale& scale);

// What became of a finished drag.
enum class MeasureStatus {
    Measured,    // a value was added
    NoHair,      // a diameter drag that crosses no hair
    NotResolved, // a hair too fine for this picture and magnification
    OffPicture,  // a diameter drag leaving the picture
    TooShort,    // a diameter drag shorter than a hair's width could be
};

// A hair is resolved when it is at least kFewestResolvedPx wide and the
// 95 % interval of its width from the picture is at most
// kMostResolvedShare of it.
inline constexpr double kFewestResolvedPx = 2.0;
inline constexpr double kMostResolvedShare = 0.25;

struct DiameterRefinement {
    MeasureStatus status = MeasureStatus::NoHair;
    // Measured and NotResolved: the diameter found.
    MeasuredValue value;
    // Measured: the edges as ticks with the label.
    DragMeasurement drawn;
};

// Refines a diameter drag from picture point `from` to `to` on `picture`
// (as loaded, without marks), at `scale`.
DiameterRefinement RefineDiameter(const cv::Mat& picture, cv::Point from, cv::Point to,
                                  const optics::Scale& scale);

// Sum / count; nullopt for an empty list.
std::optional<double> Average(const std::vector<double>& values);

// A finished drag: what became of it, what is drawn for it (nothing unless
// Measured), and its value (Measured and NotResolved).
struct FinishedMeasure {
    MeasureKind kind = MeasureKind::Diameter;
    MeasureStatus status = MeasureStatus::Measured;
    DragMeasurement drawn;
    MeasuredValue value;
};

// The drag state and the measurements of one window.
class HairMeasureSession {
public:
    HairMeasureSession() = default; // no picture: presses do nothing
    // `picture`: the picture as loaded, on which diameters are refined (it
    // is shared, not copied: it must not change while the session lives).
    HairMeasureSession(const FrameMapping& mapping, const cv::Mat& picture);

    MeasureKind Kind() const { return kind_; }
    void SetKind(MeasureKind kind) { kind_ = kind; }

    // Left button pressed at a window point: starts a drag when the point
    // lies on the frame and a picture is loaded. True when a drag started.
    bool Press(QPoint windowPoint);
    bool Dragging() const { return dragging_; }

    // Pointer moved to a window point: the rubber band of the drag so far,
    // of the kind and at the scale selected now (both are read at every
    // move); nullopt when no drag is running or the pointer is back on
    // the press point (then nothing is drawn).
    std::optional<DragMeasurement> Move(QPoint windowPoint, const optics::Scale& scale);

    // Left button released: ends the drag. A length is added as the drag
    // measured it; a diameter is refined at the scale of the last move and
    // added when a hair was measured. A press and release without a move
    // in between (or ending on the press point) is nullopt, as is a release
    // without a drag.
    std::optional<FinishedMeasure> Release();

    // Takes the last measurement added back (undo) and returns its drawing;
    // nullopt when there is none, or while a drag runs.
    std::optional<DragMeasurement> UndoLast();
    // The drawings of the measurements added, of both kinds, in the order
    // they were made.
    const std::vector<DragMeasurement>& Finished() const { return finished_; }

    const std::vector<MeasuredValue>& Values(MeasureKind kind) const;
    // The values of each kind in millimetres.
    std::vector<double> Diameters() const;
    std::vector<double> Lengths() const;
    std::optional<analysis::Measured> AverageOf(MeasureKind kind) const;
    // The average as "0.072 ± 0.004" (its 95 % interval; two decimals
    // without an uncertainty), its rating key and whether the rating is
    // borderline; "" and false while the kind has no measurement.
    std::string AverageText(MeasureKind kind) const;
    std::string RatingKey(MeasureKind kind) const;
    bool Borderline(MeasureKind kind) const;

private:
    FrameMapping mapping_;
    cv::Mat picture_;
    MeasureKind kind_ = MeasureKind::Diameter;
    bool dragging_ = false;
    QPoint start_; // frame point of the press
    QPoint end_;   // and of the last move
    std::optional<DragMeasurement> current_;
    optics::Scale scale_ = optics::Scale::Nominal(optics::Magnification::X50);
    std::vector<DragMeasurement> finished_;
    std::vector<MeasuredValue> diameters_;
    std::vector<MeasuredValue> lengths_;
};

// What a save stores.
struct MeasureSaveTexts {
    // "<rating text>(<average ± 95 %> mm)" of each kind that has a
    // measurement ("<IDS_BORDERLINE>(...)" for a borderline rating); nullopt
    // for a kind without one. Made to fit the findings' items
    // (FindingFigureText).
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
