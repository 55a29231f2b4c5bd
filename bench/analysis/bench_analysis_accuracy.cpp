// Accuracy of the micrometer calibration and the hair-edge diameter on
// synthetic pictures with known truth (tests/synthetic): for each trial
// the error against the truth and whether the stated 95 % interval
// (coverage factor analysis::kCoverage95 times the standard uncertainty)
// holds the truth. Prints Markdown tables by picture group and overall.
//
// Usage: bench_analysis_accuracy [micrometer trials] [hair trials] [--list]
//        (defaults 200 and 300; --list prints every trial)
// Trials are numbered from 1; trial N always draws the same scene.

#include "analysis/HairEdges.h"
#include "analysis/MicrometerCalibration.h"
#include "analysis/Uncertainty.h"
#include "tests/synthetic/HairPicture.h"
#include "tests/synthetic/MicrometerPicture.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Trial {
    bool measured = false;
    double error = 0.0;   // relative (calibration) or pixels (diameter)
    double limit = 0.0;   // allowed error
    bool covered = false; // truth inside the 95 % interval
};

struct Tally {
    std::vector<Trial> trials;
    void Add(const Trial& t) { trials.push_back(t); }
};

double Median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void PrintCalibrationRow(const std::string& group, const Tally& t) {
    std::vector<double> errors;
    int covered = 0, measured = 0;
    for (const Trial& trial : t.trials)
        if (trial.measured) {
            ++measured;
            errors.push_back(std::fabs(trial.error) * 100.0);
            covered += trial.covered;
        }
    const double worst = errors.empty() ? NAN : *std::max_element(errors.begin(), errors.end());
    std::printf("| %s | %zu | %d | %.3f | %.3f | %.1f |\n", group.c_str(), t.trials.size(),
                measured, Median(errors), worst, measured ? 100.0 * covered / measured : NAN);
}

void RunMicrometerTrials(int count, bool list) {
    std::map<std::string, Tally> groups;
    Tally all;
    for (int i = 1; i <= count; ++i) {
        const synthetic::MicrometerScene scene = synthetic::RandomMicrometerScene(i);
        const cv::Mat picture = synthetic::DrawMicrometer(scene);
        const auto outcome = analysis::CalibrateFromMicrometer(picture, scene.divisionMm);
        Trial trial;
        if (outcome.calibration) {
            const auto& c = *outcome.calibration;
            trial.measured = true;
            trial.error = c.pxPerMm / scene.pxPerMm - 1.0;
            trial.covered =
                std::fabs(c.pxPerMm - scene.pxPerMm) <= analysis::kCoverage95 * c.pxPerMmU;
            if (list)
                std::printf("micrometer %3d %-16s true %8.3f got %8.3f ± %.4f  err %+7.3f %%  "
                            "%s lines %3d angle %+6.2f (true %+6.2f) confirmed %d\n",
                            i, synthetic::MicrometerSceneGroup(scene).c_str(), scene.pxPerMm,
                            c.pxPerMm, c.pxPerMmU, trial.error * 100, trial.covered ? "in " : "OUT",
                            c.lines, c.angleDeg, std::remainder(scene.angleDeg, 180.0),
                            c.countConfirmed);
        } else if (list) {
            std::printf("micrometer %3d %-16s true %8.3f FAILED: %s\n", i,
                        synthetic::MicrometerSceneGroup(scene).c_str(), scene.pxPerMm,
                        std::string(analysis::CalibrationFailureText(outcome.failure)).c_str());
        }
        groups[synthetic::MicrometerSceneGroup(scene)].Add(trial);
        all.Add(trial);
    }
    std::printf("\n## Micrometer calibration: pixels per millimetre\n\n");
    std::printf("| Pictures | Trials | Calibrated | Median error %% | Worst error %% | "
                "95 %% interval holds the truth, %% |\n|---|---|---|---|---|---|\n");
    for (const auto& [name, tally] : groups)
        PrintCalibrationRow(name, tally);
    PrintCalibrationRow("**all**", all);
}

void PrintDiameterRow(const std::string& group, const Tally& t) {
    std::vector<double> errors;
    int covered = 0, measured = 0, within = 0;
    double worstShare = 0.0;
    for (const Trial& trial : t.trials)
        if (trial.measured) {
            ++measured;
            errors.push_back(std::fabs(trial.error));
            covered += trial.covered;
            within += std::fabs(trial.error) <= trial.limit;
            worstShare = std::max(worstShare, std::fabs(trial.error) / trial.limit);
        }
    std::printf("| %s | %zu | %d | %.3f | %.3f | %.1f | %.2f | %.1f |\n", group.c_str(),
                t.trials.size(), measured, Median(errors),
                errors.empty() ? NAN : *std::max_element(errors.begin(), errors.end()),
                measured ? 100.0 * within / measured : NAN, worstShare,
                measured ? 100.0 * covered / measured : NAN);
}

std::string WidthBand(double um) {
    return um < 30.0 ? "10-30 um" : um < 60.0 ? "30-60 um" : "60-120 um";
}

