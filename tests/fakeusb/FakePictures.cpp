/*
 * Renders the frames of a camera's moving picture in memory. MovingPictureFrame looks in a cache
 * first; on a miss RenderRgb draws one RGB image, either the built-in scalp or the loaded JPEG,
 * and ToYuyv or ToJpeg turns it into the requested format. UsePictureFile replaces the source
 * picture and drops the cached frames drawn from the previous one. The picture, the cache and its
 * byte count share one lock, which is held for lookups and swaps but not while drawing or
 * encoding.
 */
#include "tests/fakeusb/FakePictures.h"

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace fakeusb {
namespace {

// Rows are packed with no padding, so pixel (x, y) starts at byte (y * width + x) * 3; the drawing
// and converting code below relies on that.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // r, g, b
};

// Guards the three variables below.
std::mutex g_pictureLock;
// Points to const data, so a renderer that copied the pointer can go on reading the old picture
// after a new one is installed.
std::shared_ptr<const Rgb> g_pictureFile;
// The key is fourcc, width, height and the frame's place in the loop.
std::map<std::tuple<uint32_t, int, int, int>, FrameBytes> g_cache;
std::size_t g_cachedBytes = 0;
// 96 MiB, or 100663296 bytes. A loop of 24 YUYV frames at 1920x1080 takes 24 * 4147200 = 99532800
// bytes and just fits.
constexpr std::size_t kCacheLimit = 96u << 20;

constexpr double kPi = 3.14159265358979323846;

// Skin with a few hairs, darker towards the edge as under a microscope's
// ring light; `dx`, `dy` move the whole scene.
void DrawScalp(Rgb& out, double dx, double dy) {
    const int w = out.width, h = out.height;
    struct Hair {
        double x, y, angle, thickness;
    };
    // Position is a fraction of the picture's width and height, the angle is in radians, and
    // thickness is the half-width as a fraction of the height.
    const Hair hairs[] = {
        {0.12, 0.20, 1.10, 0.012}, {0.30, 0.75, 1.35, 0.010}, {0.45, 0.35, 0.95, 0.014},
        {0.58, 0.60, 1.25, 0.011}, {0.70, 0.15, 1.05, 0.013}, {0.82, 0.70, 1.40, 0.009},
        {0.25, 0.50, 0.80, 0.008}, {0.90, 0.40, 1.15, 0.012},
    };
    constexpr int kHairs = sizeof hairs / sizeof hairs[0];
    // Per column: the skin's pattern across and the light's fall-off.
    std::vector<double> across(w), fallX(w);
    for (int x = 0; x < w; ++x) {
        across[x] = std::sin((x + dx) / w * 17.0);
        // Taken from x without dx, so the light stays fixed to the frame while skin and hairs move
        // beneath it.
        const double cu = double(x) / w - 0.5;
        fallX[x] = cu * cu;
    }
    double slope[kHairs];
    // The factor w / h turns a horizontal fraction into units of picture height, so a hair keeps
    // the same thickness whatever its angle or the picture's shape.
    for (int i = 0; i < kHairs; ++i)
        slope[i] = std::sin(hairs[i].angle) * w / h;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = out.pixels.data() + std::size_t(y) * w * 3;
        const double v = (y + dy) / h;
        const double down = 0.04 * std::cos(v * 13.0);
        const double cv = double(y) / h - 0.5;
        // Each hair's distance along this row is a straight function of u.
        double offset[kHairs];
        for (int i = 0; i < kHairs; ++i)
            offset[i] = -hairs[i].x * slope[i] - (v - hairs[i].y) * std::cos(hairs[i].angle);
        for (int x = 0; x < w; ++x) {
            const double u = (x + dx) / w;
            // The middle keeps full brightness; in a corner both squares are 0.25, which leaves 1
            // - 0.9 * 0.5 = 0.55. The skin pattern adds at most 0.04 either way.
            const double shade = 1.0 - 0.9 * (fallX[x] + cv * cv) + across[x] * down;
            double r = 228 * shade, g = 188 * shade, b = 170 * shade;
            for (int i = 0; i < kHairs; ++i) {
                const double distance = std::fabs(u * slope[i] + offset[i]);
                if (distance < hairs[i].thickness) {
                    const double edge = distance / hairs[i].thickness;
                    // Blends from the hair colour on the centre line to bare skin at the rim:
                    // halfway out, dark is 1 - 0.25 = 0.75.
                    const double dark = 1.0 - edge * edge;
                    r = r * (1 - dark) + 58 * dark;
                    g = g * (1 - dark) + 40 * dark;
                    b = b * (1 - dark) + 32 * dark;
                }
            }
            row[3 * x] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
            row[3 * x + 1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
            row[3 * x + 2] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
        }
    }
}

void DrawPictureFile(const Rgb& picture, Rgb& out, double dx, double dy) {
    for (int y = 0; y < out.height; ++y) {
        // Nearest-pixel scaling, each axis on its own, so the picture is stretched to the
        // requested shape. Where the sway points outside the source, the clamp repeats the border
        // row or column.
        const int sy =
            std::clamp(int((y + dy) * picture.height / out.height), 0, picture.height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int sx =
                std::clamp(int((x + dx) * picture.width / out.width), 0, picture.width - 1);
            const uint8_t* from =
                picture.pixels.data() + (std::size_t(sy) * picture.width + sx) * 3;
            uint8_t* to = out.pixels.data() + (std::size_t(y) * out.width + x) * 3;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

Rgb RenderRgb(int width, int height, int index) {
    Rgb out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * height * 3);
    // A hand-held sway that returns to its start after kLoopFrames.
    const double phase = 2 * kPi * (index % kLoopFrames) / kLoopFrames;
    // At 640x480 the sway reaches 9.6 pixels sideways and 4.8 up or down. The vertical part runs
    // at twice the rate, so the path is a figure of eight.
    const double dx = 0.015 * width * std::sin(phase);
    const double dy = 0.010 * height * std::sin(2 * phase);
    std::shared_ptr<const Rgb> file;
    {
        // Only the pointer is copied under the lock; the drawing below works on that copy.
        std::lock_guard<std::mutex> guard(g_pictureLock);
        file = g_pictureFile;
    }
    if (file)
        DrawPictureFile(*file, out, dx, dy);
    else
        DrawScalp(out, dx, dy);
    return out;
}

int Clamp8(int v) {
    return std::clamp(v, 0, 255);
}

std::vector<uint8_t> ToYuyv(const Rgb& rgb) {
    std::vector<uint8_t> out(std::size_t(rgb.width) * rgb.height * 2);
    for (int y = 0; y < rgb.height; ++y) {
        const uint8_t* in = rgb.pixels.data() + std::size_t(y) * rgb.width * 3;
        uint8_t* to = out.data() + std::size_t(y) * rgb.width * 2;
        // Two pixels share four bytes: Y0, U, Y1, V. The bound keeps the loop from reading past
        // the row when the width is odd; the unpaired last column then stays zero.
        for (int x = 0; x + 1 < rgb.width; x += 2, in += 6, to += 4) {
            const int r0 = in[0], g0 = in[1], b0 = in[2], r1 = in[3], g1 = in[4], b1 = in[5];
            // Colour is stored once per pair, so U and V come from the average of both pixels
            // while each keeps its own brightness.
            const int r = (r0 + r1) / 2, g = (g0 + g1) / 2, b = (b0 + b1) / 2;
            // Integer BT.601 in video range: white gives (220 * 255 + 128) >> 8 = 219, plus 16
            // makes 235; black gives 16.
            to[0] = Clamp8(((66 * r0 + 129 * g0 + 25 * b0 + 128) >> 8) + 16);
            to[1] = Clamp8(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            to[2] = Clamp8(((66 * r1 + 129 * g1 + 25 * b1 + 128) >> 8) + 16);
            to[3] = Clamp8(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
    return out;
}

// Returns an empty vector when the compressor cannot be created or the compression fails.
std::vector<uint8_t> ToJpeg(const Rgb& rgb) {
    std::vector<uint8_t> out;
    tjhandle handle = tjInitCompress();
    if (!handle)
        return out;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows, as Rgb keeps them. With jpeg null the library
    // allocates the output itself, which is why tjFree has to release it.
    if (tjCompress2(handle, rgb.pixels.data(), rgb.width, 0, rgb.height, TJPF_RGB, &jpeg, &size,
                    TJSAMP_422, 80, 0) == 0)
        out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

} // namespace

FrameBytes MovingPictureFrame(uint32_t fourcc, int width, int height, int index) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return nullptr;
    if (fourcc != V4L2_PIX_FMT_YUYV && fourcc != V4L2_PIX_FMT_MJPEG && fourcc != V4L2_PIX_FMT_JPEG)
        return nullptr;
    // Indexes one loop apart share an entry: 5 and 29 both end up as 5.
    const auto key = std::make_tuple(fourcc, width, height, index % kLoopFrames);
    {
        std::lock_guard<std::mutex> guard(g_pictureLock);
        const auto found = g_cache.find(key);
        if (found != g_cache.end())
            return found->second;
    }
    // Drawn and encoded without the lock, so a slow frame does not hold up callers whose frame is
    // already cached.
    const Rgb rgb = RenderRgb(width, height, index);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(
        fourcc == V4L2_PIX_FMT_YUYV ? ToYuyv(rgb) : ToJpeg(rgb));
    std::lock_guard<std::mutex> guard(g_pictureLock);
    // The whole cache goes at once instead of single entries. Frames already handed out stay
    // valid, since their holders share ownership.
    if (g_cachedBytes + bytes->size() > kCacheLimit) {
        g_cache.clear();
        g_cachedBytes = 0;
    }
    g_cachedBytes += bytes->size();
    g_cache[key] = bytes;
    return bytes;
}

bool UsePictureFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return false;
    auto picture = std::make_shared<Rgb>();
    int subsampling = 0, colorspace = 0;
    // The header is read first because the pixel buffer must be sized from it before decoding.
    bool ok = tjDecompressHeader3(handle, bytes.data(), bytes.size(), &picture->width,
                                  &picture->height, &subsampling, &colorspace) == 0 &&
              picture->width > 0 && picture->height > 0 && picture->width <= 8192 &&
              picture->height <= 8192;
    if (ok) {
        picture->pixels.resize(std::size_t(picture->width) * picture->height * 3);
        ok = tjDecompress2(handle, bytes.data(), bytes.size(), picture->pixels.data(),
                           picture->width, 0, picture->height, TJPF_RGB, 0) == 0;
    }
    tjDestroy(handle);
    if (!ok)
        return false;
    // Picture and cache change under one lock, and only after a full decode, so a failed load
    // leaves both as they were.
    std::lock_guard<std::mutex> guard(g_pictureLock);
    g_pictureFile = picture;
    g_cache.clear();
    g_cachedBytes = 0;
    return true;
}

} // namespace fakeusb
