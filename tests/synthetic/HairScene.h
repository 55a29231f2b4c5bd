#pragma once
// Synthetic microscope pictures of a scalp with known truth, for the hair
// counting's tests and its evaluation: follicular units of one to three
// hairs with their openings, hairs that taper to a tip inside the picture,
// hairs entering from outside (shafts without a root inside), crossings,
// terminal and vellus hairs of known width, on skin with texture, pores,
// furrows and flakes, under uneven light, blurred by the optics, with
// sensor noise, stored as JPEG and decoded again.

#include <opencv2/core.hpp>

#include <vector>

namespace synthetic {

// The customary boundary between vellus and terminal hairs.
inline constexpr double kVellusLimitMm = 0.030;

// A hair placed by hand: straight, from `root` (picture pixels, inside or
// outside the picture) in direction `angleRad`, tapering over its last part
// as every hair does.
struct HairSketch {
    cv::Point2d root;
    double angleRad = 0;
    double lengthMm = 10;
    double widthMm = 0.07;
};

struct HairSceneSpec {
    int width = 1280;
    int height = 960;
    double fieldMm = 9.0;   // the width of scalp the whole picture shows
    int rootedHairs = 60;   // hairs whose root lies inside the picture
    int enteringHairs = 10; // hairs whose root lies outside and that reach in
    double vellusShare = 0.15;
    int jpegQuality = 85; // 0: no JPEG
    bool flakes = true;
    bool unevenLight = true;
    unsigned seed = 1;
    std::vector<HairSketch> sketched; // painted besides the random hairs, each with its opening
};

struct SyntheticHair {
    std::vector<cv::Point2d>
        path;            // from the root to the tip, picture pixels; may leave the picture
    double widthMm = 0;  // the shaft's diameter (before the tip's taper)
    bool vellus = false; // widthMm below kVellusLimitMm
    bool rootInside = false;
    double visibleLengthMm = 0; // length of the path inside the picture
    cv::Point2d Root() const { return path.front(); }
};

struct HairScene {
    HairSceneSpec spec;
    cv::Mat picture; // 8-bit blue-green-red, as decoded from its JPEG
    std::vector<SyntheticHair> hairs;

    double MmPerPixel() const { return spec.fieldMm / spec.width; }
    // Hairs a counter should find a root for.
    int RootsInside() const;
    // Hairs visible over at least `minLengthMm` inside the picture.
    int VisibleShafts(double minLengthMm) const;
};

HairScene MakeHairScene(const HairSceneSpec& spec);

// A bare skin picture of the same kind, without a single hair.
HairScene MakeBareScalp(HairSceneSpec spec);

// A picture with the sketched hairs only: no hairs placed at random, no
// flakes (`size` pixels showing `fieldMm`).
HairScene MakeSketchedScene(std::vector<HairSketch> hairs, cv::Size size = {1280, 960},
                            double fieldMm = 9.0, unsigned seed = 3);

} // namespace synthetic
