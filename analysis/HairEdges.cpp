#include "analysis/HairEdges.h"

#include "analysis/BandSample.h"
#include "analysis/GreyPicture.h"
#include "analysis/HairDirection.h"
#include "analysis/HairProfileFit.h"
#include "analysis/SampleStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

constexpr double kMinDragPx = 3.0;
constexpr double kStepPx = 0.5;          // sampling step across the hair
constexpr double kMinContrast = 0.015;   // of full scale
constexpr double kMinSignificance = 5.0; // contrast over its uncertainty, or over the noise
// To find the direction at all, and for the structure at the hair's own
// scale to be a line (hairs show 0.95 and more; mottled skin or a pore
// well under 0.6).
constexpr double kMinCoherence = 0.15;
constexpr double kLineCoherence = 0.6;
constexpr double kMinSine = 0.25; // drags nearer than 15 degrees to the hair read as 15
constexpr int kRefinements = 2;

// The skin's level: the outer parts of a profile, which lie on skin.
double OuterLevel(const std::vector<double>& values, double part) {
    const size_t n = values.size();
    const size_t k = std::max<size_t>(2, static_cast<size_t>(part * n));
    std::vector<double> outer(values.begin(), values.begin() + static_cast<long>(std::min(k, n)));
    outer.insert(outer.end(), values.end() - static_cast<long>(std::min(k, n)), values.end());
    return Median(outer);
}

struct FoundOnDrag {
    double t = 0.0; // along the drag, pixels from its start
    bool dark = true;
    double width = 0.0; // where it stays beyond half its contrast, along the drag
};

// Where the brightness along the drag departs most from the skin's at its
// ends; nullopt when nothing departs beyond the noise.
std::optional<FoundOnDrag> FindOnDrag(const cv::Mat& grey, cv::Point2d from, cv::Point2d to) {
    const double length = cv::norm(to - from);
    const cv::Point2d dir = (to - from) / length;
    const cv::Point2d normal(-dir.y, dir.x);
    const BandProfile p = SampleBand(grey, from, dir, normal, 0.0, length, kStepPx, 1.0);
    if (!p.valid || p.value.size() < 5)
        return std::nullopt;
    const double level = OuterLevel(p.value, 0.15);
    // Differences a pixel apart (samples half a pixel apart share most of
    // their noise): their robust spread over the square root of two.
    std::vector<double> steps;
    for (size_t i = 2; i < p.value.size(); ++i)
        steps.push_back(std::fabs(p.value[i] - p.value[i - 2]));
    const double noise = 1.4826 * Median(steps) / std::sqrt(2.0);
    const auto [lo, hi] = std::minmax_element(p.value.begin(), p.value.end());
    const double depth = level - *lo, height = *hi - level;
    FoundOnDrag found;
    found.dark = depth >= height;
    const double contrast = found.dark ? depth : height;
    if (contrast < std::max(kMinContrast, kMinSignificance * noise))
        return std::nullopt;
    const size_t at = static_cast<size_t>((found.dark ? lo : hi) - p.value.begin());
    auto beyondHalf = [&](size_t i) { return std::fabs(p.value[i] - level) >= 0.5 * contrast; };
    size_t first = at, last = at;
    while (first > 0 && beyondHalf(first - 1))
        --first;
    while (last + 1 < p.value.size() && beyondHalf(last + 1))
        ++last;
    // The middle of the run, not its extreme: a wide hair with a shine is
    // darkest near its edges.
    found.t = 0.5 * (p.t[first] + p.t[last]);
    found.width = std::max(1.0, p.t[last] - p.t[first] + kStepPx);
    return found;
}

