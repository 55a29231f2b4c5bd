#include "tests/synthetic/HairScene.h"

#include "tests/synthetic/ScalpPainter.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace synthetic {
namespace {

// How far from its opening a hair still lies at skin level, under any hair
// crossing there.
constexpr double kRootStretchMm = 0.15;

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    double Uniform(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(engine_);
    }
    double Normal(double mean, double sd) {
        return std::normal_distribution<double>(mean, sd)(engine_);
    }
    int Integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine_); }
    int Poisson(double mean) {
        return mean > 0 ? std::poisson_distribution<int>(mean)(engine_) : 0;
    }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    std::mt19937& Engine() { return engine_; }

private:
    std::mt19937 engine_;
};

cv::Vec3f Scaled(cv::Vec3f c, double b, double g, double r) {
    return {static_cast<float>(c[0] * b), static_cast<float>(c[1] * g),
            static_cast<float>(c[2] * r)};
}

cv::Vec3f Mix(cv::Vec3f a, cv::Vec3f b, double t) {
    return a * static_cast<float>(1.0 - t) + b * static_cast<float>(t);
}

// A smooth random field of mean zero and about unit amplitude, varying over
// `grainPx` pixels.
cv::Mat1f SmoothField(cv::Size size, double grainPx, Random& random) {
    const int cols = std::max(2, static_cast<int>(size.width / grainPx) + 2);
    const int rows = std::max(2, static_cast<int>(size.height / grainPx) + 2);
    cv::Mat1f coarse(rows, cols);
    for (float& v : coarse)
        v = static_cast<float>(random.Normal(0, 1));
    cv::Mat1f field;
    cv::resize(coarse, field, size, 0, 0, cv::INTER_CUBIC);
    return field;
}

// A gently curving path from `start` in direction `angle`, one pixel a step,
// for `lengthPx` or until it has left the picture for good.
std::vector<cv::Point2d> GrowPath(cv::Point2d start, double angle, double lengthPx, double pxPerMm,
                                  cv::Size picture, double marginPx, Random& random) {
    std::vector<cv::Point2d> path{start};
    // Hairs lying on the scalp bend gently: a radius of a few millimetres
    // at the most, changing slowly along the hair.
    const double mean = random.Uniform(-0.15, 0.15) / pxPerMm; // radians per pixel
    double curvature = mean;
    const double drift = 0.06 / pxPerMm;
    cv::Point2d p = start;
    bool wasInside = false;
    for (double s = 0; s < lengthPx; s += 1.0) {
        curvature +=
            random.Normal(0, drift / std::sqrt(pxPerMm)) - (curvature - mean) * (2.0 / pxPerMm);
        angle += curvature;
        p += cv::Point2d(std::cos(angle), std::sin(angle));
        path.push_back(p);
        const bool inside = p.x >= 0 && p.y >= 0 && p.x < picture.width && p.y < picture.height;
        wasInside = wasInside || inside;
        const bool farOutside = p.x < -marginPx || p.y < -marginPx ||
                                p.x > picture.width + marginPx || p.y > picture.height + marginPx;
        if (farOutside && (wasInside || s > 4 * pxPerMm))
            break;
    }
    return path;
}

double VisibleLengthPx(const std::vector<cv::Point2d>& path, cv::Size picture) {
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const cv::Point2d mid = 0.5 * (path[i] + path[i - 1]);
        if (mid.x >= 0 && mid.y >= 0 && mid.x < picture.width && mid.y < picture.height)
            length += cv::norm(path[i] - path[i - 1]);
    }
    return length;
}

struct PlannedHair {
    SyntheticHair truth;
    double lengthPx = 0;
    cv::Vec3f colour;
    double opacity = 1;
};

class SceneMaker {
public:
    explicit SceneMaker(const HairSceneSpec& spec)
        : spec_(spec), random_(spec.seed), size_(spec.width, spec.height),
          pxPerMm_(spec.width / spec.fieldMm),
          areaMm2_(spec.fieldMm * spec.fieldMm * spec.height / spec.width),
          picture_(size_, cv::Vec3f(0, 0, 0)), painter_(picture_) {}

