#pragma once
// Hair density counting on one microscope picture: the operator marks hair
// roots and vellus hairs; from the counts and the area the picture covers
// come the ratio, the density per mm², its rating and the hairs missing
// for a transplant.
//
// The area is the field of view: F millimetres wide (the field width of the
// scale, optics::Scale) and as high as the picture's aspect ratio makes it. An
// area should hold 1.5 hairs per mm². A change of magnification changes
// the area and the needed hairs at once; the density, its rating and the
// hairs for surgery follow at the next mark.
//
// The density carries its uncertainty: the count's own (square root of the
// count, as for any count of things scattered at random) and the area's
// from the scale (twice the scale's relative uncertainty); the area
// carries the latter (analysis::DensityPerCm2). Its rating is borderline
// when the 95 % interval reaches over a band boundary.

#include "analysis/Measurement.h"
#include "optics/Scale.h"
#include "report/RatingBands.h"
#include "tools/ToolTexts.h"

#include <QSize>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

enum class DensityMark { Root, Vellus };

// Rated as the legend beside the rating reads: very low below 1, low below
// 1.25, normal below 1.5, high from 1.5.
enum class DensityRating { VeryLow, Low, Normal, High };

inline constexpr double kNeededHairsPerMm2 = 1.5;
inline constexpr double kDensityLowFrom = report::kDensityBoundaries[0];
inline constexpr double kDensityNormalFrom = report::kDensityBoundaries[1];
inline constexpr double kDensityHighFrom = report::kDensityBoundaries[2];

struct DensityArea {
    double areaMm2 = 0;
    int neededHairs = 0; // area x 1.5, cut toward zero
};

// Area and needed hairs of a picture of `picture` pixels; zero for an empty
// picture.
DensityArea AreaAndNeededHairs(QSize picture, const optics::Scale& scale);

// The area of a picture of `picture` pixels in mm² with its standard
// uncertainty from the scale.
analysis::Measured AreaFigure(QSize picture, const optics::Scale& scale);
// `hairs` counted on a picture of `picture` pixels: hairs per mm² with
// their standard uncertainty.
analysis::Measured DensityFigure(int hairs, QSize picture, const optics::Scale& scale);

DensityRating RateDensity(double hairsPerMm2);
// The rating of a density figure, borderline when its 95 % interval
// reaches over a band boundary.
analysis::BandRating RateDensityFigure(const analysis::Measured& figure);
// "IDS_TFMD_VERYLOW", "IDS_TFMD_LOW", "IDS_TFMD_NORMAL", "IDS_TFMD_HIGH".
std::string_view DensityRatingKey(DensityRating rating);

// "%d : %d": each kind's share in percent, rounded half up (61 and 30 give
// "67 : 33"); "" when nothing is counted.
std::string RatioText(int roots, int vellus);

// Needed hairs less the hairs counted, 0 when that is not positive.
int HairsForSurgery(int neededHairs, int roots, int vellus);

// The four legend rules beside the rating, very low to high, for the text
// T of "IDS_TFMD_MAONANG_NUMS": T + " < 1", "1 <= " + T + " < 1.25",
// "1.25 <=" + T + "< 1.5", T + " >= 1.5".
std::array<std::string, 4> DensityLegendRules(std::string_view t);

// What the result fields show after a mark.
struct DensityReadout {
    std::string roots;        // "%d"
    std::string vellus;       // "%d"
    std::string ratio;        // RatioText
    std::string density;      // "1.32 ± 0.21" (the 95 % interval)
    std::string ratingKey;    // DensityRatingKey
    bool borderline = false;  // the rating's interval reaches over a boundary
    std::string surgeryHairs; // "%d"
};

// The counting state of one density window.
class DensityCount {
public:
    // `picture`: the loaded picture's size; empty when no picture loaded,
    // and then nothing is ever counted. Starts at the nominal 50X scale.
    explicit DensityCount(QSize picture = {});

    bool HasPicture() const { return !picture_.isEmpty(); }
    const optics::Scale& CurrentScale() const { return scale_; }
    // Recomputes the area and the needed hairs only.
    void SetScale(const optics::Scale& scale);

    const DensityArea& Area() const { return area_; }
    // "%.2f" (with the 95 % interval of a calibrated scale: "4.05 ± 0.02")
    // and "%d"; "" when no picture is loaded.
    std::string AreaText() const;
    std::string NeededHairsText() const;

    // Counts one mark and recomputes the results; false (nothing counted)
    // when no picture is loaded.
    bool AddMark(DensityMark mark);
    // Takes the counts of the marks as they now stand (after a proposal or
    // an operator's correction) and recomputes the results; false when no
    // picture is loaded.
    bool SetCounts(int roots, int vellus);
    // No marks counted, hence no results (every mark taken back).
    void ClearCounts();

    int Roots() const { return roots_; }
    int Vellus() const { return vellus_; }
    // Results exist once a mark was counted; a save needs them.
    bool HasResults() const { return density_.has_value(); }
    // Density and rating as of the last mark (nullopt before the first).
    std::optional<double> Density() const { return density_; }
    // The density with its standard uncertainty, as of the last mark.
    std::optional<analysis::Measured> DensityWithUncertainty() const { return figure_; }
    std::optional<DensityRating> Rating() const;
    int SurgeryHairs() const { return surgeryHairs_; }
    // Empty texts before the first mark.
    DensityReadout Readout() const;

private:
    QSize picture_;
    optics::Scale scale_ = optics::Scale::Nominal(optics::Magnification::X50);
    DensityArea area_;
    int roots_ = 0;
    int vellus_ = 0;
    std::optional<double> density_;
    std::optional<analysis::Measured> figure_;
    int surgeryHairs_ = 0;
};

// What a save stores.
struct DensitySaveTexts {
    // The density result text: "<rating text>(<density ± 95 %> /mm²)"
    // ("<IDS_BORDERLINE>(...)" for a borderline rating), made to fit the
    // findings' item (FindingFigureText).
    std::string resultText;
    // "<text of IDS_MAIN_TFMD>:<text of IDS_TFMD_LOW>" for a density below
    // 1.25 (a very low one included); nullopt otherwise.
    std::optional<std::string> problemText;
};

// nullopt before the first mark: the save shows "IDS_CALDATA_NULL" and
// stores nothing.
std::optional<DensitySaveTexts> DensitySave(const DensityCount& count, const TextLookup& text);

} // namespace tools
