#pragma once
// What an examination produces, as a visit store keeps it: the pictures
// taken, the recordings made, the measurements saved, the report pages
// written. Plain values.

#include "optics/Magnification.h"
#include "optics/Scale.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace session {

// A picture of this examination, and where on the scalp it was taken
// ("crown", "left temple", ...) when the operator named the spot.
struct ExamPicture {
    std::string path;
    std::optional<std::string> spot;
};

// A recording of this examination (a clip or a time-lapse) kept in the
// customer's folder: its file, how many pictures it holds and how long it
// plays.
struct ExamRecording {
    std::string path;
    int64_t pictures = 0;
    int64_t lengthMs = 0;
    bool timeLapse = false;
};

enum class MeasurementKind {
    Density,  // hairs per mm²
    Diameter, // mean hair diameter, mm
    Length,   // mean hair length, mm
};

// A hair a count marked, in the measured picture's pixels: its root (or
// where it was marked), and what the count took it for ("terminal",
// "vellus"; empty: not said).
struct MeasurementMark {
    double x = 0;
    double y = 0;
    std::string kind;
};

// One saved measurement: its value, its standard uncertainty in the same
// unit (0 where the scale states none, as the nominal one), and the scale
// it was made with; a count's marks and the single diameters (mm) it was
// made from, where the tool has them.
struct Measurement {
    MeasurementKind kind = MeasurementKind::Density;
    double value = 0;
    double uncertainty = 0;
    optics::Magnification magnification = optics::Magnification::X50;
    optics::ScaleOrigin scaleOrigin = optics::ScaleOrigin::Nominal;
    std::string scaleDate; // the calibration's date; empty for the nominal scale
    std::string picture;   // the picture file saved with it; empty: none
    // The picture it was measured on; the session fills in its selected
    // picture when the tool leaves it empty.
    std::string measuredPicture;
    std::vector<MeasurementMark> marks;
    std::vector<double> diametersMm;
};

// A report page written to disk: its kind as the report pages name it
// ("HairDensity", "Overall", ...), its file, and the picture file saved
// beside it (empty: none).
struct WrittenPage {
    std::string kind;
    std::string path;
    std::string picture;
};

// The measurement of `kind` with `value` made at scale `scale`: its
// uncertainty is what the scale's relative uncertainty gives (a length
// scales with the scale, a density with its inverse square).
Measurement MeasuredWith(MeasurementKind kind, double value, const optics::Scale& scale,
                         std::string picture = {});
// The measurement of `kind` with `value` and its standard uncertainty
// `uncertainty` as the tool found it (the picture's part and the scale's),
// made at scale `scale`.
Measurement MeasuredWith(MeasurementKind kind, double value, double uncertainty,
                         const optics::Scale& scale, std::string picture = {});

} // namespace session
