#include "capture/LinearScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIRENDO_SCALE_X86 1
#endif

namespace capture {

// Fixed point, shared by both paths so they give the same bytes, and the
// arithmetic of OpenCV's 8-bit linear scaling: weights of 8 bits, a pair
// summing to 256; horizontally a channel's sum h = p0 * w0 + p1 * w1 is
// exact in 16 bits (8 of them fraction); vertically two such sums blend as
// (h0 * v0 + h1 * v1 + 2^15) >> 16. The vector path adds the pairs with
// signed 16-bit multiplies, so it shifts h by -2^15 first and adds
// 2^15 * 256 back (v0 + v1 = 256).
namespace {

constexpr int kWeightBits = 8;
constexpr int kOne = 1 << kWeightBits;
constexpr int kRound = 1 << (2 * kWeightBits - 1); // half of the last step, to round
constexpr int kSigned = 1 << 15;                   // unsigned sums as signed words

// Where each target pixel samples its source along one axis: the first of
// its two source pixels and the weight of the second (0 to 256).
struct Taps {
    std::vector<int> first;
    std::vector<int> weight;
};

// OpenCV's geometry: target centre (d + 0.5) on source position
// (d + 0.5) * n / m - 0.5, the border pixels repeated. `lastFirst` is the
// largest first index allowed (its second pixel must exist, or be the same).
void MakeTaps(int sourceLength, int targetLength, int lastFirst, Taps& taps) {
    taps.first.resize(std::size_t(targetLength));
    taps.weight.resize(std::size_t(targetLength));
    const double scale = 1.0 / (double(targetLength) / double(sourceLength));
    for (int d = 0; d < targetLength; ++d) {
        const double at = (d + 0.5) * scale - 0.5;
        int first = int(std::floor(at));
        int weight = int(std::lround((at - first) * kOne));
        if (first < 0) {
            first = 0;
            weight = 0;
        } else if (first >= sourceLength - 1) {
            first = sourceLength - 1; // beyond the last centre: the last pixel
            weight = 0;
        }
        if (first > lastFirst) {
            first = lastFirst; // the same pixel, as the second of a pair
            weight = kOne;
        }
        taps.first[std::size_t(d)] = first;
        taps.weight[std::size_t(d)] = std::clamp(weight, 0, kOne);
    }
}

// What a scaling between two sizes needs, made once per pair of sizes.
struct Plan {
    cv::Size source, target;
    Taps x, y;
    // Per group of four target pixels d..d+3 the 16-bit weight pairs
    // (256 - w, w), four times each (one per channel), in the order
    // d, d + 2, d + 1, d + 3: the order in which the vector path's byte
    // unpacking leaves the pixels.
    std::vector<int16_t> xWeights;
    std::vector<uint16_t> rows[2]; // horizontal sums of two source rows
    int rowOf[2] = {-1, -1};

