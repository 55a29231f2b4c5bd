#include "analysis/MicrometerCalibration.h"

#include "analysis/DivisionLines.h"
#include "analysis/GreyPicture.h"
#include "analysis/PeriodicPattern.h"
#include "analysis/SampleStatistics.h"
#include "analysis/ScaleFit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace analysis {

namespace {

// Finer rulings than this are not resolved by the picture's pixels.
constexpr double kMinDivisionPx = 2.2;
// How far the ruling's spectral peak must stand above its frequency ring
// (a picture without a ruling stays below about 6).
constexpr double kMinProminence = 12.0;
// Line positions that scatter more than this part of a division about the
// fit are no ruling.
constexpr double kMaxScatter = 0.12;
// Of the division positions between the first and the last line found,
// at least this part must hold a line.
constexpr double kMinFilled = 0.5;
constexpr int kMaxPasses = 3;
// Bands of fewer rows lean too little for their halves to tell it; their
// direction is the spectrum's.
constexpr int kMinLeanRows = 24;

double NormalisedAngle(double deg) {
    while (deg <= -90.0)
        deg += 180.0;
    while (deg > 90.0)
        deg -= 180.0;
    return deg;
}

// One look at the lines in a frame turned by `angleDeg`: the band, the
// counted lines, and how much the lines still lean in that frame.
struct Look {
    ScaleFrame frame;
    LineBand band;
    LineCount count;
    double leanDeg = 0.0;
};

std::optional<Look> LookAtLines(const cv::Mat& flat, double angleDeg, double roughPitchPx,
                                double maxPitchPx) {
    ScaleFrame frame(flat, angleDeg);
    const auto band = FindLineBand(frame, roughPitchPx);
    if (!band || band->Height() < 3)
        return std::nullopt;
    const int trim = band->Height() / 10;
    const ColumnProfile profile = BandProfile(frame, band->top + trim, band->bottom - trim);
    const auto pitchPx = ProfilePitch(profile, maxPitchPx);
    if (!pitchPx || *pitchPx < kMinDivisionPx)
        return std::nullopt;
    auto count = CountLines(profile, *pitchPx, frame.CentreU());
    if (!count || count->lines.size() < 3)
        return std::nullopt;
    Look look{std::move(frame), *band, std::move(*count), 0.0};
    // The lean: each line's centre in the band's upper half against its
    // lower half.
    if (band->Height() >= kMinLeanRows) {
        const int top = band->top + trim, bottom = band->bottom - trim;
        const int middle = (top + bottom) / 2;
        const ColumnProfile upper = BandProfile(look.frame, top, middle);
        const ColumnProfile lower = BandProfile(look.frame, middle + 1, bottom);
        std::vector<double> shifts;
        for (const LocatedLine& line : look.count.lines) {
            const auto a = LineCentreNear(upper, look.count.dark, line.u, look.count.pitchPx);
            const auto b = LineCentreNear(lower, look.count.dark, line.u, look.count.pitchPx);
            if (a && b)
                shifts.push_back(*b - *a);
        }
        const double rowsApart = 0.5 * (bottom - top + 1);
        if (shifts.size() >= 3)
            look.leanDeg = std::atan2(Median(shifts), rowsApart) * 180.0 / CV_PI;
    }
    return look;
}

// Lines finer than the optics resolve merge into a plain stripe of their
// mean shade, and the longer lines reaching out of it make a comb of their
// own, five divisions apart, that passes for a ruling. Beside a band of
// resolved lines lie the longer lines' ends (a fifth of the band's shade)
// or bare slide; beside such a comb lies the stripe, shaded more than the
// comb's band itself.
bool MergedLinesBeside(const Look& look) {
    const cv::Mat& values = look.frame.Values();
    const cv::Mat& inside = look.frame.Inside();
    const double p = look.count.pitchPx;
    const int from = std::max(0, static_cast<int>(look.count.lines.front().u - p / 2));
    const int to = std::min(values.cols - 1, static_cast<int>(look.count.lines.back().u + p / 2));
    if (to <= from)
        return false;
    const double sign = look.count.dark ? -1.0 : 1.0;
    std::vector<double> rowShade(values.rows, std::nan(""));
    for (int v = 0; v < values.rows; ++v) {
        double sum = 0.0;
        int count = 0;
        for (int u = from; u <= to; ++u)
            if (inside.at<unsigned char>(v, u)) {
                sum += values.at<float>(v, u);
                ++count;
            }
        if (count > 0.8 * (to - from + 1))
            rowShade[v] = sign * sum / count;
    }
    const int h = look.band.Height();
    std::vector<double> far;
    for (int v = 0; v < values.rows; ++v)
        if (!std::isnan(rowShade[v]) && (v < look.band.top - 2 * h || v > look.band.bottom + 2 * h))
            far.push_back(rowShade[v]);
    if (far.size() < 4)
        return false;
    const double slide = Median(far);
    auto shade = [&](int a, int b) {
        double sum = 0.0;
        int count = 0;
        for (int v = std::max(0, a); v <= std::min(values.rows - 1, b); ++v)
            if (!std::isnan(rowShade[v])) {
                sum += rowShade[v] - slide;
                ++count;
            }
        return count >= h / 2 ? sum / count : 0.0;
    };
    const double band = shade(look.band.top, look.band.bottom);
    if (band <= 0.0)
        return false;
    return shade(look.band.top - h, look.band.top - 1) > band ||
           shade(look.band.bottom + 1, look.band.bottom + h) > band;
}

struct LongerLines {
    std::vector<bool> longer, tenth;
    bool confirmed = false;
    bool contradicted = false;
    bool onlyLonger = false; // every second line longer: these are the fifth and tenth lines
    int indexShift = 0;      // added to every index: tenth lines on multiples of 10
};

// The longer lines reach beyond the band on one side, every fifth line
// (half as far again as the short ones) and every tenth (twice as far).
// Where they show, their indices must agree modulo 5.
LongerLines FindLongerLines(const Look& look, const std::vector<LineReach>& reach) {
    const size_t n = reach.size();
    const double height = look.band.Height();
    LongerLines result;
    result.longer.assign(n, false);
    result.tenth.assign(n, false);
    std::array<std::vector<size_t>, 2> longOnSide;
    std::array<int, 2> known{0, 0};
    for (size_t i = 0; i < n; ++i) {
        if (!reach[i].upCut) {
            ++known[0];
            if (reach[i].up > 0.25 * height)
                longOnSide[0].push_back(i);
        }
        if (!reach[i].downCut) {
            ++known[1];
            if (reach[i].down > 0.25 * height)
                longOnSide[1].push_back(i);
        }
    }
    const int side = longOnSide[1].size() > longOnSide[0].size() ? 1 : 0;
    const std::vector<size_t>& longer = longOnSide[side];
    const double share = known[side] > 0 ? double(longer.size()) / known[side] : 0.0;
    auto indexOf = [&](size_t i) { return look.count.lines[i].index; };
    auto modulo = [](int a, int m) { return ((a % m) + m) % m; };
    // The short lines lost in blur leave the fifth lines, every second of
    // which (the tenth) is longer: a scale five times too coarse.
    if (longer.size() >= 3 && share > 0.35 && share < 0.65) {
        int even = 0;
        for (size_t i : longer)
            even += modulo(indexOf(i), 2) == 0;
        const size_t agree = std::max<size_t>(even, longer.size() - even);
        result.onlyLonger = agree >= 0.8 * longer.size();
    }
    if (longer.size() < 2 || share < 0.06 || share > 0.35)
        return result; // no pattern of longer lines to go by
    std::array<int, 5> residues{};
    for (size_t i : longer)
        ++residues[modulo(indexOf(i), 5)];
    const int best =
        static_cast<int>(std::max_element(residues.begin(), residues.end()) - residues.begin());
    if (residues[best] < 0.75 * longer.size()) {
        result.contradicted = true;
        return result;
    }
    result.confirmed = true;
    std::array<int, 10> tenthResidues{};
    for (size_t i : longer) {
        result.longer[i] = modulo(indexOf(i), 5) == best;
        const double r = side == 0 ? reach[i].up : reach[i].down;
        if (result.longer[i] && r > 0.75 * height) {
            result.tenth[i] = true;
            ++tenthResidues[modulo(indexOf(i), 10)];
        }
    }
    const int tenthBest = static_cast<int>(
        std::max_element(tenthResidues.begin(), tenthResidues.end()) - tenthResidues.begin());
    result.indexShift = tenthResidues[tenthBest] > 0 ? -tenthBest : -best;
    return result;
}

} // namespace

