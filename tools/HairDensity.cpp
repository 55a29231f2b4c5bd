#include "tools/HairDensity.h"

#include "tools/FigureTexts.h"

#include <algorithm>

namespace tools {

DensityArea AreaAndNeededHairs(QSize picture, const optics::Scale& scale) {
    if (picture.isEmpty())
        return {};
    const double f = scale.FieldWidthMm();
    DensityArea a;
    a.areaMm2 = (f / picture.width()) * (picture.height() * f);
    a.neededHairs = static_cast<int>(a.areaMm2 * kNeededHairsPerMm2);
    return a;
}

analysis::Measured AreaFigure(QSize picture, const optics::Scale& scale) {
    const double area = AreaAndNeededHairs(picture, scale).areaMm2;
    return {area, 2.0 * scale.RelativeU() * area};
}

analysis::Measured DensityFigure(int hairs, QSize picture, const optics::Scale& scale) {
    if (picture.isEmpty())
        return {};
    const analysis::Measured perCm2 =
        analysis::DensityPerCm2(hairs, static_cast<double>(picture.width()) * picture.height(),
                                analysis::PixelScaleOf(scale, picture.width()));
    return {perCm2.value / 100.0, perCm2.u / 100.0};
}

analysis::BandRating RateDensityFigure(const analysis::Measured& figure) {
    static const std::vector<double> kBoundaries{kDensityLowFrom, kDensityNormalFrom,
                                                 kDensityHighFrom};
    return analysis::RateInBands(figure, kBoundaries);
}

DensityRating RateDensity(double hairsPerMm2) {
    return static_cast<DensityRating>(report::BandOf(report::RatedKind::Density, hairsPerMm2));
}

std::string_view DensityRatingKey(DensityRating rating) {
    return report::BandKey(report::RatedKind::Density, static_cast<int>(rating));
}

std::string RatioText(int roots, int vellus) {
    const int n = roots + vellus;
    if (n <= 0)
        return {};
    const int rootShare = static_cast<int>(static_cast<double>(roots) / n * 100 + 0.5);
    const int vellusShare = static_cast<int>(static_cast<double>(vellus) / n * 100 + 0.5);
    return FormatInt(rootShare) + " : " + FormatInt(vellusShare);
}

int HairsForSurgery(int neededHairs, int roots, int vellus) {
    const int missing = neededHairs - vellus - roots;
    return missing > 0 ? missing : 0;
}

std::array<std::string, 4> DensityLegendRules(std::string_view t) {
    const std::string text(t);
    return {text + " < 1", "1 <= " + text + " < 1.25", "1.25 <=" + text + "< 1.5",
            text + " >= 1.5"};
}

DensityCount::DensityCount(QSize picture) : picture_(picture) {
    area_ = AreaAndNeededHairs(picture_, scale_);
}

void DensityCount::SetScale(const optics::Scale& scale) {
    scale_ = scale;
    area_ = AreaAndNeededHairs(picture_, scale_);
}

std::string DensityCount::AreaText() const {
    return HasPicture() ? analysis::FormatWithUncertainty(AreaFigure(picture_, scale_), 2)
                        : std::string();
}

std::string DensityCount::NeededHairsText() const {
    return HasPicture() ? FormatInt(area_.neededHairs) : std::string();
}

bool DensityCount::AddMark(DensityMark mark) {
    return mark == DensityMark::Root ? SetCounts(roots_ + 1, vellus_)
                                     : SetCounts(roots_, vellus_ + 1);
}

bool DensityCount::SetCounts(int roots, int vellus) {
    if (!HasPicture() || area_.areaMm2 <= 0)
        return false;
    roots_ = std::max(0, roots);
    vellus_ = std::max(0, vellus);
    density_ = (roots_ + vellus_) / area_.areaMm2;
    figure_ = DensityFigure(roots_ + vellus_, picture_, scale_);
    figure_->value = *density_;
    surgeryHairs_ = HairsForSurgery(area_.neededHairs, roots_, vellus_);
    return true;
}

void DensityCount::ClearCounts() {
    roots_ = 0;
    vellus_ = 0;
    density_.reset();
    surgeryHairs_ = 0;
}

std::optional<DensityRating> DensityCount::Rating() const {
    if (!density_)
        return std::nullopt;
    return RateDensity(*density_);
}

DensityReadout DensityCount::Readout() const {
    if (!density_)
        return {};
    return {FormatInt(roots_),
            FormatInt(vellus_),
            RatioText(roots_, vellus_),
            analysis::FormatWithUncertainty(*figure_, 2),
            std::string(DensityRatingKey(RateDensity(*density_))),
            RateDensityFigure(*figure_).borderline,
            FormatInt(surgeryHairs_)};
}

std::optional<DensitySaveTexts> DensitySave(const DensityCount& count, const TextLookup& text) {
    if (!count.HasResults())
        return std::nullopt;
    const double density = *count.Density();
    const analysis::Measured figure = *count.DensityWithUncertainty();
    DensitySaveTexts save;
    save.resultText = FindingFigureText(DensityRatingKey(RateDensity(density)),
                                        RateDensityFigure(figure).borderline,
                                        analysis::FormatWithUncertainty(figure, 2), "/mm²", text);
    if (density < kDensityNormalFrom)
        save.problemText = text("IDS_MAIN_TFMD") + ":" + text("IDS_TFMD_LOW");
    return save;
}

} // namespace tools
