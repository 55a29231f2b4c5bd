#pragma once
// Least-squares polynomial y = f(x) with the covariance of its coefficients,
// so that a value or a slope read off the fit carries its standard
// uncertainty. The micrometer calibration fits the division lines'
// positions against their index with it.

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace analysis {

class PolynomialFit {
public:
    // Fits a polynomial of `degree` to the points; nullopt when there are
    // not more points than coefficients or the points do not determine them.
    static std::optional<PolynomialFit> Fit(const std::vector<double>& x,
                                            const std::vector<double>& y, int degree);

    double Value(double x) const;
    // The `order`-th derivative at x (order 1: the slope) and its standard
    // uncertainty, from the scatter of the points about the fit.
    double Derivative(double x, int order) const;
    double DerivativeU(double x, int order) const;
    double Slope(double x) const { return Derivative(x, 1); }
    double SlopeU(double x) const { return DerivativeU(x, 1); }
    // Scatter of the points about the fit (root mean square residual with
    // the degrees of freedom of the fit).
    double ResidualSd() const { return residualSd_; }
    double Residual(double x, double y) const { return y - Value(x); }
    int Degree() const { return static_cast<int>(coefficients_.size()) - 1; }

private:
    // d^order/dx^order of each power of the centred variable at x.
    cv::Mat DerivativeWeights(double x, int order) const;

    // Coefficients are kept in powers of (x - centre_) / spread_, which
    // keeps the normal equations well conditioned for any index range.
    std::vector<double> coefficients_;
    cv::Mat covariance_; // of the coefficients, CV_64F
    double centre_ = 0.0;
    double spread_ = 1.0;
    double residualSd_ = 0.0;
};

} // namespace analysis