std::string_view CalibrationFailureText(CalibrationFailure failure) {
    switch (failure) {
    case CalibrationFailure::None:
        return "calibrated";
    case CalibrationFailure::NoPicture:
        return "the picture is empty or cannot be read";
    case CalibrationFailure::BadDivision:
        return "the division must be a positive number of millimetres";
    case CalibrationFailure::NoScale:
        return "no evenly spaced division lines were found in the picture";
    case CalibrationFailure::TooFewLines:
        return "too few division lines are visible for a calibration";
    case CalibrationFailure::TooFine:
        return "the division lines are too fine for this picture (only the longer lines show); "
               "use a coarser division";
    case CalibrationFailure::Uncountable:
        return "the division lines could not be counted (the longer lines do not fall on every "
               "fifth line)";
    }
    return "unknown failure";
}

CalibrationOutcome CalibrateFromMicrometer(const cv::Mat& picture, double divisionMm) {
    CalibrationOutcome outcome;
    auto fail = [&](CalibrationFailure f) {
        outcome.failure = f;
        return outcome;
    };
    if (!(divisionMm > 0.0) || !std::isfinite(divisionMm))
        return fail(CalibrationFailure::BadDivision);
    const cv::Mat grey = GreyFloat(picture);
    if (grey.empty() || grey.cols < 32 || grey.rows < 32)
        return fail(CalibrationFailure::NoPicture);
    // Uneven light multiplies the slide's brightness: divided out, every
    // line has the same contrast wherever it lies.
    cv::Mat flat;
    cv::divide(grey, cv::max(SlowLight(grey), 0.02), flat);
    flat -= 1.0;

    const double maxPeriod = std::max(grey.cols, grey.rows) / double(kMinCalibrationLines);
    const auto pattern = FindPeriodicPattern(flat, kMinDivisionPx, maxPeriod);
    if (!pattern || pattern->prominence < kMinProminence)
        return fail(CalibrationFailure::NoScale);

    double angle = pattern->angleDeg;
    double pitch = pattern->periodPx;
    std::optional<Look> look;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        auto next = LookAtLines(flat, angle, pitch, maxPeriod);
        if (!next)
            break;
        look = std::move(next);
        pitch = look->count.pitchPx;
        if (std::fabs(look->leanDeg) < 0.02)
            break;
        angle = NormalisedAngle(angle + look->leanDeg);
    }
    if (!look)
        return fail(CalibrationFailure::NoScale);
    const std::vector<LocatedLine>& lines = look->count.lines;
    if (static_cast<int>(lines.size()) < kMinCalibrationLines)
        return fail(CalibrationFailure::TooFewLines);
    const int span = lines.back().index - lines.front().index + 1;
    if (lines.size() < kMinFilled * span)
        return fail(CalibrationFailure::NoScale);

    double rowsMeanSquare = 0.0;
    for (int v = look->band.top; v <= look->band.bottom; ++v)
        rowsMeanSquare += (v - look->frame.CentreV()) * (v - look->frame.CentreV());
    rowsMeanSquare /= look->band.Height();
    std::vector<IndexedPosition> positions;
    for (const LocatedLine& line : lines)
        positions.push_back({line.index, line.u});
    const auto fit =
        FitCentreSpacing(positions, look->frame.CentreU(), rowsMeanSquare, kMinCalibrationLines);
    if (!fit)
        return fail(CalibrationFailure::TooFewLines);
    if (fit->spacingPx < kMinDivisionPx || fit->residualPx > kMaxScatter * fit->spacingPx)
        return fail(CalibrationFailure::NoScale);

    const std::vector<LineReach> reach = MeasureReach(look->frame, look->band, look->count);
    const LongerLines longer = FindLongerLines(*look, reach);
    if (longer.onlyLonger || MergedLinesBeside(*look))
        return fail(CalibrationFailure::TooFine);
    if (longer.contradicted)
        return fail(CalibrationFailure::Uncountable);

    MicrometerCalibration calibration;
    calibration.pxPerMm = fit->spacingPx / divisionMm;
    calibration.pxPerMmU = fit->spacingU / divisionMm;
    calibration.angleDeg = NormalisedAngle(look->frame.AngleDeg());
    calibration.lines = static_cast<int>(std::count(fit->used.begin(), fit->used.end(), true));
    calibration.divisionPx = fit->spacingPx;
    calibration.residualPx = fit->residualPx;
    calibration.countConfirmed = longer.confirmed;
    for (size_t i = 0; i < lines.size(); ++i) {
        DivisionLine line;
        line.index = lines[i].index + longer.indexShift;
        line.from = look->frame.ToPicture(lines[i].u, look->band.top - reach[i].up);
        line.to = look->frame.ToPicture(lines[i].u, look->band.bottom + reach[i].down);
        line.longer = longer.longer[i];
        line.tenth = longer.tenth[i];
        line.used = fit->used[i];
        calibration.found.push_back(line);
    }
    outcome.calibration = std::move(calibration);
    return outcome;
}

} // namespace analysis