    HairScene Make() {
        PaintSkin();
        PlanHairs();
        PaintOpenings();
        PaintHairs();
        if (spec_.flakes)
            PaintFlakes();
        HairScene scene;
        scene.spec = spec_;
        scene.picture = Expose();
        for (PlannedHair& hair : hairs_)
            if (hair.truth.visibleLengthMm > 0)
                scene.hairs.push_back(std::move(hair.truth));
        return scene;
    }

private:
    double Px(double mm) const { return mm * pxPerMm_; }

    void PaintSkin() {
        skin_ = cv::Vec3f(static_cast<float>(random_.Uniform(140, 172)),
                          static_cast<float>(random_.Uniform(165, 192)),
                          static_cast<float>(random_.Uniform(208, 236)));
        const cv::Mat1f broad = SmoothField(size_, Px(random_.Uniform(1.5, 3.0)), random_);
        const cv::Mat1f mottle = SmoothField(size_, Px(0.04), random_);
        const double broadAmp = random_.Uniform(0.02, 0.06),
                     mottleAmp = random_.Uniform(0.01, 0.03);
        for (int y = 0; y < size_.height; ++y)
            for (int x = 0; x < size_.width; ++x) {
                const double f = 1.0 + broadAmp * broad(y, x) + mottleAmp * mottle(y, x);
                picture_(y, x) = skin_ * static_cast<float>(f);
            }
        const int pores = random_.Poisson(areaMm2_ * random_.Uniform(8, 30));
        for (int i = 0; i < pores; ++i) {
            const double r = Px(random_.Uniform(0.006, 0.02));
            painter_.Spot({random_.Uniform(0, size_.width), random_.Uniform(0, size_.height)}, r,
                          0.6 * r, Scaled(skin_, 0.75, 0.72, 0.8), random_.Uniform(0.15, 0.45));
        }
        const int furrows = random_.Poisson(areaMm2_ * random_.Uniform(0.4, 2.5));
        for (int i = 0; i < furrows; ++i) {
            const cv::Point2d start(random_.Uniform(0, size_.width),
                                    random_.Uniform(0, size_.height));
            auto path = GrowPath(start, random_.Uniform(0, 2 * M_PI),
                                 Px(random_.Uniform(0.15, 0.8)), pxPerMm_ * 0.5, size_, 2, random_);
            const double half = 0.5 * Px(random_.Uniform(0.006, 0.018));
            std::vector<double> halves(path.size(), half);
            StrokeLook look{Scaled(skin_, 0.86, 0.85, 0.9), random_.Uniform(0.3, 0.7)};
            painter_.Stroke(path, halves, look);
            for (cv::Point2d& p : path)
                p += cv::Point2d(1.2 * half + 0.7, 1.2 * half + 0.7);
            StrokeLook ridge{Scaled(skin_, 1.06, 1.05, 1.04), look.opacity * 0.6};
            painter_.Stroke(path, halves, ridge);
        }
    }

    void PlanHairs() {
        const double v = random_.Uniform(18, 60);
        hairBase_ = cv::Vec3f(static_cast<float>(v), static_cast<float>(v * 1.15 + 4),
                              static_cast<float>(v * 1.35 + 8));
        flow_ = random_.Uniform(0, 2 * M_PI);
        const int vellus = static_cast<int>(std::lround(spec_.vellusShare * spec_.rootedHairs));
        int terminal = spec_.rootedHairs - vellus;
        std::vector<int> units(vellus, 0); // 0: a vellus hair on its own
        while (terminal > 0) {
            const double u = random_.Uniform(0, 1);
            const int n = std::min(terminal, u < 0.45 ? 1 : (u < 0.83 ? 2 : 3));
            units.push_back(n);
            terminal -= n;
        }
        std::shuffle(units.begin(), units.end(), random_.Engine());
        for (const int unit : units)
            PlanUnit(PlaceUnit(), unit);
        for (int i = 0; i < spec_.enteringHairs; ++i)
            PlanEntering(random_.Chance(spec_.vellusShare));
        for (const HairSketch& sketch : spec_.sketched)
            PlanSketch(sketch);
    }

