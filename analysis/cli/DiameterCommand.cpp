// mirendo-analyze diameter PICTURE (--field-mm F | --magnification 50X|200X
//                                   [--camera ID] [--data-dir DIR])
//                          --across X1,Y1,X2,Y2
// {"diameter_px", "diameter_mm", "diameter_mm_u" (standard uncertainty),
//  and the pixels' uncertainty, the two edges, the hair's direction, the
//  drag's angle to it, the scale used}

#include "analysis/HairEdges.h"
#include "analysis/Measurement.h"
#include "analysis/cli/CommandChecks.h"
#include "analysis/cli/Commands.h"
#include "optics/CalibrationStore.h"
#include "platform/PictureDecode.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace analysis::cli {

namespace {

std::optional<std::array<double, 4>> ParseDrag(const std::string& text) {
    std::array<double, 4> values{};
    const char* p = text.c_str();
    for (size_t i = 0; i < values.size(); ++i) {
        char* end = nullptr;
        values[i] = std::strtod(p, &end);
        if (end == p || !std::isfinite(values[i]))
            return std::nullopt;
        p = end;
        if (i + 1 < values.size()) {
            if (*p != ',')
                return std::nullopt;
            ++p;
        }
    }
    if (*p != '\0')
        return std::nullopt;
    return values;
}

QJsonArray Point(cv::Point2d p) {
    return QJsonArray{p.x, p.y};
}

struct ChosenScale {
    double fieldMm = 0.0, fieldMmU = 0.0;
    QJsonObject description;
};

// The stored calibration of the camera (or the one made last at that
// magnification), else the nominal scale.
ChosenScale StoredScale(const CommandLine& line, optics::Magnification m) {
    optics::CalibrationStore store(DataFolder(line));
    if (!store.Load())
        std::cerr << "mirendo-analyze: the calibrations in " << store.TablePath()
                  << " cannot be read; the nominal scale stands\n";
    const auto camera = line.options.find("--camera");
    const auto calibration =
        camera != line.options.end() ? store.Find(camera->second, m) : store.Latest(m);
    ChosenScale chosen;
    chosen.description["magnification"] = QString::fromUtf8(optics::MagnificationText(m).data());
    if (calibration) {
        chosen.fieldMm = calibration->FieldWidthMm();
        chosen.fieldMmU = calibration->FieldWidthMmU();
        chosen.description["scale"] = "calibrated";
        chosen.description["calibration_date"] = QString::fromStdString(calibration->date);
        chosen.description["camera"] = QString::fromStdString(calibration->cameraId);
    } else {
        chosen.fieldMm = optics::NominalFieldWidthMm(m);
        chosen.description["scale"] = "nominal";
    }
    return chosen;
}

} // namespace

int RunDiameter(const CommandLine& line) {
    if (const auto unknown = UnknownOption(
            line, {"--field-mm", "--magnification", "--camera", "--data-dir", "--across"}))
        return Usage("diameter does not take " + *unknown + " (see --help)");
    if (line.positional.size() != 1)
        return Usage("diameter takes one picture (see --help)");
    const bool byField = line.options.count("--field-mm") > 0;
    const bool byMagnification = line.options.count("--magnification") > 0;
    if (byField == byMagnification)
        return Usage("diameter takes either --field-mm or --magnification (see --help)");
    if (byField && (line.options.count("--camera") || line.options.count("--data-dir")))
        return Usage("--camera and --data-dir go with --magnification");
    const auto across = line.options.find("--across");
    if (across == line.options.end())
        return Usage("diameter needs --across X1,Y1,X2,Y2, the drag across the hair");
    const auto drag = ParseDrag(across->second);
    if (!drag)
        return Usage("--across takes four numbers X1,Y1,X2,Y2, not \"" + across->second + "\"");

    ChosenScale scale;
    if (byField) {
        std::string error;
        const auto field = NumberOption(line, "--field-mm", error);
        if (!error.empty())
            return Usage(error);
        if (!(*field > 0.0))
            return Usage("--field-mm must be more than 0");
        scale.fieldMm = *field;
        scale.description["scale"] = "given";
    } else {
        const std::string& text = line.options.at("--magnification");
        optics::Magnification m;
        if (text == "50X" || text == "50x")
            m = optics::Magnification::X50;
        else if (text == "200X" || text == "200x")
            m = optics::Magnification::X200;
        else
            return Usage("--magnification is 50X or 200X, not \"" + text + "\"");
        scale = StoredScale(line, m);
    }

    const std::string& path = line.positional.front();
    const cv::Mat picture = platform::ReadColorPicture(path);
    if (picture.empty())
        return NotAnalysed("cannot read the picture " + path);
    const DiameterOutcome outcome =
        MeasureHairDiameter(picture, {(*drag)[0], (*drag)[1]}, {(*drag)[2], (*drag)[3]});
    if (!outcome.diameter)
        return NotAnalysed(path + ": " + std::string(DiameterFailureText(outcome.failure)));
    const HairDiameter& d = *outcome.diameter;
    const PixelScale pixel{scale.fieldMm / picture.cols, scale.fieldMmU / scale.fieldMm};
    const Measured mm = DiameterMm(d.diameterPx, d.diameterPxU, pixel);

    QJsonObject answer = scale.description;
    answer["diameter_px"] = d.diameterPx;
    answer["diameter_mm"] = mm.value;
    answer["diameter_mm_u"] = mm.u;
    answer["diameter_px_u"] = d.diameterPxU;
    answer["edge_a"] = Point(d.edgeA);
    answer["edge_b"] = Point(d.edgeB);
    answer["hair_angle_deg"] = d.hairAngleDeg;
    answer["drag_angle_to_hair_deg"] = d.dragAngleToHairDeg;
    answer["crossing_px"] = d.crossingPx;
    answer["field_mm"] = scale.fieldMm;
    answer["field_mm_u"] = scale.fieldMmU;
    return Answer(answer);
}

} // namespace analysis::cli
