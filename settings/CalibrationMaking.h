#pragma once
// Making a calibration from a micrometer picture, without windows: the
// division the operator chose or typed, the calibration the picture gives
// (analysis::CalibrateFromMicrometer) as the store keeps it, how far it
// lies from the magnification's nominal scale (more than 15 % asks the
// operator: a wrong division entered is the usual cause), the tip for a
// picture that gives none, the picture with the lines found drawn over it,
// and the texts the calibration window shows.

#include "analysis/MicrometerCalibration.h"
#include "optics/CalibrationStore.h"

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

using LanguageText = std::function<std::string(std::string_view key)>;

// The divisions of the usual slides: 1 mm in 0.01 mm, 10 mm in 0.1 mm.
inline constexpr double kDivisionPresetsMm[] = {0.01, 0.1};
// "0.01 mm".
std::string DivisionText(double mm);
// A division typed or chosen, in millimetres: "0.01", "0,01", "0.01 mm";
// nullopt for anything else and for a division that is not above 0 and at
// most 1 mm.
std::optional<double> ParseDivisionMm(std::string_view text);

// A calibration further than this share from the nominal field width is
// stored only once the operator confirms it.
inline constexpr double kConfirmBeyondNominal = 0.15;

struct CalibrationAttempt {
    analysis::CalibrationFailure failure = analysis::CalibrationFailure::NoPicture;
    std::optional<analysis::MicrometerCalibration> found;
    // As the store keeps it (no picture file yet); valid when found.
    optics::Calibration calibration;
    // The field width found against the nominal one, less 1 (-0.2: the
    // picture shows a fifth less than the nominal width).
    double fromNominal = 0.0;

    bool Found() const { return found.has_value(); }
    bool NeedsConfirmation() const;
};

// The calibration of camera `cameraId` at `m` from `picture` with slide
// division `divisionMm`, dated `date` (ISO 8601).
CalibrationAttempt AttemptCalibration(const cv::Mat& picture, double divisionMm,
                                      const std::string& cameraId, optics::Magnification m,
                                      const std::string& date);

// The key of the tip for a picture that gave no calibration.
const char* CalibrationFailureTipKey(analysis::CalibrationFailure failure);

// `picture` with the lines found drawn over it: the lines used in green,
// those set aside in orange, the longer lines drawn thicker.
cv::Mat DrawFoundLines(const cv::Mat& picture, const analysis::MicrometerCalibration& found);

// The bytes stored as the calibration's picture: the file at `path` itself
// when it is a JPEG, else `picture` encoded as one. Empty when neither
// works.
std::string CalibrationPictureBytes(const std::string& path, const cv::Mat& picture);

// A camera as the window names it: "USB camera 1b3f:2247 (serial 0001)",
// "Wi-Fi camera at 127.0.0.1", "HTTP camera at 127.0.0.1:8080"; an
// identity of another form as it stands.
std::string CameraText(const std::string& cameraId, const LanguageText& text);

// "126.4 ± 0.6": pixels per millimetre with their 95 % interval.
std::string PxPerMmText(double pxPerMm, double pxPerMmU);

// What the window says of an attempt that found its lines: the lines and
// their angle, pixels per millimetre, the width the picture shows against
// the nominal ("IDS_CALIB_RESULT").
std::string AttemptText(const CalibrationAttempt& attempt, const LanguageText& text);

} // namespace settings
