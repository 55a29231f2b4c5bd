#include "analysis/PolynomialFit.h"

#include <algorithm>
#include <cmath>

namespace analysis {

std::optional<PolynomialFit> PolynomialFit::Fit(const std::vector<double>& x,
                                                const std::vector<double>& y, int degree) {
    const int n = static_cast<int>(x.size());
    const int terms = degree + 1;
    if (degree < 0 || n != static_cast<int>(y.size()) || n <= terms)
        return std::nullopt;
    PolynomialFit fit;
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    fit.centre_ = 0.5 * (*lo + *hi);
    fit.spread_ = std::max(0.5 * (*hi - *lo), 1e-9);

    cv::Mat design(n, terms, CV_64F);
    cv::Mat observed(n, 1, CV_64F);
    for (int i = 0; i < n; ++i) {
        const double t = (x[i] - fit.centre_) / fit.spread_;
        double power = 1.0;
        for (int j = 0; j < terms; ++j, power *= t)
            design.at<double>(i, j) = power;
        observed.at<double>(i) = y[i];
    }
    const cv::Mat normal = design.t() * design;
    cv::Mat normalInverse;
    if (cv::invert(normal, normalInverse, cv::DECOMP_SVD) < 1e-12)
        return std::nullopt;
    cv::Mat coefficients;
    if (!cv::solve(design, observed, coefficients, cv::DECOMP_QR))
        return std::nullopt;
    const cv::Mat residuals = observed - design * coefficients;
    const double variance = residuals.dot(residuals) / (n - terms);
    fit.residualSd_ = std::sqrt(variance);
    fit.covariance_ = normalInverse * variance;
    fit.coefficients_.assign(coefficients.begin<double>(), coefficients.end<double>());
    return fit;
}

double PolynomialFit::Value(double x) const {
    const double t = (x - centre_) / spread_;
    double value = 0.0;
    for (auto c = coefficients_.rbegin(); c != coefficients_.rend(); ++c)
        value = value * t + *c;
    return value;
}

cv::Mat PolynomialFit::DerivativeWeights(double x, int order) const {
    const double t = (x - centre_) / spread_;
    const int terms = static_cast<int>(coefficients_.size());
    cv::Mat g = cv::Mat::zeros(terms, 1, CV_64F);
    for (int j = order; j < terms; ++j) {
        double falling = 1.0; // j (j-1) ... (j-order+1)
        for (int k = 0; k < order; ++k)
            falling *= j - k;
        g.at<double>(j) = falling * std::pow(t, j - order) / std::pow(spread_, order);
    }
    return g;
}

double PolynomialFit::Derivative(double x, int order) const {
    const cv::Mat g = DerivativeWeights(x, order);
    return g.dot(cv::Mat(coefficients_));
}

double PolynomialFit::DerivativeU(double x, int order) const {
    // The derivative is linear in the coefficients: its variance is g' C g.
    const cv::Mat g = DerivativeWeights(x, order);
    const cv::Mat variance = g.t() * covariance_ * g;
    return std::sqrt(std::max(variance.at<double>(0), 0.0));
}

} // namespace analysis
