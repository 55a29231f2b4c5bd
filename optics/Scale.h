#pragma once
// The scale of a picture: how many millimetres of scalp one picture pixel
// covers, and how sure that figure is. It is kept as the width of scalp the
// whole picture shows (the field width), so one scale serves every picture
// size a camera delivers; a calibration fills it from a stage micrometer,
// otherwise the magnification's nominal width stands.

#include "optics/Magnification.h"

#include <string>

namespace optics {

enum class ScaleOrigin { Nominal, Calibrated };

class Scale {
public:
    // The nominal field width of `m`, with no stated uncertainty.
    static Scale Nominal(Magnification m);
    // A calibrated field width `fieldMm` with standard uncertainty
    // `fieldMmU`, made on `date` (ISO 8601, "2027-01-03").
    static Scale Calibrated(Magnification m, double fieldMm, double fieldMmU, std::string date);

    Magnification GetMagnification() const { return magnification_; }
    ScaleOrigin Origin() const { return origin_; }
    bool IsCalibrated() const { return origin_ == ScaleOrigin::Calibrated; }
    // ISO date of the calibration; empty for the nominal scale.
    const std::string& CalibrationDate() const { return date_; }

    double FieldWidthMm() const { return fieldMm_; }
    double FieldWidthMmU() const { return fieldMmU_; }

    // Millimetres per picture pixel for a picture `pictureWidth` pixels
    // wide (0 for an empty picture), and its standard uncertainty.
    double MmPerPixel(int pictureWidth) const;
    double MmPerPixelU(int pictureWidth) const;
    // Relative standard uncertainty of the scale (0 for the nominal).
    double RelativeU() const;

    bool operator==(const Scale&) const = default;

private:
    Scale(Magnification m, ScaleOrigin origin, double fieldMm, double fieldMmU, std::string date);

    Magnification magnification_;
    ScaleOrigin origin_;
    double fieldMm_;
    double fieldMmU_;
    std::string date_;
};

} // namespace optics
