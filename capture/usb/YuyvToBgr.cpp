#include "capture/usb/YuyvToBgr.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIRENDO_YUYV_X86 1
#endif

namespace {
inline uint8_t Clamp8(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void RowScalar(const uint8_t* src, uint8_t* dst, int width) {
    for (int x = 0; x + 1 < width; x += 2, src += 4, dst += 6) {
        const int c0 = src[0] - 16, d = src[1] - 128, c1 = src[2] - 16, e = src[3] - 128;
        const int red = 409 * e + 128;
        const int green = -100 * d - 208 * e + 128;
        const int blue = 516 * d + 128;
        const int y0 = 298 * c0, y1 = 298 * c1;
        dst[0] = Clamp8((y0 + blue) >> 8);
        dst[1] = Clamp8((y0 + green) >> 8);
        dst[2] = Clamp8((y0 + red) >> 8);
        dst[3] = Clamp8((y1 + blue) >> 8);
        dst[4] = Clamp8((y1 + green) >> 8);
        dst[5] = Clamp8((y1 + red) >> 8);
    }
}

void RowScalarBgrx(const uint8_t* src, uint8_t* dst, int width) {
    for (int x = 0; x + 1 < width; x += 2, src += 4, dst += 8) {
        uint8_t pair[6];
        RowScalar(src, pair, 2);
        dst[0] = pair[0], dst[1] = pair[1], dst[2] = pair[2], dst[3] = 255;
        dst[4] = pair[3], dst[5] = pair[4], dst[6] = pair[5], dst[7] = 255;
    }
}

#ifdef MIRENDO_YUYV_X86
// The vector paths work on 16-bit words of the YUYV bytes: word k is
// (Y_k, U) for even k and (Y_k, V) for odd k, so one multiply-add of a word
// pair gives, per 32-bit lane, a term of one pixel pair. The luma terms of
// the even and the odd pixel come from two multiply-adds with (298, 0) and
// (0, 298); the chroma terms from (D, E) times (0, 409), (-100, -208) and
// (516, 0). Sums are exact in 32 bits, shifted arithmetically, and packed
// with signed then unsigned saturation, which is the clamp.

constexpr int PairCoefficients(int low, int high) {
    return static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                            static_cast<uint16_t>(low));
}

// Shuffle masks that spread 16 blue, green or red bytes over the three
// 16-byte blocks of 16 interleaved pixels; 0x80 leaves a byte zero.
struct InterleaveMasks {
    alignas(16) uint8_t bytes[3][3][16]; // [output block][channel][byte]
};

constexpr InterleaveMasks MakeInterleaveMasks() {
    InterleaveMasks masks{};
    for (int block = 0; block < 3; ++block) {
        for (int channel = 0; channel < 3; ++channel) {
            for (int i = 0; i < 16; ++i) {
                const int position = 16 * block + i;
                masks.bytes[block][channel][i] =
                    position % 3 == channel ? static_cast<uint8_t>(position / 3) : 0x80;
            }
        }
    }
    return masks;
}

constexpr InterleaveMasks kMasks = MakeInterleaveMasks();

__attribute__((target("ssse3"))) inline __m128i ChannelWords(__m128i lumaEven, __m128i lumaOdd,
                                                             __m128i chroma) {
    const __m128i even = _mm_srai_epi32(_mm_add_epi32(lumaEven, chroma), 8);
    const __m128i odd = _mm_srai_epi32(_mm_add_epi32(lumaOdd, chroma), 8);
    return _mm_or_si128(_mm_and_si128(even, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(odd, 16));
}

// 8 pixels (16 source bytes) into blue, green and red 16-bit words.
__attribute__((target("ssse3"))) inline void Convert8(const uint8_t* src, __m128i& blue,
                                                      __m128i& green, __m128i& red) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i c =
        _mm_sub_epi16(_mm_and_si128(words, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(16));
    const __m128i de = _mm_sub_epi16(_mm_srli_epi16(words, 8), _mm_set1_epi16(128));
    const __m128i round = _mm_set1_epi32(128);
    const __m128i lumaEven =
        _mm_add_epi32(_mm_madd_epi16(c, _mm_set1_epi32(PairCoefficients(298, 0))), round);
    const __m128i lumaOdd =
        _mm_add_epi32(_mm_madd_epi16(c, _mm_set1_epi32(PairCoefficients(0, 298))), round);
    const __m128i r = _mm_madd_epi16(de, _mm_set1_epi32(PairCoefficients(0, 409)));
    const __m128i g = _mm_madd_epi16(de, _mm_set1_epi32(PairCoefficients(-100, -208)));
    const __m128i b = _mm_madd_epi16(de, _mm_set1_epi32(PairCoefficients(516, 0)));
    blue = ChannelWords(lumaEven, lumaOdd, b);
    green = ChannelWords(lumaEven, lumaOdd, g);
    red = ChannelWords(lumaEven, lumaOdd, r);
}

// 16 pixels (32 source bytes) into blue, green and red bytes in pixel
// order.
__attribute__((target("ssse3"))) inline void Convert16Bytes(const uint8_t* src, __m128i& blue,
                                                            __m128i& green, __m128i& red) {
    __m128i b0, g0, r0, b1, g1, r1;
    Convert8(src, b0, g0, r0);
    Convert8(src + 16, b1, g1, r1);
    blue = _mm_packus_epi16(b0, b1);
    green = _mm_packus_epi16(g0, g1);
    red = _mm_packus_epi16(r0, r1);
}

__attribute__((target("ssse3"))) inline __m128i Interleave(int block, __m128i b, __m128i g,
                                                           __m128i r) {
    const auto* masks = reinterpret_cast<const __m128i*>(kMasks.bytes[block]);
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, _mm_load_si128(masks)),
                                     _mm_shuffle_epi8(g, _mm_load_si128(masks + 1))),
                        _mm_shuffle_epi8(r, _mm_load_si128(masks + 2)));
}