    void MakeFor(cv::Size from, cv::Size to) {
        if (from == source && to == target)
            return;
        source = from;
        target = to;
        // The vector path reads two neighbouring pixels as one 8-byte load:
        // the first may be the last but one at most.
        MakeTaps(from.width, to.width, std::max(0, from.width - 2), x);
        MakeTaps(from.height, to.height, from.height - 1, y);
        // A full weight on the next row is that row with none on the one
        // after; rows blend with weights below 256 only.
        for (std::size_t d = 0; d < y.first.size(); ++d) {
            if (y.weight[d] == kOne) {
                y.first[d] = std::min(y.first[d] + 1, from.height - 1);
                y.weight[d] = 0;
            }
        }
        const int groups = to.width / 4;
        xWeights.resize(std::size_t(groups) * 4 * 8);
        constexpr int kOrder[4] = {0, 2, 1, 3};
        for (int g = 0; g < groups; ++g)
            for (int k = 0; k < 4; ++k) {
                const int w = x.weight[std::size_t(4 * g + kOrder[k])];
                int16_t* at = &xWeights[std::size_t(g * 32 + k * 8)];
                for (int c = 0; c < 4; ++c) {
                    at[2 * c] = int16_t(kOne - w);
                    at[2 * c + 1] = int16_t(w);
                }
            }
        for (auto& r : rows)
            r.assign(std::size_t(to.width) * 4, 0);
        rowOf[0] = rowOf[1] = -1;
    }
};

// ---- the plain path ---------------------------------------------------------

void SumRowPlain(const Plan& plan, const uint8_t* row, uint16_t* out, int from, int to) {
    const int lastPixel = plan.source.width - 1;
    for (int d = from; d < to; ++d) {
        const int first = plan.x.first[std::size_t(d)];
        const int w = plan.x.weight[std::size_t(d)];
        const uint8_t* p0 = row + 4 * first;
        const uint8_t* p1 = row + 4 * std::min(first + 1, lastPixel);
        for (int c = 0; c < 4; ++c)
            out[4 * d + c] = uint16_t((kOne - w) * p0[c] + w * p1[c]);
    }
}

inline uint8_t BlendPlain(uint16_t h0, uint16_t h1, int weight) {
    const int sum = int(h0) * (kOne - weight) + int(h1) * weight + kRound;
    return uint8_t(std::min(sum >> (2 * kWeightBits), 255));
}

void BlendRowsPlain(const uint16_t* r0, const uint16_t* r1, int weight, uint8_t* out, int from,
                    int to) {
    for (int i = from; i < to; ++i)
        out[i] = BlendPlain(r0[i], r1[i], weight);
}

// ---- the AVX2 path ----------------------------------------------------------

#ifdef MIRENDO_SCALE_X86
__attribute__((target("avx2"))) void SumRowAvx2(const Plan& plan, const uint8_t* row,
                                                uint16_t* out) {
    const int width = plan.target.width;
    // Two neighbouring pixels (8 bytes) to byte pairs per channel:
    // b0 b1 g0 g1 r0 r1 x0 x1.
    const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0,
                                           4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i zero = _mm256_setzero_si256();
    const int* first = plan.x.first.data();
    const int16_t* weights = plan.xWeights.data();
    int d = 0;
    for (; d + 4 <= width; d += 4, weights += 32) {
        __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * first[d]));
        low = _mm_castpd_si128(_mm_loadh_pd(
            _mm_castsi128_pd(low), reinterpret_cast<const double*>(row + 4 * first[d + 1])));
        __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * first[d + 2]));
        high = _mm_castpd_si128(_mm_loadh_pd(
            _mm_castsi128_pd(high), reinterpret_cast<const double*>(row + 4 * first[d + 3])));
        __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        v = _mm256_shuffle_epi8(v, pairs);
        // Words: pixels d and d + 2 (the low halves of the lanes), d + 1 and d + 3.
        const __m256i even = _mm256_unpacklo_epi8(v, zero);
        const __m256i odd = _mm256_unpackhi_epi8(v, zero);
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16));
        // Lane by lane: d, d + 1 | d + 2, d + 3, in order.
        const __m256i sums =
            _mm256_packus_epi32(_mm256_madd_epi16(even, w0), _mm256_madd_epi16(odd, w1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * d), sums);
    }
    SumRowPlain(plan, row, out, d, width);
}

// Sixteen channel sums of two rows blended, as 16-bit words in order.
__attribute__((target("avx2"))) inline __m256i Blend16(const uint16_t* a, const uint16_t* b,
                                                       __m256i factors, __m256i bias) {
    const __m256i toSigned = _mm256_set1_epi16(int16_t(0x8000));
    const __m256i h0 =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)), toSigned);
    const __m256i h1 =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), toSigned);
    const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(h0, h1), factors);
    const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(h0, h1), factors);
    return _mm256_packs_epi32(_mm256_srli_epi32(_mm256_add_epi32(low, bias), 2 * kWeightBits),
                              _mm256_srli_epi32(_mm256_add_epi32(high, bias), 2 * kWeightBits));
}