// A first bar for a profile across the hair: the skin's level at its
// ends, the run around the extreme that stays beyond half the contrast.
BarFit StartingBar(const BandProfile& profile, bool dark, double width) {
    BarFit start;
    start.base = OuterLevel(profile.value, 0.2);
    const auto extreme = dark ? std::min_element(profile.value.begin(), profile.value.end())
                              : std::max_element(profile.value.begin(), profile.value.end());
    start.contrast = *extreme - start.base;
    size_t first = static_cast<size_t>(extreme - profile.value.begin()), last = first;
    auto beyondHalf = [&](size_t i) {
        return std::fabs(profile.value[i] - start.base) >= 0.5 * std::fabs(start.contrast);
    };
    while (first > 0 && beyondHalf(first - 1))
        --first;
    while (last + 1 < profile.value.size() && beyondHalf(last + 1))
        ++last;
    const double middle = 0.5 * (profile.t[first] + profile.t[last]);
    const double run = std::max(width, profile.t[last] - profile.t[first] + kStepPx);
    start.edgeA = middle - 0.5 * std::min(run, width * 1.5);
    start.edgeB = middle + 0.5 * std::min(run, width * 1.5);
    start.blur = 0.7;
    return start;
}

// How far the middle of a band across the hair departs from the skin at
// its ends, in the hair's direction of contrast; nullopt beyond the picture.
std::optional<double> DipAt(const cv::Mat& grey, cv::Point2d at, cv::Point2d across,
                            cv::Point2d along, const BarFit& fit, double halfLength) {
    const double width = fit.Width();
    const double reach = 0.5 * width + std::max(6.0, width);
    const double core = std::max(0.5, 0.25 * width);
    const BandProfile p = SampleBand(grey, at, across, along, -reach, reach, kStepPx, halfLength);
    if (!p.valid)
        return std::nullopt;
    double inside = 0.0;
    int count = 0;
    for (size_t i = 0; i < p.t.size(); ++i)
        if (std::fabs(p.t[i]) <= core) {
            inside += p.value[i];
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    const double dip = inside / count - OuterLevel(p.value, 0.2);
    return fit.contrast < 0.0 ? -dip : dip;
}

// Whether the hair of `fit` (about `centre`) shows again a little way along
// it on both sides, with at least half the dip it shows at the crossing.
bool ContinuesAlong(const cv::Mat& grey, cv::Point2d centre, cv::Point2d across, cv::Point2d along,
                    const BarFit& fit) {
    const double away = std::max(10.0, 1.5 * fit.Width());
    const double halfLength = std::max(3.0, away / 3.0);
    const auto here = DipAt(grey, centre, across, along, fit, halfLength);
    if (!here || *here <= 0.0)
        return false;
    for (double side : {-1.0, 1.0}) {
        const auto there =
            DipAt(grey, centre + along * (side * away), across, along, fit, halfLength);
        if (!there)
            continue; // the picture ends there: nothing to go by
        if (*there < 0.5 * *here)
            return false;
    }
    return true;
}

double NormalisedAngle(double deg) {
    while (deg <= -90.0)
        deg += 180.0;
    while (deg > 90.0)
        deg -= 180.0;
    return deg;
}

bool Inside(const cv::Mat& grey, cv::Point2d p) {
    return p.x >= 0.0 && p.y >= 0.0 && p.x <= grey.cols - 1.0 && p.y <= grey.rows - 1.0;
}

} // namespace

std::string_view DiameterFailureText(DiameterFailure failure) {
    switch (failure) {
    case DiameterFailure::None:
        return "measured";
    case DiameterFailure::NoPicture:
        return "the picture is empty or cannot be read";
    case DiameterFailure::DragTooShort:
        return "the drag is too short to cross a hair";
    case DiameterFailure::OutsidePicture:
        return "the drag reaches beyond the picture";
    case DiameterFailure::NoHair:
        return "the drag crosses no hair";
    }
    return "unknown failure";
}

DiameterOutcome MeasureHairDiameter(const cv::Mat& picture, cv::Point2d from, cv::Point2d to) {
    return MeasureHairDiameterOnGrey(GreyFloat(picture), from, to);
}