__attribute__((target("ssse3"))) void RowSsse3(const uint8_t* src, uint8_t* dst, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i b, g, r;
        Convert16Bytes(src + 2 * x, b, g, r);
        __m128i* out = reinterpret_cast<__m128i*>(dst + 3 * x);
        _mm_storeu_si128(out, Interleave(0, b, g, r));
        _mm_storeu_si128(out + 1, Interleave(1, b, g, r));
        _mm_storeu_si128(out + 2, Interleave(2, b, g, r));
    }
    RowScalar(src + 2 * x, dst + 3 * x, width - x);
}

// 16 pixels of blue, green and red bytes (in pixel order) as four blocks
// of four blue-green-red-255 pixels.
__attribute__((target("ssse3"))) inline void StoreBgrx(__m128i b, __m128i g, __m128i r,
                                                       uint8_t* dst) {
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i rxLow = _mm_unpacklo_epi8(r, opaque), rxHigh = _mm_unpackhi_epi8(r, opaque);
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLow, rxLow));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLow, rxLow));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHigh, rxHigh));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHigh, rxHigh));
}

__attribute__((target("ssse3"))) void RowSsse3Bgrx(const uint8_t* src, uint8_t* dst, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i b, g, r;
        Convert16Bytes(src + 2 * x, b, g, r);
        StoreBgrx(b, g, r, dst + 4 * x);
    }
    RowScalarBgrx(src + 2 * x, dst + 4 * x, width - x);
}

__attribute__((target("avx2"))) inline __m256i ChannelWords256(__m256i lumaEven, __m256i lumaOdd,
                                                               __m256i chroma) {
    const __m256i even = _mm256_srai_epi32(_mm256_add_epi32(lumaEven, chroma), 8);
    const __m256i odd = _mm256_srai_epi32(_mm256_add_epi32(lumaOdd, chroma), 8);
    return _mm256_or_si256(_mm256_and_si256(even, _mm256_set1_epi32(0xFFFF)),
                           _mm256_slli_epi32(odd, 16));
}