__attribute__((target("avx2"))) void BlendRowsAvx2(const uint16_t* r0, const uint16_t* r1,
                                                   int weight, uint8_t* out, int count) {
    const __m256i factors =
        _mm256_set1_epi32(int((uint32_t(weight) << 16) | uint32_t(kOne - weight)));
    const __m256i bias = _mm256_set1_epi32(kSigned * kOne + kRound);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i low = Blend16(r0 + i, r1 + i, factors, bias);
        const __m256i high = Blend16(r0 + i + 16, r1 + i + 16, factors, bias);
        // packus works per 128-bit lane; the permute puts the bytes back in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    BlendRowsPlain(r0, r1, weight, out, i, count);
}
#endif

// The horizontal sums of source row `s`, from the two kept (the other one
// of the two is `keep`, not to be overwritten).
const uint16_t* SummedRow(Plan& plan, const cv::Mat& source, int s, int keep,
                          linear_scale_detail::Path path) {
    for (int k = 0; k < 2; ++k)
        if (plan.rowOf[k] == s)
            return plan.rows[k].data();
    const int slot = plan.rowOf[0] == keep ? 1 : 0;
    uint16_t* out = plan.rows[slot].data();
    const uint8_t* row = source.ptr<uint8_t>(s);
#ifdef MIRENDO_SCALE_X86
    if (path == linear_scale_detail::Path::Avx2 && plan.source.width >= 2)
        SumRowAvx2(plan, row, out);
    else
#endif
        SumRowPlain(plan, row, out, 0, plan.target.width);
    plan.rowOf[slot] = s;
    return out;
}

} // namespace

namespace linear_scale_detail {

bool PathAvailable(Path path) {
    switch (path) {
    case Path::Plain:
        return true;
#ifdef MIRENDO_SCALE_X86
    case Path::Avx2:
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

bool ScaleWith(Path path, const cv::Mat& source, cv::Mat& target) {
    if (source.empty() || target.empty() || source.type() != CV_8UC4 || target.type() != CV_8UC4 ||
        !PathAvailable(path))
        return false;
    // One plan per thread: a camera thread scales frame after frame of the
    // same sizes, without allocating.
    thread_local Plan plan;
    plan.MakeFor(source.size(), target.size());
    plan.rowOf[0] = plan.rowOf[1] = -1; // another picture than last time
    const int count = target.cols * 4;
    for (int d = 0; d < target.rows; ++d) {
        const int s0 = plan.y.first[std::size_t(d)];
        const int s1 = std::min(s0 + 1, source.rows - 1);
        const int weight = plan.y.weight[std::size_t(d)];
        const uint16_t* r0 = SummedRow(plan, source, s0, s1, path);
        const uint16_t* r1 = weight == 0 ? r0 : SummedRow(plan, source, s1, s0, path);
        uint8_t* out = target.ptr<uint8_t>(d);
#ifdef MIRENDO_SCALE_X86
        if (path == Path::Avx2) {
            BlendRowsAvx2(r0, r1, weight, out, count);
            continue;
        }
#endif
        BlendRowsPlain(r0, r1, weight, out, 0, count);
    }
    return true;
}

} // namespace linear_scale_detail

bool ScaleLinearBgrx(const cv::Mat& source, cv::Mat& target) {
    using linear_scale_detail::Path;
    static const bool vector = linear_scale_detail::PathAvailable(Path::Avx2);
    if (vector)
        return linear_scale_detail::ScaleWith(Path::Avx2, source, target);
    // Without AVX2 OpenCV's own scaling is the faster one.
    if (source.empty() || target.empty() || source.type() != CV_8UC4 || target.type() != CV_8UC4)
        return false;
    cv::Mat out = target; // a header: the pixels land in target's buffer
    cv::resize(source, out, target.size(), 0, 0, cv::INTER_LINEAR);
    return true;
}

} // namespace capture
