#include "analysis/DivisionLines.h"
#include "analysis/SampleStatistics.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// Gaussian smoothing of a profile (OpenCV on a one-row picture).
std::vector<float> Smoothed(const std::vector<float>& values, double sigma) {
    cv::Mat row(1, static_cast<int>(values.size()), CV_32F, const_cast<float*>(values.data()));
    cv::Mat out;
    cv::GaussianBlur(row, out, cv::Size(0, 0), sigma, 0, cv::BORDER_REPLICATE);
    return {out.begin<float>(), out.end<float>()};
}

// The profile with the lines as peaks, invalid columns filled with the
// median so that smoothing does not make peaks at the picture's edge,
// smoothed and then resampled `Upsampling(pitch)` times finer: a peak read
// off three samples of a line only two or three pixels apart is biased by
// where the line falls between pixels. The finer samples are the profile's
// own band-limited interpolation (its spectrum padded with zeros), exact
// for a profile sampled as finely as the picture allows, where cubic
// interpolation bends lines near the sampling limit.
int Upsampling(double pitchPx) {
    return pitchPx < 4.0 ? 8 : 4;
}

std::vector<float> BandLimitedUpsample(const std::vector<float>& values, int factor) {
    const int n = static_cast<int>(values.size());
    // Mirrored to twice its length: the transform sees a periodic signal
    // without a jump at its ends.
    cv::Mat mirrored(1, 2 * n, CV_32F);
    for (int i = 0; i < n; ++i) {
        mirrored.at<float>(i) = values[i];
        mirrored.at<float>(2 * n - 1 - i) = values[i];
    }
    cv::Mat spectrum;
    cv::dft(mirrored, spectrum, cv::DFT_COMPLEX_OUTPUT);
    const int m = 2 * n, big = m * factor, half = m / 2;
    cv::Mat padded = cv::Mat::zeros(1, big, CV_32FC2);
    spectrum.colRange(0, half).copyTo(padded.colRange(0, half));
    spectrum.colRange(half + 1, m).copyTo(padded.colRange(big - (m - half - 1), big));
    // The Nyquist bin is shared by both ends.
    const cv::Vec2f nyquist = spectrum.at<cv::Vec2f>(half) * 0.5f;
    padded.at<cv::Vec2f>(half) = nyquist;
    padded.at<cv::Vec2f>(big - half) = nyquist;
    cv::Mat fine;
    cv::idft(padded, fine, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
    fine *= factor;
    // Sample i of the original sits at fine index i * factor; the callers
    // read positions as (fine + 0.5) / factor - 0.5, so shift by half a
    // coarse sample less half a fine one.
    std::vector<float> out(static_cast<size_t>(n) * factor);
    const int shift = (factor - 1) / 2;
    for (int i = 0; i < n * factor; ++i) {
        const int at = (i - shift + big) % big;
        out[i] = fine.at<float>(at);
    }
    return out;
}

struct Signal {
    std::vector<float> value;
    std::vector<unsigned char> valid;
    int factor = 1;
    double ToColumn(double at) const { return (at + 0.5) / factor - 0.5; }
};

Signal LineSignal(const ColumnProfile& profile, bool dark, double pitchPx) {
    std::vector<float> valid;
    for (size_t i = 0; i < profile.value.size(); ++i)
        if (profile.valid[i])
            valid.push_back(profile.value[i]);
    const float fill = static_cast<float>(Percentile(valid, 0.5));
    std::vector<float> signal(profile.value.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        const float v = profile.valid[i] ? profile.value[i] : fill;
        signal[i] = dark ? -v : v;
    }
    const std::vector<float> smooth = Smoothed(signal, std::max(0.6, 0.1 * pitchPx));
    Signal out;
    out.factor = Upsampling(pitchPx);
    const int n = static_cast<int>(smooth.size());
    out.value = BandLimitedUpsample(smooth, out.factor);
    out.valid.resize(out.value.size());
    for (int i = 0; i < n * out.factor; ++i)
        out.valid[i] = profile.valid[std::min(n - 1, (i + out.factor / 2) / out.factor)];
    return out;
}

struct Peak {
    double u;
    double strength;
};

// Local maxima of the signal that are the highest within 0.4 spacings,
// with their height over the lowest point within half a spacing; `u` in
// profile columns.
std::vector<Peak> FindPeaks(const Signal& signal, double pitchPx) {
    const std::vector<float>& s = signal.value;
    const int n = static_cast<int>(s.size());
    const double finePitch = pitchPx * signal.factor;
    const int half = std::max(1, static_cast<int>(0.4 * finePitch));
    const int reach = std::max(1, static_cast<int>(std::lround(0.5 * finePitch)));
    std::vector<Peak> peaks;
    for (int i = 1; i + 1 < n; ++i) {
        if (!signal.valid[i - 1] || !signal.valid[i] || !signal.valid[i + 1])
            continue;
        if (!(s[i] > s[i - 1] && s[i] >= s[i + 1]))
            continue;
        bool highest = true;
        for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half) && highest; ++j)
            highest = s[j] <= s[i];
        if (!highest)
            continue;
        float baseline = s[i];
        for (int j = std::max(0, i - reach); j <= std::min(n - 1, i + reach); ++j)
            baseline = std::min(baseline, s[j]);
        peaks.push_back(
            {signal.ToColumn(i + ParabolaOffset(s[i - 1], s[i], s[i + 1])), s[i] - baseline});
    }
    return peaks;
}