// 16 pixels (32 source bytes); each 128-bit lane holds 8 of them in order.
__attribute__((target("avx2"))) inline void Convert16(const uint8_t* src, __m256i& blue,
                                                      __m256i& green, __m256i& red) {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i c =
        _mm256_sub_epi16(_mm256_and_si256(words, _mm256_set1_epi16(0x00FF)), _mm256_set1_epi16(16));
    const __m256i de = _mm256_sub_epi16(_mm256_srli_epi16(words, 8), _mm256_set1_epi16(128));
    const __m256i round = _mm256_set1_epi32(128);
    const __m256i lumaEven =
        _mm256_add_epi32(_mm256_madd_epi16(c, _mm256_set1_epi32(PairCoefficients(298, 0))), round);
    const __m256i lumaOdd =
        _mm256_add_epi32(_mm256_madd_epi16(c, _mm256_set1_epi32(PairCoefficients(0, 298))), round);
    const __m256i r = _mm256_madd_epi16(de, _mm256_set1_epi32(PairCoefficients(0, 409)));
    const __m256i g = _mm256_madd_epi16(de, _mm256_set1_epi32(PairCoefficients(-100, -208)));
    const __m256i b = _mm256_madd_epi16(de, _mm256_set1_epi32(PairCoefficients(516, 0)));
    blue = ChannelWords256(lumaEven, lumaOdd, b);
    green = ChannelWords256(lumaEven, lumaOdd, g);
    red = ChannelWords256(lumaEven, lumaOdd, r);
}

// Packs two sets of 16 words (pixels 0-15 and 16-31) into 32 bytes in pixel
// order: the pack works per lane, the permute restores the order.
__attribute__((target("avx2"))) inline __m256i PackOrdered(__m256i first, __m256i second) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

// 32 pixels (64 source bytes) into blue, green and red bytes in pixel
// order.
__attribute__((target("avx2"))) inline void Convert32(const uint8_t* src, __m256i& blue,
                                                      __m256i& green, __m256i& red) {
    __m256i b0, g0, r0, b1, g1, r1;
    Convert16(src, b0, g0, r0);
    Convert16(src + 32, b1, g1, r1);
    blue = PackOrdered(b0, b1);
    green = PackOrdered(g0, g1);
    red = PackOrdered(r0, r1);
}

__attribute__((target("avx2"))) inline __m256i Interleave256(int block, __m256i b, __m256i g,
                                                             __m256i r) {
    const auto* masks = reinterpret_cast<const __m128i*>(kMasks.bytes[block]);
    const __m256i blueMask = _mm256_broadcastsi128_si256(_mm_load_si128(masks));
    const __m256i greenMask = _mm256_broadcastsi128_si256(_mm_load_si128(masks + 1));
    const __m256i redMask = _mm256_broadcastsi128_si256(_mm_load_si128(masks + 2));
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(b, blueMask), _mm256_shuffle_epi8(g, greenMask)),
        _mm256_shuffle_epi8(r, redMask));
}

__attribute__((target("avx2"))) void RowAvx2(const uint8_t* src, uint8_t* dst, int width) {
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        // Lane 0: pixels 0-15, lane 1: pixels 16-31.
        __m256i b, g, r;
        Convert32(src + 2 * x, b, g, r);
        // Each lane holds output blocks of its own 16 pixels.
        const __m256i out0 = Interleave256(0, b, g, r);
        const __m256i out1 = Interleave256(1, b, g, r);
        const __m256i out2 = Interleave256(2, b, g, r);
        __m256i* out = reinterpret_cast<__m256i*>(dst + 3 * x);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(out0, out1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(out2, out0, 0x30));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(out1, out2, 0x31));
    }
    RowSsse3(src + 2 * x, dst + 3 * x, width - x);
}

