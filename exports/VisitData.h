#pragma once
// A visit as it leaves the program: the customer's particulars, the
// pictures taken, the measurements with their uncertainty and scale, the
// findings, the recommended products and the progress since the visit
// before. Plain values, filled by whatever holds the visit (the visit store,
// an examination in progress); the CSV, DICOM and PDF writers read nothing
// else. Texts are whole UTF-8 strings.

#include "optics/Magnification.h"
#include "optics/Scale.h"

#include <optional>
#include <string>
#include <vector>

namespace exports {

// A local date and time as the clock showed it; all fields 0: unknown.
struct Moment {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool Known() const { return year > 0 && month > 0 && day > 0; }
};

enum class Sex { Unknown, Female, Male };

struct Customer {
    std::string number; // the register's record number
    std::string name;
    Sex sex = Sex::Unknown;
    std::string age;       // as typed (digits)
    std::string birthDate; // "YYYY-MM-DD"; empty: unknown
    std::string phone;
    std::string email;
    std::string address;
    std::string operatorName; // who serves the customer
    std::string remark;
};

// A mark an operator set on a picture, in the picture's pixel
// coordinates: a counted root or vellus hair at `from`, or a measured
// diameter or length from `from` to `to`.
struct Mark {
    enum class Shape { Root, Vellus, Diameter, Length };
    Shape shape = Shape::Root;
    double fromX = 0;
    double fromY = 0;
    double toX = 0;
    double toY = 0;
};

// A snapshot of the visit: the camera's JPEG file as it was written, the
// spot it shows ("crown", ...; empty: not named), when it was taken, and
// the scale it was taken at.
struct Picture {
    std::string path;
    std::string spot;
    Moment takenAt;
    optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
};

enum class MeasurementKind {
    Density,  // hairs per mm²
    Diameter, // mean hair diameter, mm
    Length,   // mean hair length, mm
};

// One measurement: its value and standard uncertainty in the kind's unit
// (0: none stated, as with the nominal scale), the scale it was made with,
// its rating as the result window worded it ("Low"; empty: none) and
// whether its 95 % interval reaches over a boundary of the rating's bands
// (borderline), and the picture it was made on with the marks set there (the picture may show
// them already: then `marks` is empty).
struct Measurement {
    MeasurementKind kind = MeasurementKind::Density;
    std::string spot;
    double value = 0;
    double uncertainty = 0;
    optics::Magnification magnification = optics::Magnification::X50;
    bool calibrated = false;
    std::string calibrationDate; // ISO 8601, of a calibrated scale; "" when not known
    std::string rating;
    bool borderline = false;
    std::string picturePath;
    std::vector<Mark> marks;
};

// A finding: its heading ("Hair loss", a detection category) and its whole
// text, and the picture it was made on (empty: none).
struct Finding {
    std::string title;
    std::string text;
    std::string picturePath;
};

struct Product {
    std::string number;
    std::string type;
    std::string name;
    std::string model;
    std::string price;
    std::string function;
    std::string course;
};

// The change of one figure at one spot since the visit before: both
// values with their standard uncertainty, the change with its combined
// uncertainty, and whether the change is larger than that uncertainty
// allows (as the comparison judged it).
struct Progress {
    std::string spot;
    MeasurementKind kind = MeasurementKind::Density;
    Moment earlierVisit;
    double earlier = 0;
    double earlierU = 0;
    double later = 0;
    double laterU = 0;
    double change = 0;
    double changeU = 0;
    bool exceedsUncertainty = false;
};

struct Visit {
    // What identifies the visit for good (the visit store's key); the same
    // key gives the same DICOM study on every export. Empty: a new study
    // each time.
    std::string key;
    Customer customer;
    Moment start;
    Moment end;
    std::string cameraId; // "usb:...", "wifi:..."; empty: unknown
    std::vector<Picture> pictures;
    std::vector<Measurement> measurements;
    std::vector<Finding> findings;
    std::vector<Product> products;
    std::vector<Progress> progress;
};

} // namespace exports