// The peak nearest `expected`, within `tolerance`; nullptr when none.
const Peak* NearestPeak(const std::vector<Peak>& peaks, double expected, double tolerance) {
    const Peak* best = nullptr;
    for (const Peak& p : peaks)
        if (std::fabs(p.u - expected) < tolerance &&
            (!best || std::fabs(p.u - expected) < std::fabs(best->u - expected)))
            best = &p;
    return best;
}

// Walks from the line at `start` in direction `step` (+1 or -1), predicting
// each next line from the spacing of the last ones.
void Walk(const std::vector<Peak>& peaks, const Peak& start, double pitchPx, int step, double lo,
          double hi, std::vector<LocatedLine>& out) {
    constexpr int kMaxMissing = 4;
    double pitch = pitchPx;
    double lastU = start.u;
    int lastIndex = 0, index = 0, missing = 0;
    while (missing <= kMaxMissing) {
        index += step;
        const double expected = lastU + (index - lastIndex) * pitch;
        if (expected < lo || expected > hi)
            break;
        const Peak* found = NearestPeak(peaks, expected, 0.3 * pitch);
        if (!found) {
            ++missing;
            continue;
        }
        const double spacing = std::fabs(found->u - lastU) / std::abs(index - lastIndex);
        if (std::fabs(spacing / pitch - 1.0) < 0.15)
            pitch += 0.3 * (spacing - pitch);
        out.push_back({index, found->u});
        lastU = found->u;
        lastIndex = index;
        missing = 0;
    }
}

} // namespace