    void PlanSketch(const HairSketch& sketch) {
        PlannedHair hair;
        hair.lengthPx = Px(sketch.lengthMm);
        std::vector<cv::Point2d> path;
        const cv::Point2d way(std::cos(sketch.angleRad), std::sin(sketch.angleRad));
        for (double s = 0; s <= hair.lengthPx; s += 1.0)
            path.push_back(sketch.root + way * s);
        const bool vellus = sketch.widthMm < kVellusLimitMm;
        FinishHair(hair, path, sketch.widthMm, vellus);
        if (hair.truth.rootInside)
            units_.push_back({sketch.root, Px(sketch.widthMm), 1, vellus});
        hairs_.push_back(std::move(hair));
    }

    cv::Point2d PlaceUnit() {
        const double minGap = Px(0.15);
        cv::Point2d p;
        for (int attempt = 0; attempt < 60; ++attempt) {
            p = {random_.Uniform(0, size_.width), random_.Uniform(0, size_.height)};
            bool clear = true;
            for (const Unit& u : units_)
                clear = clear && cv::norm(u.centre - p) >= minGap;
            if (clear)
                break;
        }
        return p;
    }

    double TerminalWidthMm() { return std::clamp(random_.Normal(0.070, 0.018), 0.040, 0.115); }
    double VellusWidthMm() { return random_.Uniform(0.012, 0.028); }

    void FinishHair(PlannedHair& hair, const std::vector<cv::Point2d>& path, double widthMm,
                    bool vellus) {
        hair.truth.path = path;
        hair.truth.widthMm = widthMm;
        hair.truth.vellus = widthMm < kVellusLimitMm;
        const cv::Point2d root = path.front();
        hair.truth.rootInside =
            root.x >= 0 && root.y >= 0 && root.x < size_.width && root.y < size_.height;
        hair.truth.visibleLengthMm = VisibleLengthPx(path, size_) / pxPerMm_;
        const double shade = random_.Uniform(0.85, 1.2);
        hair.colour = hairBase_ * static_cast<float>(shade);
        hair.opacity = random_.Uniform(0.95, 1.0);
        if (vellus) {
            hair.colour = Mix(hair.colour, skin_, random_.Uniform(0.3, 0.55));
            hair.opacity = random_.Uniform(0.85, 0.95);
        }
    }

    double HairLengthMm(bool vellus) {
        if (vellus)
            return random_.Uniform(0.25, 1.5);
        return random_.Chance(0.75) ? random_.Uniform(6, 25) : random_.Uniform(0.5, 4);
    }

    void PlanUnit(cv::Point2d centre, int count) {
        const bool vellus = count == 0;
        const int n = std::max(1, count);
        double direction = flow_ + random_.Normal(0, 0.3);
        if (random_.Chance(0.08))
            direction = random_.Uniform(0, 2 * M_PI);
        const double spread = random_.Uniform(0.12, 0.35);
        const double firstWidth = vellus ? VellusWidthMm() : TerminalWidthMm();
        Unit unit{centre, 0, n, vellus};
        for (int k = 0; k < n; ++k) {
            const double widthMm = k == 0 ? firstWidth : firstWidth * random_.Uniform(0.8, 1.0);
            const double offset = k - 0.5 * (n - 1);
            const double angle = direction + offset * spread + random_.Normal(0, 0.05);
            const cv::Point2d side(-std::sin(direction), std::cos(direction));
            const cv::Point2d start = centre + side * (offset * 0.3 * Px(widthMm));
            PlannedHair hair;
            hair.lengthPx = Px(HairLengthMm(vellus));
            const auto path =
                GrowPath(start, angle, hair.lengthPx, pxPerMm_, size_, 8 + Px(widthMm), random_);
            FinishHair(hair, path, widthMm, vellus);
            hairs_.push_back(std::move(hair));
            unit.widestPx = std::max(unit.widestPx, Px(widthMm));
        }
        units_.push_back(unit);
    }

