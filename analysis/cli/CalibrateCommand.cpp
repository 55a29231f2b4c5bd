// mirendo-analyze calibrate PICTURE --division-mm D
// {"px_per_mm", "px_per_mm_u" (standard uncertainty), "angle_deg", "lines",
//  and the picture's field width with its uncertainty, the spacing of two
//  lines in pixels, their scatter about the fit, whether the longer lines
//  confirmed the count}

#include "analysis/MicrometerCalibration.h"
#include "analysis/cli/CommandChecks.h"
#include "analysis/cli/Commands.h"
#include "platform/PictureDecode.h"

#include <QJsonObject>

namespace analysis::cli {

int RunCalibrate(const CommandLine& line) {
    if (const auto unknown = UnknownOption(line, {"--division-mm"}))
        return Usage("calibrate does not take " + *unknown + " (see --help)");
    if (line.positional.size() != 1)
        return Usage("calibrate takes one picture (see --help)");
    std::string error;
    const auto division = NumberOption(line, "--division-mm", error);
    if (!error.empty())
        return Usage(error);
    if (!division)
        return Usage("calibrate needs --division-mm, the slide's division in millimetres");
    if (!(*division > 0.0))
        return Usage("--division-mm must be more than 0");

    const std::string& path = line.positional.front();
    const cv::Mat picture = platform::ReadColorPicture(path);
    if (picture.empty())
        return NotAnalysed("cannot read the picture " + path);
    const CalibrationOutcome outcome = CalibrateFromMicrometer(picture, *division);
    if (!outcome.calibration)
        return NotAnalysed(path + ": " + std::string(CalibrationFailureText(outcome.failure)));
    const MicrometerCalibration& c = *outcome.calibration;
    const double fieldMm = picture.cols / c.pxPerMm;
    QJsonObject answer;
    answer["px_per_mm"] = c.pxPerMm;
    answer["px_per_mm_u"] = c.pxPerMmU;
    answer["angle_deg"] = c.angleDeg;
    answer["lines"] = c.lines;
    answer["field_mm"] = fieldMm;
    answer["field_mm_u"] = fieldMm * c.pxPerMmU / c.pxPerMm;
    answer["division_px"] = c.divisionPx;
    answer["residual_px"] = c.residualPx;
    answer["count_confirmed"] = c.countConfirmed;
    answer["width"] = picture.cols;
    answer["height"] = picture.rows;
    return Answer(answer);
}

} // namespace analysis::cli