std::optional<LineBand> FindLineBand(const ScaleFrame& frame, double pitchPx) {
    const cv::Mat& values = frame.Values();
    const int k = std::max(3, 2 * static_cast<int>(std::lround(pitchPx / 2.0)) + 1);
    cv::Mat local;
    cv::blur(values, local, cv::Size(k, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::Mat detail = values - local;
    detail = detail.mul(detail);
    // Only where the whole averaging window lies in the picture.
    cv::Mat inside;
    cv::erode(frame.Inside(), inside, cv::Mat::ones(1, k + 2, CV_8U));
    cv::Mat mask;
    inside.convertTo(mask, CV_32F, 1.0 / 255.0);
    cv::Mat energySum, count;
    cv::reduce(detail.mul(mask), energySum, 1, cv::REDUCE_SUM, CV_32F);
    cv::reduce(mask, count, 1, cv::REDUCE_SUM, CV_32F);
    const int rows = values.rows;
    std::vector<float> energy(rows, 0.0f);
    std::vector<float> measured;
    for (int r = 0; r < rows; ++r)
        if (count.at<float>(r) >= 16.0f) {
            energy[r] = energySum.at<float>(r) / count.at<float>(r);
            measured.push_back(energy[r]);
        }
    if (measured.empty())
        return std::nullopt;
    energy = Smoothed(energy, std::max(1.5, 0.3 * pitchPx));
    const int peak =
        static_cast<int>(std::max_element(energy.begin(), energy.end()) - energy.begin());
    const double top = energy[peak];
    if (top <= 0.0)
        return std::nullopt;
    const double floor = Percentile(measured, 0.05);
    const double threshold = std::min(floor + 0.5 * (top - floor), 0.6 * top);
    LineBand band{peak, peak};
    while (band.top > 0 && energy[band.top - 1] >= threshold)
        --band.top;
    while (band.bottom + 1 < rows && energy[band.bottom + 1] >= threshold)
        ++band.bottom;
    return band;
}

ColumnProfile BandProfile(const ScaleFrame& frame, int top, int bottom) {
    const cv::Mat& values = frame.Values();
    const cv::Mat& inside = frame.Inside();
    top = std::clamp(top, 0, values.rows - 1);
    bottom = std::clamp(bottom, top, values.rows - 1);
    const int rows = bottom - top + 1;
    ColumnProfile profile;
    profile.value.assign(values.cols, 0.0f);
    profile.valid.assign(values.cols, 0);
    std::vector<float> column;
    column.reserve(rows);
    for (int u = 0; u < values.cols; ++u) {
        column.clear();
        for (int v = top; v <= bottom; ++v)
            if (inside.at<unsigned char>(v, u))
                column.push_back(values.at<float>(v, u));
        if (column.size() < 3 || column.size() < 0.7 * rows)
            continue;
        std::sort(column.begin(), column.end());
        const size_t from = column.size() / 4, to = column.size() - column.size() / 4;
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += column[i];
        profile.value[u] = static_cast<float>(sum / (to - from));
        profile.valid[u] = 1;
    }
    return profile;
}

std::optional<double> ProfilePitch(const ColumnProfile& profile, double maxPitchPx) {
    const int n = static_cast<int>(profile.value.size());
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (profile.valid[i]) {
            sum += profile.value[i];
            ++count;
        }
    if (count < 16)
        return std::nullopt;
    const double mean = sum / count;
    const int maxLag = std::min(static_cast<int>(maxPitchPx) + 2, count / 3);
    if (maxLag < 4)
        return std::nullopt;
    // A one-dimensional sum over the valid columns (where the profile has
    // gaps an FFT correlation would mix them in).
    std::vector<double> r(maxLag + 1, 0.0);
    for (int lag = 0; lag <= maxLag; ++lag) {
        double acc = 0.0;
        int pairs = 0;
        for (int i = 0; i + lag < n; ++i)
            if (profile.valid[i] && profile.valid[i + lag]) {
                acc += (profile.value[i] - mean) * (profile.value[i + lag] - mean);
                ++pairs;
            }
        r[lag] = pairs > 0 ? acc / pairs : 0.0;
    }
    if (r[0] <= 0.0)
        return std::nullopt;
    const double strongest = *std::max_element(r.begin() + 2, r.end() - 1);
    if (strongest <= 0.0)
        return std::nullopt;
    for (int lag = 2; lag < maxLag; ++lag)
        if (r[lag] >= r[lag - 1] && r[lag] > r[lag + 1] && r[lag] >= 0.6 * strongest)
            return lag + ParabolaOffset(r[lag - 1], r[lag], r[lag + 1]);
    return std::nullopt;
}

std::optional<LineCount> CountLines(const ColumnProfile& profile, double pitchPx, double startU) {
    std::vector<float> valid;
    int first = -1, last = -1;
    for (size_t i = 0; i < profile.value.size(); ++i)
        if (profile.valid[i]) {
            valid.push_back(profile.value[i]);
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    if (valid.size() < 3 * pitchPx)
        return std::nullopt;
    // Thin lines are the minority: the median lies near the slide's
    // brightness, nearer the brightest values for dark lines.
    const double median = Percentile(valid, 0.5);
    const double low = Percentile(valid, 0.02), high = Percentile(valid, 0.98);
    LineCount count;
    count.dark = (median - low) > (high - median);

    std::vector<Peak> peaks = FindPeaks(LineSignal(profile, count.dark, pitchPx), pitchPx);
    if (peaks.size() < 3)
        return std::nullopt;
    // Lines stand out alike; what stands far lower is noise between them.
    std::vector<float> strengths;
    for (const Peak& p : peaks)
        strengths.push_back(static_cast<float>(p.strength));
    // Lines hold at least a tenth of the candidates (a short slide in a wide
    // field still fills a third of it), so the top tenth are lines.
    const double typical = Percentile(strengths, 0.9);
    std::erase_if(peaks, [&](const Peak& p) { return p.strength < 0.4 * typical; });

    const Peak* start = nullptr;
    for (const Peak& p : peaks)
        if (p.strength >= 0.6 * typical &&
            (!start || std::fabs(p.u - startU) < std::fabs(start->u - startU)))
            start = &p;
    if (!start)
        return std::nullopt;
    count.lines.push_back({0, start->u});
    Walk(peaks, *start, pitchPx, +1, first, last, count.lines);
    Walk(peaks, *start, pitchPx, -1, first, last, count.lines);
    std::sort(count.lines.begin(), count.lines.end(),
              [](const LocatedLine& a, const LocatedLine& b) { return a.index < b.index; });
    std::vector<float> spacings;
    for (size_t i = 1; i < count.lines.size(); ++i)
        spacings.push_back(static_cast<float>((count.lines[i].u - count.lines[i - 1].u) /
                                              (count.lines[i].index - count.lines[i - 1].index)));
    count.pitchPx = spacings.empty() ? pitchPx : Percentile(spacings, 0.5);
    return count;
}

std::optional<double> LineCentreNear(const ColumnProfile& profile, bool dark, double u,
                                     double pitchPx) {
    const std::vector<Peak> peaks = FindPeaks(LineSignal(profile, dark, pitchPx), pitchPx);
    if (const Peak* p = NearestPeak(peaks, u, pitchPx / 3.0))
        return p->u;
    return std::nullopt;
}

std::vector<LineReach> MeasureReach(const ScaleFrame& frame, const LineBand& band,
                                    const LineCount& count) {
    const cv::Mat& values = frame.Values();
    const cv::Mat& inside = frame.Inside();
    const double pitch = count.pitchPx;
    const int halfWidth = std::max(0, static_cast<int>(std::lround(0.12 * pitch)));
    const double sign = count.dark ? -1.0 : 1.0;
    // Contrast of the line at column u in row v: the line against the
    // slide half a spacing to either side; nullopt beyond the picture.
    auto contrast = [&](double u, int v) -> std::optional<double> {
        auto mean = [&](double at) -> std::optional<double> {
            const int c = static_cast<int>(std::lround(at));
            double sum = 0.0;
            for (int x = c - halfWidth; x <= c + halfWidth; ++x) {
                if (x < 0 || x >= values.cols || !inside.at<unsigned char>(v, x))
                    return std::nullopt;
                sum += values.at<float>(v, x);
            }
            return sum / (2 * halfWidth + 1);
        };
        const auto line = mean(u), left = mean(u - pitch / 2), right = mean(u + pitch / 2);
        if (!line || !left || !right)
            return std::nullopt;
        return sign * (*line - 0.5 * (*left + *right));
    };
    std::vector<LineReach> reach(count.lines.size());
    const int limit = 2 * band.Height() + 4;
    for (size_t i = 0; i < count.lines.size(); ++i) {
        const double u = count.lines[i].u;
        std::vector<float> inBand;
        for (int v = band.top; v <= band.bottom; ++v)
            if (const auto c = contrast(u, v))
                inBand.push_back(static_cast<float>(*c));
        const double reference = Percentile(inBand, 0.5);
        if (inBand.empty() || reference <= 0.0)
            continue;
        // Outwards row by row, smoothed over five rows, while the line
        // keeps half its contrast in the band.
        auto follow = [&](int from, int step, bool& cut) {
            std::vector<float> seen;
            int v = from;
            for (int n = 0; n < limit; ++n, v += step) {
                if (v < 0 || v >= values.rows) {
                    cut = true;
                    break;
                }
                const auto c = contrast(u, v);
                if (!c) {
                    cut = true;
                    break;
                }
                seen.push_back(static_cast<float>(*c));
                const size_t k = seen.size();
                const size_t from5 = k >= 5 ? k - 5 : 0;
                double sum = 0.0;
                for (size_t j = from5; j < k; ++j)
                    sum += seen[j];
                if (k >= 3 && sum / (k - from5) < 0.5 * reference)
                    return std::max(0.0, n - 2.0);
            }
            return static_cast<double>(seen.size());
        };
        reach[i].up = follow(band.top - 1, -1, reach[i].upCut);
        reach[i].down = follow(band.bottom + 1, +1, reach[i].downCut);
    }
    return reach;
}

} // namespace analysis
