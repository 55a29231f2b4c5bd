#include "settings/CalibrationMaking.h"

#include "analysis/Measurement.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace settings {

namespace {

const cv::Scalar kUsedLineColour(60, 200, 40);     // green
const cv::Scalar kSetAsideLineColour(0, 140, 240); // orange

std::string Replaced(std::string text, std::string_view placeholder, const std::string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::vector<std::string_view> SplitColons(std::string_view id) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = id.find(':', start);
        if (at == std::string_view::npos) {
            parts.push_back(id.substr(start));
            return parts;
        }
        parts.push_back(id.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

std::string DivisionText(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%g mm", mm);
    return text;
}

std::optional<double> ParseDivisionMm(std::string_view text) {
    std::string number;
    for (char c : text)
        number += c == ',' ? '.' : c;
    // A unit of millimetres may follow.
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())))
        number.pop_back();
    if (number.size() >= 2 && number.compare(number.size() - 2, 2, "mm") == 0)
        number.resize(number.size() - 2);
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())))
        number.pop_back();
    size_t first = 0;
    while (first < number.size() && std::isspace(static_cast<unsigned char>(number[first])))
        ++first;
    number.erase(0, first);
    if (number.empty())
        return std::nullopt;
    char* end = nullptr;
    const double mm = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(mm) || mm <= 0.0 || mm > 1.0)
        return std::nullopt;
    return mm;
}

bool CalibrationAttempt::NeedsConfirmation() const {
    return Found() && std::fabs(fromNominal) > kConfirmBeyondNominal;
}

CalibrationAttempt AttemptCalibration(const cv::Mat& picture, double divisionMm,
                                      const std::string& cameraId, optics::Magnification m,
                                      const std::string& date) {
    CalibrationAttempt attempt;
    const analysis::CalibrationOutcome outcome =
        analysis::CalibrateFromMicrometer(picture, divisionMm);
    attempt.failure = outcome.failure;
    if (!outcome.calibration)
        return attempt;
    attempt.found = outcome.calibration;
    optics::Calibration& c = attempt.calibration;
    c.cameraId = cameraId;
    c.magnification = m;
    c.date = date;
    c.pictureWidth = picture.cols;
    c.pictureHeight = picture.rows;
    c.pxPerMm = outcome.calibration->pxPerMm;
    c.pxPerMmU = outcome.calibration->pxPerMmU;
    c.divisionMm = divisionMm;
    c.lines = outcome.calibration->lines;
    c.angleDeg = outcome.calibration->angleDeg;
    attempt.fromNominal = c.FieldWidthMm() / optics::NominalFieldWidthMm(m) - 1.0;
    return attempt;
}

const char* CalibrationFailureTipKey(analysis::CalibrationFailure failure) {
    switch (failure) {
    case analysis::CalibrationFailure::None:
        return nullptr;
    case analysis::CalibrationFailure::NoPicture:
        return "IDS_CALIB_NO_PICTURE";
    case analysis::CalibrationFailure::BadDivision:
        return "IDS_CALIB_BAD_DIVISION";
    case analysis::CalibrationFailure::NoScale:
        return "IDS_CALIB_NO_SCALE";
    case analysis::CalibrationFailure::TooFewLines:
        return "IDS_CALIB_TOO_FEW_LINES";
    case analysis::CalibrationFailure::TooFine:
        return "IDS_CALIB_TOO_FINE";
    case analysis::CalibrationFailure::Uncountable:
        return "IDS_CALIB_UNCOUNTABLE";
    }
    return "IDS_CALIB_NO_SCALE";
}

cv::Mat DrawFoundLines(const cv::Mat& picture, const analysis::MicrometerCalibration& found) {
    cv::Mat drawn;
    if (picture.channels() == 1)
        cv::cvtColor(picture, drawn, cv::COLOR_GRAY2BGR);
    else
        drawn = picture.clone();
    // As thick as a line reads on the window's picture (shown at about
    // 640 pixels wide).
    const int thin = std::max(1, static_cast<int>(std::lround(drawn.cols / 640.0)));
    for (const analysis::DivisionLine& line : found.found) {
        const cv::Point from(cvRound(line.from.x), cvRound(line.from.y));
        const cv::Point to(cvRound(line.to.x), cvRound(line.to.y));
        cv::line(drawn, from, to, line.used ? kUsedLineColour : kSetAsideLineColour,
                 line.longer ? 2 * thin : thin, cv::LINE_AA);
    }
    return drawn;
}

std::string CalibrationPictureBytes(const std::string& path, const cv::Mat& picture) {
    std::string bytes;
    if (!path.empty() && platform::ReadWholeFile(path, bytes) && bytes.size() > 3 &&
        static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return bytes;
    std::vector<unsigned char> encoded;
    if (picture.empty() || !cv::imencode(".jpg", picture, encoded, {cv::IMWRITE_JPEG_QUALITY, 95}))
        return {};
    return std::string(encoded.begin(), encoded.end());
}

std::string CameraText(const std::string& cameraId, const LanguageText& text) {
    const std::vector<std::string_view> parts = SplitColons(cameraId);
    if (parts.size() == 4 && parts[0] == "usb") {
        std::string model = std::string(parts[1]) + ":" + std::string(parts[2]);
        if (!parts[3].empty())
            model += " (" + std::string(parts[3]) + ")";
        return Replaced(text("IDS_CAMERA_USB_ID"), "%1", model);
    }
    const size_t colon = cameraId.find(':');
    if (colon != std::string::npos) {
        const std::string kind = cameraId.substr(0, colon), address = cameraId.substr(colon + 1);
        if (kind == "wifi")
            return Replaced(text("IDS_CAMERA_WIFI_AT"), "%1", address);
        if (kind == "http")
            return Replaced(text("IDS_CAMERA_HTTP_AT"), "%1", address);
    }
    return cameraId;
}

std::string PxPerMmText(double pxPerMm, double pxPerMmU) {
    return analysis::FormatWithUncertainty({pxPerMm, pxPerMmU}, 1);
}

std::string AttemptText(const CalibrationAttempt& attempt, const LanguageText& text) {
    if (!attempt.Found())
        return {};
    const optics::Calibration& c = attempt.calibration;
    const double nominal = optics::NominalFieldWidthMm(c.magnification);
    const long percent = std::lround(attempt.fromNominal * 100.0);
    const std::string share = (percent > 0   ? "+"
                               : percent < 0 ? "−"
                                             : "") +
                              std::to_string(std::labs(percent)) + " %";
    std::string s = text("IDS_CALIB_RESULT");
    s = Replaced(s, "%1", std::to_string(c.lines));
    s = Replaced(s, "%2", Fixed(c.angleDeg, 1));
    s = Replaced(s, "%3", PxPerMmText(c.pxPerMm, c.pxPerMmU));
    s = Replaced(s, "%4",
                 analysis::FormatWithUncertainty({c.FieldWidthMm(), c.FieldWidthMmU()}, 3));
    s = Replaced(s, "%5", Fixed(nominal, 1));
    s = Replaced(s, "%6", share);
    return s;
}

} // namespace settings
