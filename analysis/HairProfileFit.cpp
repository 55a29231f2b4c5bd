#include "analysis/HairProfileFit.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace analysis {

namespace {

// base, slope, contrast, edge a, edge b, log blur, shine, log shine width
constexpr int kParameters = 8;
constexpr int kPriorRows = 4;
constexpr int kMaxIterations = 400;
constexpr double kInvSqrt2 = 0.70710678118654752440;
constexpr double kInvSqrt2Pi = 0.39894228040143267794;
// A hair narrower than this many blurs is not resolved: its width rests
// on the blur.
constexpr double kResolvedBlurs = 4.0;
// Nor is one narrower than this, whatever blur it seems to show: JPEG's
// ringing and a shine along its middle sharpen or flatten a thin hair's
// profile unlike any blur.
constexpr double kResolvedPx = 3.0;
// The misfits at the blurs are compared at this fraction of their
// statistical weight: the model is not exact for a hair of a pixel or two.
constexpr double kMisfitTemper = 0.1;
// Blurs a camera's optics may have (beyond the pixel's own area), for
// hairs the profile cannot part from the blur.
constexpr std::array<double, 6> kBlurGrid{0.35, 0.5, 0.65, 0.8, 1.0, 1.25};
// On a hair of a few pixels a shine cannot be told from the bar's own
// shape: there it is held at nothing.
constexpr double kMinShineWidthPx = 3.0;
constexpr double kShineWidthLogSd = 0.5;

double Phi(double z) {
    return 0.5 * std::erfc(-z * kInvSqrt2);
}
double Density(double z) {
    return kInvSqrt2Pi * std::exp(-0.5 * z * z);
}

// A pixel integrates the light over its area: an edge is seen through a
// box one pixel wide as well as through the blur. (Across any direction a
// square pixel's footprint has the variance of that box.) An edge at 0,
// blurred by s and averaged over the box, at x:
//     E(x) = (G(x + 1/2) - G(x - 1/2)),  G(x) = s (z Phi(z) + phi(z)), z = x / s,
// with dE/dx = Phi((x + 1/2) / s) - Phi((x - 1/2) / s) and
// s dE/ds = s (phi(z+) - phi(z-)).
struct Edge {
    double value, dx, dlogs;
};
Edge SeenEdge(double x, double s) {
    auto g = [s](double at) {
        const double z = at / s;
        return s * (z * Phi(z) + Density(z));
    };
    const double zp = (x + 0.5) / s, zm = (x - 0.5) / s;
    return {g(x + 0.5) - g(x - 0.5), Phi(zp) - Phi(zm), s * (Density(zp) - Density(zm))};
}

class BarModel final : public cv::LMSolver::Callback {
public:
    BarModel(const BandProfile& profile, const BarPrior& prior, double priorWeight,
             const BarFit& start)
        : t_(profile.t), y_(profile.value), prior_(prior), priorWeight_(priorWeight),
          shineSd_(start.Width() >= kMinShineWidthPx ? 0.3 * std::fabs(start.contrast) + 1e-3
                                                     : 1e-6),
          shineWidth_(std::log(0.2 * std::fabs(start.Width()) + 0.5)) {}