__attribute__((target("avx2"))) void RowAvx2Bgrx(const uint8_t* src, uint8_t* dst, int width) {
    const __m256i opaque = _mm256_set1_epi8(static_cast<char>(0xFF));
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i b, g, r;
        Convert32(src + 2 * x, b, g, r);
        // Per lane (pixels 0-15 and 16-31): unpacking gives four pixels a
        // register half; the permutes put the halves in pixel order.
        const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
        const __m256i rxLow = _mm256_unpacklo_epi8(r, opaque);
        const __m256i rxHigh = _mm256_unpackhi_epi8(r, opaque);
        const __m256i p0 = _mm256_unpacklo_epi16(bgLow, rxLow);   // 0-3 | 16-19
        const __m256i p1 = _mm256_unpackhi_epi16(bgLow, rxLow);   // 4-7 | 20-23
        const __m256i p2 = _mm256_unpacklo_epi16(bgHigh, rxHigh); // 8-11 | 24-27
        const __m256i p3 = _mm256_unpackhi_epi16(bgHigh, rxHigh); // 12-15 | 28-31
        __m256i* out = reinterpret_cast<__m256i*>(dst + 4 * x);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    RowSsse3Bgrx(src + 2 * x, dst + 4 * x, width - x);
}
#endif
} // namespace

BgrPixel YuvToBgrPixel(int y, int u, int v) {
    const int c = y - 16, d = u - 128, e = v - 128;
    return {Clamp8((298 * c + 516 * d + 128) >> 8),
            Clamp8((298 * c - 100 * d - 208 * e + 128) >> 8),
            Clamp8((298 * c + 409 * e + 128) >> 8)};
}

namespace yuyv_detail {

bool PathAvailable(Path path) {
    switch (path) {
    case Path::Scalar:
        return true;
#ifdef MIRENDO_YUYV_X86
    case Path::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case Path::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3");
#endif
    default:
        return false;
    }
}

Path BestPath() {
    static const Path best = PathAvailable(Path::Avx2)    ? Path::Avx2
                             : PathAvailable(Path::Ssse3) ? Path::Ssse3
                                                          : Path::Scalar;
    return best;
}

namespace {
using RowFunction = void (*)(const uint8_t*, uint8_t*, int);

// The row conversion of `path`, into 3 or 4 bytes a pixel.
RowFunction RowOf(Path path, bool fourBytes) {
    switch (path) {
#ifdef MIRENDO_YUYV_X86
    case Path::Avx2:
        return fourBytes ? RowAvx2Bgrx : RowAvx2;
    case Path::Ssse3:
        return fourBytes ? RowSsse3Bgrx : RowSsse3;
#endif
    default:
        return fourBytes ? RowScalarBgrx : RowScalar;
    }
}
} // namespace

void ConvertRow(Path path, const uint8_t* yuyv, uint8_t* bgr, int width) {
    RowOf(path, false)(yuyv, bgr, width);
}

void ConvertRowBgrx(Path path, const uint8_t* yuyv, uint8_t* bgrx, int width) {
    RowOf(path, true)(yuyv, bgrx, width);
}

} // namespace yuyv_detail

namespace {
// The whole picture, row by row with the best path, into `out` of `type`
// (reallocated when its buffer is shared).
bool ConvertPicture(const uint8_t* yuyv, std::size_t stride, int width, int height, cv::Mat& out,
                    bool fourBytes) {
    if (width <= 0 || height <= 0 || width % 2 != 0 || !yuyv)
        return false;
    if (out.u && out.u->refcount > 1)
        out.release();
    out.create(height, width, fourBytes ? CV_8UC4 : CV_8UC3);
    const auto row = yuyv_detail::RowOf(yuyv_detail::BestPath(), fourBytes);
    for (int y = 0; y < height; ++y)
        row(yuyv + y * stride, out.ptr<uint8_t>(y), width);
    return true;
}
} // namespace

bool ConvertYuyvToBgrx(const uint8_t* yuyv, std::size_t stride, int width, int height,
                       cv::Mat& bgrx) {
    return ConvertPicture(yuyv, stride, width, height, bgrx, true);
}

bool ConvertYuyvToBgr(const uint8_t* yuyv, std::size_t stride, int width, int height,
                      cv::Mat& bgr) {
    return ConvertPicture(yuyv, stride, width, height, bgr, false);
}
