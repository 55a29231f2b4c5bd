#include "analysis/cli/Commands.h"

#include "analysis/Density.h"
#include "analysis/HairCount.h"
#include "analysis/cli/FieldOption.h"
#include "platform/PictureDecode.h"

#include <QJsonArray>

#include <cmath>

namespace analysis::cli {
namespace {

double Rounded(double value, double stepsPerUnit) {
    return std::round(value * stepsPerUnit) / stepsPerUnit;
}

const char* FailureText(CountFailure failure) {
    switch (failure) {
    case CountFailure::NoPicture:
        return "the picture is empty";
    case CountFailure::TooSmall:
        return "the picture is too small to hold a hair";
    case CountFailure::NoDetail:
        return "the picture shows nothing to count (too dark, too bright or flat)";
    case CountFailure::None:
        break;
    }
    return "";
}

} // namespace

int RunCount(const CommandLine& line) {
    if (line.positional.size() != 1)
        return Usage("count takes one picture: count PICTURE (--field-mm F | --magnification "
                     "50X|200X)");
    for (const auto& [name, value] : line.options)
        if (name != "--field-mm" && name != "--magnification" && name != "--vellus-limit-mm")
            return Usage("count does not know the option " + name);
    std::string error;
    const std::optional<Field> field = FieldOption(line, error);
    if (!field)
        return Usage(error);
    HairCountSettings settings;
    if (const auto limit = NumberOption(line, "--vellus-limit-mm", error))
        settings.vellusLimitMm = *limit;
    if (!error.empty())
        return Usage(error);
    if (!(settings.vellusLimitMm > 0))
        return Usage("--vellus-limit-mm takes a diameter in millimetres, more than 0");

    const cv::Mat picture = platform::ReadColorPicture(line.positional[0]);
    if (picture.empty())
        return NotAnalysed("cannot read the picture \"" + line.positional[0] + "\"");
    const CountOutcome outcome = CountHairs(picture, field->mm / picture.cols, settings);
    if (outcome.failure != CountFailure::None)
        return NotAnalysed(std::string("cannot count: ") + FailureText(outcome.failure));
    const HairCount& count = outcome.count;
    const Density density = DensityOf(count.roots, picture.size(), field->mm, field->mmU);

    QJsonArray marks;
    for (const FoundHair& hair : count.hairs)
        if (hair.rooted)
            marks.append(
                QJsonObject{{"x", Rounded(hair.root.x, 10)},
                            {"y", Rounded(hair.root.y, 10)},
                            {"kind", hair.kind == HairKind::Vellus ? "vellus" : "terminal"}});
    return Answer({{"roots", count.roots},
                   {"terminal", count.terminal},
                   {"vellus", count.vellus},
                   {"shafts", count.Shafts()},
                   {"area_mm2", Rounded(density.areaMm2, 1e3)},
                   {"density_per_cm2", Rounded(density.perCm2, 10)},
                   {"density_per_cm2_u", Rounded(density.perCm2U, 10)},
                   {"mean_diameter_mm", Rounded(count.MeanDiameterMm(), 1e4)},
                   {"marks", marks}});
}

} // namespace analysis::cli