    bool compute(cv::InputArray param, cv::OutputArray err,
                 cv::OutputArray jacobian) const override {
        const cv::Mat p = param.getMat();
        const double base = p.at<double>(0), slope = p.at<double>(1), contrast = p.at<double>(2);
        const double a = p.at<double>(3), b = p.at<double>(4);
        const double s = std::exp(p.at<double>(5));
        const double shine = p.at<double>(6), q = std::exp(p.at<double>(7));
        const double middle = 0.5 * (a + b);
        const int n = static_cast<int>(t_.size());
        err.create(n + kPriorRows, 1, CV_64F);
        cv::Mat e = err.getMat();
        cv::Mat j;
        if (jacobian.needed()) {
            jacobian.create(n + kPriorRows, kParameters, CV_64F);
            j = jacobian.getMat();
            j.setTo(0.0);
        }
        for (int i = 0; i < n; ++i) {
            const Edge ea = SeenEdge(t_[i] - a, s), eb = SeenEdge(t_[i] - b, s);
            const double bar = ea.value - eb.value;
            const double zq = (t_[i] - middle) / q;
            const double glow = std::exp(-0.5 * zq * zq);
            e.at<double>(i) = base + slope * t_[i] + contrast * bar + shine * glow - y_[i];
            if (!j.empty()) {
                // The shine sits in the middle, which moves by half of
                // either edge.
                const double dMiddle = shine * glow * zq / q;
                j.at<double>(i, 0) = 1.0;
                j.at<double>(i, 1) = t_[i];
                j.at<double>(i, 2) = bar;
                j.at<double>(i, 3) = -contrast * ea.dx + 0.5 * dMiddle;
                j.at<double>(i, 4) = contrast * eb.dx + 0.5 * dMiddle;
                j.at<double>(i, 5) = contrast * (ea.dlogs - eb.dlogs);
                j.at<double>(i, 6) = glow;
                j.at<double>(i, 7) = shine * glow * zq * zq;
            }
        }
        const double w = priorWeight_;
        // The blur near a camera's.
        e.at<double>(n) = w * (p.at<double>(5) - std::log(prior_.blurPx)) / prior_.blurLogSd;
        // The hair's own brightness within the picture's range (no hair is
        // darker than black): without it a hair narrower than the blur may
        // trade width for contrast without end.
        const double level = base + contrast;
        const double beyond = level < 0.0 ? level : level > 1.0 ? level - 1.0 : 0.0;
        constexpr double kBound = 200.0;
        e.at<double>(n + 1) = kBound * w * beyond;
        // A shine only brightens, is small unless shown, and about a fifth
        // of the hair wide.
        const double darkening = std::min(0.0, shine);
        e.at<double>(n + 2) = w * shine / shineSd_ + kBound * w * darkening;
        e.at<double>(n + 3) = w * (p.at<double>(7) - shineWidth_) / kShineWidthLogSd;
        if (!j.empty()) {
            j.at<double>(n, 5) = w / prior_.blurLogSd;
            if (beyond != 0.0) {
                j.at<double>(n + 1, 0) = kBound * w;
                j.at<double>(n + 1, 2) = kBound * w;
            }
            j.at<double>(n + 2, 6) = w / shineSd_ + (shine < 0.0 ? kBound * w : 0.0);
            j.at<double>(n + 3, 7) = w / kShineWidthLogSd;
        }
        return true;
    }

private:
    const std::vector<double>& t_;
    const std::vector<double>& y_;
    BarPrior prior_;
    double priorWeight_;
    double shineSd_;
    double shineWidth_;
};

struct Solution {
    cv::Mat x;
    std::vector<double> residuals; // of the profile alone
    cv::Mat covariance;
    double sd = 0.0;  // residual standard deviation
    double rho = 0.0; // lag-one correlation of the residuals
};

double ResidualSd(const std::vector<double>& r) {
    double sum = 0.0;
    for (double v : r)
        sum += v * v;
    return std::sqrt(sum / std::max<double>(1.0, double(r.size()) - kParameters));
}

// Solves from `x`, the prior weighed against `noise`; nullopt when the
// solver leaves finite numbers or the covariance is singular.
std::optional<Solution> Solve(const BandProfile& profile, const BarPrior& prior, double noise,
                              const BarFit& start, cv::Mat x) {
    const cv::Ptr<BarModel> model = cv::makePtr<BarModel>(profile, prior, noise, start);
    // The solver returns a negative count when it stopped at the limit;
    // the last step is then as good as settled for a profile, and its
    // covariance still holds.
    cv::LMSolver::create(model, kMaxIterations)->run(x);
    for (int i = 0; i < x.rows; ++i)
        if (!std::isfinite(x.at<double>(i)))
            return std::nullopt;
    Solution s;
    s.x = x;
    cv::Mat e, j;
    model->compute(x, e, j);
    const size_t n = profile.t.size();
    s.residuals.assign(e.begin<double>(), e.begin<double>() + static_cast<long>(n));
    s.sd = ResidualSd(s.residuals);
    double lagged = 0.0, square = 0.0;
    for (size_t i = 0; i < n; ++i) {
        square += s.residuals[i] * s.residuals[i];
        if (i > 0)
            lagged += s.residuals[i] * s.residuals[i - 1];
    }
    s.rho = square > 0.0 ? std::clamp(lagged / square, 0.0, 0.95) : 0.0;
    cv::Mat normalInverse;
    if (cv::invert(j.t() * j, normalInverse, cv::DECOMP_SVD) <= 0.0)
        return std::nullopt;
    // Residuals that correlate from sample to sample (the profile is
    // sampled finer than the picture) are worth fewer samples.
    s.covariance = normalInverse * (s.sd * s.sd * (1.0 + s.rho) / (1.0 - s.rho));
    return s;
}

double Variance(const Solution& s, int i) {
    return std::max(0.0, s.covariance.at<double>(i, i));
}

double WidthVariance(const Solution& s) {
    return std::max(0.0, Variance(s, 3) + Variance(s, 4) - 2.0 * s.covariance.at<double>(3, 4));
}

BarFit ToFit(const Solution& s) {
    BarFit fit;
    fit.base = s.x.at<double>(0);
    fit.slope = s.x.at<double>(1);
    fit.contrast = s.x.at<double>(2);
    fit.edgeA = s.x.at<double>(3);
    fit.edgeB = s.x.at<double>(4);
    fit.blur = std::exp(s.x.at<double>(5));
    fit.shine = s.x.at<double>(6);
    fit.shineWidth = std::exp(s.x.at<double>(7));
    fit.widthU = std::sqrt(WidthVariance(s));
    fit.centreU = 0.5 * std::sqrt(std::max(0.0, Variance(s, 3) + Variance(s, 4) +
                                                    2.0 * s.covariance.at<double>(3, 4)));
    fit.contrastU = std::sqrt(Variance(s, 2));
    fit.residualSd = s.sd;
    if (fit.edgeA > fit.edgeB) {
        // The same bar with its edges named the other way round.
        std::swap(fit.edgeA, fit.edgeB);
        fit.contrast = -fit.contrast;
    }
    return fit;
}

} // namespace