    void PlanEntering(bool vellus) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            // A point on the border, the root a little way beyond it.
            const double perimeter = 2.0 * (size_.width + size_.height);
            double t = random_.Uniform(0, perimeter);
            cv::Point2d edge, outward;
            if (t < size_.width) {
                edge = {t, 0};
                outward = {0, -1};
            } else if ((t -= size_.width) < size_.height) {
                edge = {double(size_.width), t};
                outward = {1, 0};
            } else if ((t -= size_.height) < size_.width) {
                edge = {t, double(size_.height)};
                outward = {0, 1};
            } else {
                edge = {0, t - size_.width};
                outward = {-1, 0};
            }
            const double beyond = Px(random_.Uniform(0.03, 1.5));
            const cv::Point2d root = edge + outward * beyond;
            const double angle = std::atan2(-outward.y, -outward.x) + random_.Uniform(-1.0, 1.0);
            const double widthMm = vellus ? VellusWidthMm() : TerminalWidthMm();
            double lengthMm = HairLengthMm(vellus);
            if (random_.Chance(0.3)) // the tip ends inside the picture
                lengthMm = beyond / pxPerMm_ + random_.Uniform(0.3, vellus ? 1.0 : 3.0);
            PlannedHair hair;
            hair.lengthPx = Px(lengthMm);
            const auto path =
                GrowPath(root, angle, hair.lengthPx, pxPerMm_, size_, 8 + Px(widthMm), random_);
            if (VisibleLengthPx(path, size_) < Px(0.2))
                continue;
            FinishHair(hair, path, widthMm, vellus);
            hairs_.push_back(std::move(hair));
            return;
        }
    }

    void PaintOpenings() {
        for (const Unit& unit : units_) {
            const double r = 0.5 * unit.widestPx * random_.Uniform(1.1, 1.6) +
                             0.15 * unit.widestPx * (unit.hairs - 1);
            if (!unit.vellus && random_.Chance(0.3))
                painter_.Spot(unit.centre, r * random_.Uniform(2.0, 3.0), r,
                              Scaled(skin_, 0.85, 0.86, 0.94), random_.Uniform(0.2, 0.4));
            const double opacity =
                unit.vellus ? random_.Uniform(0.3, 0.7) : random_.Uniform(0.5, 0.95);
            const double dark = random_.Uniform(0.45, 0.8);
            painter_.Spot(unit.centre, r, 0.4 * r,
                          Scaled(skin_, dark * 0.95, dark * 0.9, dark * 1.05), opacity);
        }
    }

    void PaintHairs() {
        std::vector<size_t> order(hairs_.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::shuffle(order.begin(), order.end(), random_.Engine());
        std::vector<StrokeLook> looks(hairs_.size());
        std::vector<std::vector<double>> halves(hairs_.size());
        for (const size_t i : order) {
            const PlannedHair& hair = hairs_[i];
            const double widthPx = Px(hair.truth.widthMm);
            // The shaft keeps its width to where its tip begins to taper.
            const double taperPx = std::min(0.45 * hair.lengthPx, Px(1.5));
            halves[i].resize(hair.truth.path.size());
            for (size_t k = 0; k < hair.truth.path.size(); ++k) {
                const double fromTip = hair.lengthPx - static_cast<double>(k);
                const double taper = fromTip >= taperPx ? 1.0 : 0.12 + 0.88 * fromTip / taperPx;
                halves[i][k] = 0.5 * widthPx * std::max(0.12, taper);
            }
            looks[i] = StrokeLook{hair.colour, hair.opacity, hair.truth.vellus ? 0.2 : 0.25};
            if (widthPx >= 8) {
                looks[i].shine = random_.Uniform(0.1, 0.3);
                looks[i].shineColour = Mix(hair.colour, cv::Vec3f(255, 255, 255), 0.55);
            }
        }
        // A hair leaves its opening at skin level: every hair lying over an
        // opening lies over the first stretch of the hairs growing from it.
        // Those stretches go first, then the hairs in any order.
        const auto stubPx = [this](const PlannedHair& hair) {
            return std::min(Px(kRootStretchMm), 0.3 * hair.lengthPx);
        };
        for (const size_t i : order)
            painter_.Stroke(hairs_[i].truth.path, halves[i], looks[i], 0, stubPx(hairs_[i]));
        for (const size_t i : order)
            painter_.Stroke(hairs_[i].truth.path, halves[i], looks[i], stubPx(hairs_[i]));
    }

    void PaintFlakes() {
        const int flakes = random_.Poisson(areaMm2_ * random_.Uniform(0.03, 0.2));
        for (int i = 0; i < flakes; ++i) {
            const cv::Point2d c(random_.Uniform(0, size_.width), random_.Uniform(0, size_.height));
            const double r = Px(random_.Uniform(0.05, 0.3));
            const double stretch = random_.Uniform(1.0, 2.5), tilt = random_.Uniform(0, M_PI);
            const int corners = random_.Integer(7, 12);
            std::vector<cv::Point2d> polygon;
            for (int k = 0; k < corners; ++k) {
                const double a = 2 * M_PI * k / corners;
                const double rr = r * random_.Uniform(0.5, 1.0);
                const cv::Point2d local(std::cos(a) * rr * stretch, std::sin(a) * rr);
                polygon.push_back(c +
                                  cv::Point2d(local.x * std::cos(tilt) - local.y * std::sin(tilt),
                                              local.x * std::sin(tilt) + local.y * std::cos(tilt)));
            }
            const cv::Vec3f white(static_cast<float>(random_.Uniform(232, 248)),
                                  static_cast<float>(random_.Uniform(238, 252)),
                                  static_cast<float>(random_.Uniform(242, 255)));
            painter_.Polygon(polygon, white, random_.Uniform(0.45, 0.85));
        }
    }

    // Light, optics, sensor and JPEG.
    cv::Mat Expose() {
        const double exposure = random_.Uniform(0.88, 1.08);
        const double vignette = spec_.unevenLight ? random_.Uniform(0.1, 0.4) : 0.0;
        const double slope = spec_.unevenLight ? random_.Uniform(-0.15, 0.15) : 0.0;
        const double tilt = random_.Uniform(0, 2 * M_PI);
        const cv::Point2d c(0.5 * size_.width, 0.5 * size_.height);
        const double reach = cv::norm(c);
        for (int y = 0; y < size_.height; ++y)
            for (int x = 0; x < size_.width; ++x) {
                const cv::Point2d d(x - c.x, y - c.y);
                const double r = cv::norm(d) / reach;
                const double along = (d.x * std::cos(tilt) + d.y * std::sin(tilt)) / reach;
                const double f = exposure * (1.0 - vignette * r * r) * (1.0 + slope * along);
                picture_(y, x) *= static_cast<float>(f);
            }
        cv::Mat3f blurred;
        cv::GaussianBlur(picture_, blurred, cv::Size(), random_.Uniform(0.45, 0.85));
        cv::Mat3f noise(size_);
        cv::RNG sensor(spec_.seed * 7919u + 17u);
        sensor.fill(noise, cv::RNG::NORMAL, 0, random_.Uniform(1.0, 3.5));
        blurred += noise;
        cv::Mat picture;
        blurred.convertTo(picture, CV_8UC3);
        if (spec_.jpegQuality <= 0)
            return picture;
        std::vector<uchar> bytes;
        cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, spec_.jpegQuality});
        return cv::imdecode(bytes, cv::IMREAD_COLOR);
    }

    struct Unit {
        cv::Point2d centre;
        double widestPx;
        int hairs;
        bool vellus;
    };

    HairSceneSpec spec_;
    Random random_;
    cv::Size size_;
    double pxPerMm_;
    double areaMm2_;
    cv::Mat3f picture_;
    ScalpPainter painter_;
    cv::Vec3f skin_;
    cv::Vec3f hairBase_;
    double flow_ = 0;
    std::vector<Unit> units_;
    std::vector<PlannedHair> hairs_;
};

} // namespace

int HairScene::RootsInside() const {
    return static_cast<int>(std::count_if(hairs.begin(), hairs.end(),
                                          [](const SyntheticHair& h) { return h.rootInside; }));
}

int HairScene::VisibleShafts(double minLengthMm) const {
    return static_cast<int>(
        std::count_if(hairs.begin(), hairs.end(), [minLengthMm](const SyntheticHair& h) {
            return h.visibleLengthMm >= minLengthMm;
        }));
}

HairScene MakeHairScene(const HairSceneSpec& spec) {
    return SceneMaker(spec).Make();
}

HairScene MakeSketchedScene(std::vector<HairSketch> hairs, cv::Size size, double fieldMm,
                            unsigned seed) {
    HairSceneSpec spec;
    spec.width = size.width;
    spec.height = size.height;
    spec.fieldMm = fieldMm;
    spec.rootedHairs = 0;
    spec.enteringHairs = 0;
    spec.flakes = false;
    spec.seed = seed;
    spec.sketched = std::move(hairs);
    return MakeHairScene(spec);
}

HairScene MakeBareScalp(HairSceneSpec spec) {
    spec.rootedHairs = 0;
    spec.enteringHairs = 0;
    return MakeHairScene(spec);
}

} // namespace synthetic
