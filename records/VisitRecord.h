#pragma once
// One examination as the customer's history keeps it: who, when, with which
// camera and scales, every picture with the spot of the scalp it shows,
// every measurement with its uncertainty and the marks and diameters it was
// counted from, the findings, the products recommended and the pages
// written. Plain values, compared whole (a visit read back equals the visit
// written).

#include "optics/Magnification.h"
#include "optics/Scale.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace records {

// Milliseconds since 1970-01-01 UTC; 0: not known (an examination that
// has not ended, or was cut off).
using VisitTime = std::int64_t;

// The scale a measurement was made with, as optics::Scale holds it.
struct VisitScale {
    optics::Magnification magnification = optics::Magnification::X50;
    optics::ScaleOrigin origin = optics::ScaleOrigin::Nominal;
    double fieldMm = 0;  // width of scalp the whole picture shows
    double fieldMmU = 0; // its standard uncertainty (0: none stated)
    std::string date;    // of the calibration, ISO 8601; empty for the nominal scale
    bool operator==(const VisitScale&) const = default;
};

// The spots of the scalp a picture is named after; the stored text is the
// key (a spot typed by the operator is stored as typed).
inline constexpr const char* kSpotKeys[] = {"front",        "crown", "left_temple",
                                            "right_temple", "back",  "parting"};

struct VisitPicture {
    std::string path;
    std::string spot; // a key of kSpotKeys, a typed name, or empty: not named
    optics::Magnification magnification = optics::Magnification::X50;
    VisitTime taken = 0;
    bool operator==(const VisitPicture&) const = default;
};

// A hair marked by a count: where its root (or the shaft, for a hair
// rooted outside the picture) is, in the measured picture's pixels, and
// what kind the count took it for ("terminal", "vellus"; empty: not said).
struct VisitMark {
    double x = 0;
    double y = 0;
    std::string kind;
    bool operator==(const VisitMark&) const = default;
};

// The kinds of measurement, as stored.
inline constexpr const char* kDensityKind = "density";   // hairs per mm²
inline constexpr const char* kDiameterKind = "diameter"; // mean diameter, mm
inline constexpr const char* kLengthKind = "length";     // mean length, mm

struct VisitMeasurement {
    std::string kind;
    double value = 0;
    double uncertainty = 0; // standard uncertainty, in the value's unit
    VisitScale scale;
    std::string picture;       // the picture it was measured on
    std::string resultPicture; // the picture saved with the result; empty: none
    std::string spot;          // of the measured picture when it was made; empty: not named
    std::vector<VisitMark> marks;
    std::vector<double> diameters; // mm, one per hair measured
    VisitTime made = 0;
    bool operator==(const VisitMeasurement&) const = default;
};

// The kind of the page row that holds a recording of the examination (a
// clip or a time-lapse, its file in `path`) rather than a report page.
inline constexpr const char* kRecordingKind = "recording";

struct VisitPage {
    std::string kind; // as the report pages name it ("HairDensity", "Overall", ...)
    std::string path;
    std::string picture; // saved beside the page; empty: none
    VisitTime written = 0;
    bool operator==(const VisitPage&) const = default;
};

// The findings the result windows gathered, by name ("hair_loss",
// "density", "symptom_1", ...), and the problems found and products
// recommended, in the order of their saves.
struct VisitFindings {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> pictures;
    std::vector<std::string> problems;
    std::vector<std::string> products;
    bool operator==(const VisitFindings&) const = default;
};

// How an examination began.
struct VisitOpening {
    std::string customer; // the customer's Number
    std::string customerName;
    std::string folder; // the customer's picture folder
    VisitTime started = 0;
    std::string camera; // as capture/ names it ("usb:ab02:ab01:SERIAL"); empty: none known
    std::vector<VisitScale> calibration; // the scales in use, one per magnification
    bool operator==(const VisitOpening&) const = default;
};

struct Visit {
    std::string number; // the store's number of the visit
    VisitOpening opening;
    VisitTime ended = 0;
    VisitFindings findings;
    std::vector<VisitPicture> pictures;
    std::vector<VisitMeasurement> measurements;
    std::vector<VisitPage> pages;
    bool operator==(const Visit&) const = default;
};

} // namespace records