std::optional<BarFit> FitBlurredBar(const BandProfile& profile, const BarFit& start,
                                    const BarPrior& prior) {
    const int n = static_cast<int>(profile.t.size());
    if (!profile.valid || n < kParameters + 4)
        return std::nullopt;
    const cv::Mat x0 = (cv::Mat_<double>(kParameters, 1) << start.base, start.slope, start.contrast,
                        start.edgeA, start.edgeB, std::log(std::max(0.3, start.blur)), 0.0,
                        std::log(0.2 * std::fabs(start.Width()) + 0.5));
    // First with a weak prior to learn the profile's noise, then with the
    // prior weighed against that noise.
    const auto rough = Solve(profile, prior, 1e-3, start, x0);
    if (!rough)
        return std::nullopt;
    const double noise = std::max(rough->sd, 1e-5);
    const auto free = Solve(profile, prior, noise, start, rough->x);
    if (!free)
        return std::nullopt;
    BarFit fit = ToFit(*free);
    if (fit.Width() >= std::max(kResolvedPx, kResolvedBlurs * fit.blur))
        return fit;

    // Not resolved: the width rests on the blur, which the profile alone
    // hardly tells. Fitted again at each blur a camera may have, the widths
    // are weighed by how well each fits (the residuals' correlation taken
    // into account) and pooled with their spread between blurs.
    std::vector<double> widths, variances, misfits;
    for (double blur : kBlurGrid) {
        BarPrior held;
        held.blurPx = blur;
        held.blurLogSd = 1e-3;
        cv::Mat x = free->x.clone();
        x.at<double>(5) = std::log(blur);
        const auto at = Solve(profile, held, noise, start, x);
        if (!at)
            continue;
        double squares = 0.0;
        for (double r : at->residuals)
            squares += r * r;
        widths.push_back(std::fabs(at->x.at<double>(4) - at->x.at<double>(3)));
        variances.push_back(WidthVariance(*at));
        misfits.push_back(squares / (noise * noise) * (1.0 - free->rho) / (1.0 + free->rho));
    }
    if (widths.size() < 2)
        return fit;
    const double best = *std::min_element(misfits.begin(), misfits.end());
    double weight = 0.0, mean = 0.0, square = 0.0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const double w = std::exp(-0.5 * kMisfitTemper * (misfits[i] - best));
        weight += w;
        mean += w * widths[i];
        square += w * (variances[i] + widths[i] * widths[i]);
    }
    mean /= weight;
    const double pooledU = std::sqrt(std::max(0.0, square / weight - mean * mean));
    const double middle = fit.Centre();
    fit.edgeA = middle - 0.5 * mean;
    fit.edgeB = middle + 0.5 * mean;
    fit.widthU = std::max(fit.widthU, pooledU);
    return fit;
}

} // namespace analysis
