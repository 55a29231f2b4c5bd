#pragma once
// Calibration from a stage micrometer: a snapshot of a micrometer slide
// (for example 1 mm in 0.01 mm divisions, or 10 mm in 0.1 mm) and the
// division the operator entered give the picture's pixels per millimetre
// with its standard uncertainty.
//
// The division lines are found at any angle from the picture's spectrum,
// then along a profile across them (averaged along the lines, robust to
// dust); each line's position is located to a fraction of a pixel and
// counted, the longer fifth and tenth lines confirming the count; a
// least-squares polynomial of position against index (cubic when there are
// lines enough, which takes up a slight barrel distortion) gives the
// spacing at the picture's centre and its uncertainty from the scatter of
// the lines about the fit.
//
// Picture coordinates are pixels with the origin at the top left and pixel
// centres on whole numbers.

#include <opencv2/core.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace analysis {

struct DivisionLine {
    int index = 0;        // counted along the scale; tenth lines fall on multiples of 10 when seen
    cv::Point2d from, to; // the line as it was seen in the picture
    bool longer = false;  // a fifth or tenth line (longer than the others)
    bool tenth = false;   // a tenth line (longest)
    bool used = false;    // in the fit; false: set aside as an outlier
};

struct MicrometerCalibration {
    double pxPerMm = 0.0;
    double pxPerMmU = 0.0;       // standard uncertainty of pxPerMm
    double angleDeg = 0.0;       // direction across the lines, (-90, 90], counterclockwise as seen
    int lines = 0;               // lines used in the fit
    double divisionPx = 0.0;     // spacing of two lines at the picture's centre
    double residualPx = 0.0;     // scatter of the lines about the fit
    bool countConfirmed = false; // the longer lines fell on every fifth line
    std::vector<DivisionLine> found;
};

enum class CalibrationFailure {
    None,
    NoPicture,   // empty picture
    BadDivision, // division not a positive number
    NoScale,     // no evenly spaced division lines in the picture
    TooFewLines, // a scale, but fewer lines than a trustworthy fit needs
    TooFine,     // only the longer lines show: the division is too fine for the picture
    Uncountable, // the longer lines contradict the count
};

struct CalibrationOutcome {
    std::optional<MicrometerCalibration> calibration;
    CalibrationFailure failure = CalibrationFailure::None;
};

// Fewest lines a calibration is made from.
inline constexpr int kMinCalibrationLines = 8;

// `picture`: 8-bit grey or blue-green-red; `divisionMm`: the slide's
// division (0.01 for 1 mm in 100 divisions).
[[nodiscard]] CalibrationOutcome CalibrateFromMicrometer(const cv::Mat& picture, double divisionMm);

// One line of English saying why, for the command line and the log.
std::string_view CalibrationFailureText(CalibrationFailure failure);

} // namespace analysis