DiameterOutcome MeasureHairDiameterOnGrey(const cv::Mat& grey, cv::Point2d from, cv::Point2d to) {
    DiameterOutcome outcome;
    auto fail = [&](DiameterFailure f) {
        outcome.failure = f;
        return outcome;
    };
    if (grey.empty() || grey.type() != CV_32FC1)
        return fail(DiameterFailure::NoPicture);
    const double length = cv::norm(to - from);
    if (!(length >= kMinDragPx))
        return fail(DiameterFailure::DragTooShort);
    if (!Inside(grey, from) || !Inside(grey, to))
        return fail(DiameterFailure::OutsidePicture);
    const cv::Point2d dir = (to - from) / length;
    const auto found = FindOnDrag(grey, from, to);
    if (!found)
        return fail(DiameterFailure::NoHair);

    cv::Point2d centre = from + dir * found->t;
    auto direction = StructureDirection(grey, centre, found->width);
    if (!direction || direction->coherence < kMinCoherence)
        return fail(DiameterFailure::NoHair);
    double width = found->width * std::max(kMinSine, std::fabs(dir.cross(direction->along)));
    std::optional<BarFit> fit;
    cv::Point2d across;
    for (int pass = 0; pass < kRefinements; ++pass) {
        const cv::Point2d along = direction->along;
        across = {-along.y, along.x};
        if (across.dot(dir) < 0.0)
            across = -across;
        // Skin on both sides, a short band along the hair.
        const double reach = 0.5 * width + std::max(8.0, width);
        const double halfLength = std::clamp(width, 5.0, 20.0);
        const BandProfile profile =
            SampleBand(grey, centre, across, along, -reach, reach, kStepPx, halfLength);
        if (!profile.valid)
            return fail(DiameterFailure::OutsidePicture);
        BarFit start;
        if (fit) {
            // Centred on the last fit: its bar, about the new origin.
            start = *fit;
            start.edgeA = -0.5 * fit->Width();
            start.edgeB = 0.5 * fit->Width();
            start.slope = 0.0;
        } else {
            start = StartingBar(profile, found->dark, width);
        }
        fit = FitBlurredBar(profile, start);
        if (!fit)
            return fail(DiameterFailure::NoHair);
        const bool dark = fit->contrast < 0.0;
        if (dark != found->dark || std::fabs(fit->contrast) < kMinContrast ||
            std::fabs(fit->contrast) < kMinSignificance * fit->residualSd ||
            !(fit->Width() > 0.0) || !std::isfinite(fit->widthU) || fit->Width() > 1.8 * reach ||
            std::fabs(fit->Centre()) > reach)
            return fail(DiameterFailure::NoHair);
        centre += across * fit->Centre();
        width = fit->Width();
        if (pass + 1 < kRefinements) {
            const auto refined = StructureDirection(grey, centre, width + 2.0 * fit->blur);
            if (!refined || refined->coherence < kLineCoherence)
                return fail(DiameterFailure::NoHair);
            direction = refined;
        }
    }
    // A hair runs on: on either side of the crossing along it, the profile
    // shows the same dip. A pore or a fleck shows only where it lies.
    if (!ContinuesAlong(grey, centre, across, direction->along, *fit))
        return fail(DiameterFailure::NoHair);
    // The axis must cross the drag itself, not its extension.
    const cv::Point2d along = direction->along;
    const double sine = std::fabs(dir.cross(along));
    const double crossing = fit->Width() / std::max(sine, 1e-6);
    if (sine > 1e-6) {
        const double tau = (centre - from).cross(along) / dir.cross(along);
        if (tau < -0.5 * crossing || tau > length + 0.5 * crossing)
            return fail(DiameterFailure::NoHair);
    }

    HairDiameter d;
    d.diameterPx = fit->Width();
    d.diameterPxU = fit->widthU;
    d.edgeA = centre + across * (fit->edgeA - fit->Centre());
    d.edgeB = centre + across * (fit->edgeB - fit->Centre());
    d.centre = centre;
    d.hairAngleDeg = NormalisedAngle(std::atan2(-along.y, along.x) * 180.0 / CV_PI);
    d.dragAngleToHairDeg = std::asin(std::min(1.0, sine)) * 180.0 / CV_PI;
    d.crossingPx = crossing;
    d.blurPx = fit->blur;
    d.darkHair = fit->contrast < 0.0;
    outcome.diameter = d;
    return outcome;
}

} // namespace analysis