void RunHairTrials(int count, bool list) {
    std::map<std::string, Tally> groups, bands;
    Tally all;
    int failed = 0;
    for (int i = 1; i <= count; ++i) {
        const synthetic::HairScene scene = synthetic::RandomHairScene(i);
        const synthetic::HairPicture drawn = synthetic::DrawHair(scene);
        const auto outcome =
            analysis::MeasureHairDiameter(drawn.picture, drawn.dragFrom, drawn.dragTo);
        Trial trial;
        const double truth = scene.WidthPx();
        trial.limit = std::max(0.75, 0.03 * truth);
        if (outcome.diameter) {
            const auto& d = *outcome.diameter;
            trial.measured = true;
            trial.error = d.diameterPx - truth;
            trial.covered = std::fabs(trial.error) <= analysis::kCoverage95 * d.diameterPxU;
            if (list)
                std::printf("hair %3d %-9s %5.1f um true %6.2f px got %6.2f ± %.2f  err %+.2f px "
                            "%s %s blur %.2f (true %.2f) angle %.0f %s\n",
                            i, synthetic::HairSceneGroup(scene).c_str(), scene.widthUm, truth,
                            d.diameterPx, d.diameterPxU, trial.error,
                            std::fabs(trial.error) <= trial.limit ? "ok " : "FAR",
                            trial.covered ? "in " : "OUT", d.blurPx, scene.degradation.blurSigmaPx,
                            d.dragAngleToHairDeg, scene.darkHair ? "dark" : "light");
        } else {
            ++failed;
            if (list)
                std::printf("hair %3d %-9s %5.1f um true %6.2f px FAILED: %s\n", i,
                            synthetic::HairSceneGroup(scene).c_str(), scene.widthUm, truth,
                            std::string(analysis::DiameterFailureText(outcome.failure)).c_str());
        }
        groups[synthetic::HairSceneGroup(scene)].Add(trial);
        bands[WidthBand(scene.widthUm)].Add(trial);
        all.Add(trial);
    }
    std::printf("\n## Hair diameter from a drag across the hair (pixels)\n\n");
    std::printf("| Pictures | Trials | Measured | Median error px | Worst error px | "
                "Within max(0.75 px, 3 %%), %% | Worst error / allowed | "
                "95 %% interval holds the truth, %% |\n|---|---|---|---|---|---|---|---|\n");
    for (const auto& [name, tally] : groups)
        PrintDiameterRow(name, tally);
    for (const auto& [name, tally] : bands)
        PrintDiameterRow(name, tally);
    PrintDiameterRow("**all**", all);
    std::printf("\nDrags that found no hair although they crossed one: %d of %d.\n", failed, count);
}

// Pictures without a scale must give none; drags over bare skin must find
// no hair.
void RunRefusals(int count) {
    int falseScales = 0, falseHairs = 0, drags = 0;
    cv::RNG rng(20270103);
    for (int i = 1; i <= count; ++i) {
        const synthetic::HairPicture scalp =
            synthetic::DrawHair(synthetic::RandomHairScene(10000 + i));
        falseScales +=
            analysis::CalibrateFromMicrometer(scalp.picture, 0.1).calibration.has_value();
        const cv::Mat skin =
            synthetic::DrawBareSkin(i % 2 ? 640 : 1280, i % 2 ? 480 : 960, 500 + i);
        falseScales += analysis::CalibrateFromMicrometer(skin, 0.01).calibration.has_value();
        for (int k = 0; k < 3; ++k, ++drags) {
            const cv::Point2d from(rng.uniform(20.0, skin.cols - 20.0),
                                   rng.uniform(20.0, skin.rows - 20.0));
            const double a = rng.uniform(0.0, 2.0 * CV_PI), length = rng.uniform(8.0, 60.0);
            cv::Point2d to = from + cv::Point2d(std::cos(a), std::sin(a)) * length;
            to.x = std::clamp(to.x, 0.0, skin.cols - 1.0);
            to.y = std::clamp(to.y, 0.0, skin.rows - 1.0);
            falseHairs += analysis::MeasureHairDiameter(skin, from, to).diameter.has_value();
        }
    }
    std::printf("\n## Refusals\n\n");
    std::printf("- Scales found in %d pictures without one (%d scalp pictures with hairs, %d of "
                "bare skin): %d\n",
                2 * count, count, count, falseScales);
    std::printf("- Hairs found by %d drags over bare skin (pores, mottling): %d\n", drags,
                falseHairs);
}

} // namespace

int main(int argc, char** argv) {
    int micrometerTrials = 200;
    int hairTrials = 300;
    bool list = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (positional++ == 0)
            micrometerTrials = std::atoi(argv[i]);
        else
            hairTrials = std::atoi(argv[i]);
    }
    if (micrometerTrials > 0)
        RunMicrometerTrials(micrometerTrials, list);
    if (hairTrials > 0)
        RunHairTrials(hairTrials, list);
    RunRefusals(50);
    return 0;
}
