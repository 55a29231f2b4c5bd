// The least-squares polynomial under the calibration and the figures with
// their uncertainty that the tools print.
#include "analysis/Measurement.h"
#include "analysis/PolynomialFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using analysis::Measured;
using analysis::PolynomialFit;

TEST(PolynomialFit, RecoversACubicAndItsDerivatives) {
    std::vector<double> x, y;
    for (int k = -20; k <= 30; ++k) {
        x.push_back(k);
        y.push_back(3.0 + 7.25 * k - 0.01 * k * k + 2e-4 * k * k * k);
    }
    const auto fit = PolynomialFit::Fit(x, y, 3);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->Value(10.0), 3.0 + 72.5 - 1.0 + 0.2, 1e-9);
    EXPECT_NEAR(fit->Slope(10.0), 7.25 - 0.2 + 0.06, 1e-9);
    EXPECT_NEAR(fit->Derivative(10.0, 3), 6 * 2e-4, 1e-12);
    EXPECT_NEAR(fit->SlopeU(10.0), 0.0, 1e-9);
}

TEST(PolynomialFit, SlopeUncertaintyFollowsTheScatter) {
    // Straight lines with Gaussian scatter: the stated uncertainty of the
    // slope matches its spread over many fits.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::vector<double> slopes, stated;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<double> x, y;
        for (int k = 0; k < 30; ++k) {
            x.push_back(k);
            y.push_back(1.0 + 5.0 * k + noise(random));
        }
        const auto fit = PolynomialFit::Fit(x, y, 1);
        ASSERT_TRUE(fit);
        slopes.push_back(fit->Slope(15.0));
        stated.push_back(fit->SlopeU(15.0));
    }
    double mean = 0.0, square = 0.0, statedMean = 0.0;
    for (size_t i = 0; i < slopes.size(); ++i) {
        mean += slopes[i];
        statedMean += stated[i];
    }
    mean /= slopes.size();
    statedMean /= stated.size();
    for (double s : slopes)
        square += (s - mean) * (s - mean);
    const double spread = std::sqrt(square / (slopes.size() - 1));
    EXPECT_NEAR(mean, 5.0, 0.01);
    EXPECT_NEAR(statedMean / spread, 1.0, 0.15);
    // 0.2 / sqrt(sum (k - mean k)^2) for k = 0..29
    EXPECT_NEAR(statedMean, 0.2 / std::sqrt(2247.5), 0.0008);
}

TEST(PolynomialFit, RefusesTooFewPoints) {
    EXPECT_FALSE(PolynomialFit::Fit({1, 2, 3, 4}, {1, 2, 3, 4}, 3));
    EXPECT_FALSE(PolynomialFit::Fit({1, 2}, {1, 2, 3}, 1));
    EXPECT_FALSE(PolynomialFit::Fit({2, 2, 2, 2, 2}, {1, 2, 3, 4, 5}, 1));
}

optics::Scale Calibrated(double fieldMm, double relativeU) {
    return optics::Scale::Calibrated(optics::Magnification::X200, fieldMm, fieldMm * relativeU,
                                     "2027-01-03");
}

TEST(Figures, CarryThePicturesAndTheScalesUncertainty) {
    // 640 px over 2.0 mm, the scale known to 1 %.
    const analysis::PixelScale pixel = analysis::PixelScaleOf(Calibrated(2.0, 0.01), 640);
    EXPECT_DOUBLE_EQ(pixel.mmPerPx, 2.0 / 640);
    EXPECT_DOUBLE_EQ(pixel.relativeU, 0.01);

    const Measured diameter = analysis::DiameterMm(24.0, 0.3, pixel);
    EXPECT_DOUBLE_EQ(diameter.value, 0.075);
    EXPECT_NEAR(diameter.u, std::hypot(0.3 * 2.0 / 640, 0.075 * 0.01), 1e-12);

    const Measured length = analysis::LengthMm(320.0, pixel);
    EXPECT_DOUBLE_EQ(length.value, 1.0);
    EXPECT_NEAR(length.u, std::hypot(std::sqrt(2.0) * 2.0 / 640, 0.01), 1e-12);

    // 100 hairs in a square centimetre's hundredth: 10000 per cm².
    const double areaPx = 1.0 / (pixel.mmPerPx * pixel.mmPerPx); // one square millimetre
    const Measured density = analysis::DensityPerCm2(100, areaPx, pixel);
    EXPECT_NEAR(density.value, 10000.0, 1e-6);
    EXPECT_NEAR(density.u, std::hypot(1000.0, 10000.0 * 0.02), 1e-6);
    // No hair seen: still the uncertainty of one.
    EXPECT_NEAR(analysis::DensityPerCm2(0, areaPx, pixel).u, 100.0, 1e-9);

    // The nominal scale states no uncertainty of its own.
    const analysis::PixelScale nominal =
        analysis::PixelScaleOf(optics::Scale::Nominal(optics::Magnification::X50), 640);
    EXPECT_DOUBLE_EQ(analysis::DiameterMm(5.0, 0.0, nominal).u, 0.0);
}

TEST(Figures, ABandBoundaryWithinTheIntervalIsBorderline) {
    const std::vector<double> bands{0.03, 0.06, 0.09};
    const struct {
        Measured figure;
        int band;
        bool borderline;
    } cases[] = {
        {{0.072, 0.002}, 2, false}, // 0.068 .. 0.076
        {{0.062, 0.002}, 2, true},  // reaches below 0.06
        {{0.058, 0.002}, 1, true},  {{0.010, 0.001}, 0, false}, {{0.095, 0.0}, 3, false},
    };
    for (const auto& c : cases) {
        const analysis::BandRating r = analysis::RateInBands(c.figure, bands);
        EXPECT_EQ(r.band, c.band) << c.figure.value;
        EXPECT_EQ(r.borderline, c.borderline) << c.figure.value;
    }
}

// A share of a sample with the Agresti-Coull spread: honest also where
// none or all of a small sample are hits.
TEST(Figures, AShareOfASampleWithItsUncertainty) {
    const struct {
        int hits, n;
        double share, u;
    } cases[] = {
        {2, 5, 0.4, std::sqrt(4.0 / 9 * 5.0 / 9 / 9)},
        {0, 10, 0.0, std::sqrt(2.0 / 14 * 12.0 / 14 / 14)},
        {10, 10, 1.0, std::sqrt(2.0 / 14 * 12.0 / 14 / 14)},
        {50, 200, 0.25, std::sqrt(52.0 / 204 * 152.0 / 204 / 204)},
        {0, 0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const Measured share = analysis::ShareOf(c.hits, c.n);
        EXPECT_DOUBLE_EQ(share.value, c.share) << c.hits << "/" << c.n;
        EXPECT_NEAR(share.u, c.u, 1e-12) << c.hits << "/" << c.n;
    }
}

TEST(Figures, PrintedWithTheIntervalToItsOwnDigits) {
    const struct {
        Measured figure;
        const char* text;
    } cases[] = {
        {{0.0723, 0.00204}, "0.072 ± 0.004"},   // 95 %: 0.0040
        {{0.0723, 0.00051}, "0.0723 ± 0.0010"}, // leading 1: two figures
        {{152.37, 7.1}, "152 ± 14"},
        {{0.5, 0.0}, "0.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::FormatWithUncertainty(c.figure, 2), c.text);
}

} // namespace
