// Drawing kit for the photo-like pictures: magnified scalp skin, hairs,
// follicle openings, flakes, sebum and redness, finished with the look of
// the hand-held camera at 200x (soft optics, sensor grain, round
// vignette). A developer tool's header (see README.md); not part of the
// program.
//
// Every length is given in output pixels; a picture is drawn at `s` times
// its output size and reduced at the end, which keeps thin lines clean.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <opencv2/core.hpp>
#include <random>
#include <vector>

namespace scalp {

struct Photo {
    Photo(int width, int height, unsigned seed, double scale = 2.0);
    int w, h;
    double s;
    QImage img; // w*s x h*s, RGB32
    std::mt19937 rng;

    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    double N(double sd) { return std::normal_distribution<double>(0.0, sd)(rng); }
    bool Chance(double p) { return U(0, 1) < p; }
    QPointF Anywhere(double margin = 0) { return {U(-margin, w + margin), U(-margin, h + margin)}; }
    unsigned Seed() { return rng(); }
};

// A painter on the photo (or a layer of it) that takes output pixels.
void Begin(QPainter& p, QImage& target, double s);

// A transparent layer of the photo's size, for things that are blurred or
// composed in a particular way before they join the picture.
QImage NewLayer(const Photo& ph);
void BlurLayer(QImage& layer, double sigma);
void Compose(Photo& ph, const QImage& layer, QPainter::CompositionMode mode, double opacity = 1);

// Smooth noise about -1..1, features about `cell` output pixels across.
cv::Mat Noise(Photo& ph, double cell, int octaves = 3);
// 0..1 where the noise lies above `threshold`, soft over `softness`.
cv::Mat Patches(Photo& ph, double cell, double threshold, double softness, int octaves = 3);

struct SkinLook {
    QColor base{226, 190, 172};
    double mottle = 0.05;  // lightness variation
    double redness = 0.25; // red variation
    double lines = 0.35;   // strength of the furrow network
    double spacing = 34;   // mean width of a furrow polygon
    double pores = 1.0;    // density of fine pores
    double grain = 0.03;   // fine texture of the surface
};
void PaintSkin(Photo& ph, const SkinLook& look);

// Colours the picture by `rgb` (multipliers 0..2 per channel) where `mask`
// (0..1, the photo's full size) is set.
void Tint(Photo& ph, const cv::Mat& mask, double r, double g, double b);
// Adds white light where `mask` is set (gloss).
void Glow(Photo& ph, const cv::Mat& mask, double amount, QColor colour = Qt::white);

// -- hairs ------------------------------------------------------------------
struct Strand {
    std::vector<QPointF> pts;
    std::vector<double> width;
};
// A hair from `root` in direction `angle` (radians) with a gentle bend.
Strand MakeStrand(QPointF root, double angle, double length, double width, double bend,
                  double tipTaper = 0.0, double wave = 0.0, double wavePhase = 0.0);
// The strand from fraction t0 to t1 of its points.
Strand Part(const Strand& s, double t0, double t1);

struct HairLook {
    QColor edge{22, 15, 11};
    QColor body{58, 40, 30};
    QColor shine{215, 196, 182};
    double shineAlpha = 0.55;
    double cuticle = 0.0;   // visibility of the scale edges (0 none)
    double lifted = 0.0;    // 0..1: scale edges standing off the outline
    double translucent = 0; // 0..1: core lighter than the edges (thick shafts)
    double shadow = 0.35;   // shadow strength on the skin
};
// Draws the shadow of `s` into `shadowLayer` and the hair onto `p`.
void DrawHair(Photo& ph, QPainter& p, QPainter& shadowPainter, const Strand& s,
              const HairLook& look);
// Lets the roots of `hairs` sink into the skin: `skin` is the picture as it
// was before the hairs were drawn.
void SinkRoots(Photo& ph, const QImage& skin, const std::vector<Strand>& hairs);
// The filled outline of a strand between fractions of its width.
QPolygonF Ribbon(const Strand& s, double from, double to);

// A hair opening: a soft dark dimple of radius r.
void DrawOpening(QPainter& p, QPointF c, double r, QColor colour, double alpha = 0.75);

// Follicle positions at least `gap` apart, `margin` inside the picture.
std::vector<QPointF> PlaceUnits(Photo& ph, int count, double gap, double margin);

// -- flakes and drops --------------------------------------------------------
QPolygonF Blob(Photo& ph, QPointF c, double r, double roughness, int corners = 11,
               double stretch = 1.0, double angle = 0.0);
void DrawFlake(Photo& ph, QPainter& p, QPainter& shadow, QPointF c, double r, QColor colour,
               double alpha, double stretch = 1.0);
// A glossy dome (sebum plug, pustule, oil drop).
void DrawDome(QPainter& p, QPointF c, double rx, double ry, QColor colour, double alpha,
              double gloss = 0.8);

// -- finishing --------------------------------------------------------------
struct CameraLook {
    double blur = 0.55;    // optical softness, output pixels
    double grain = 2.2;    // sensor noise, levels
    double vignette = 1.0; // strength of the round fall-off
    double radius = 0.64;  // where the fall-off starts, in half diagonals
    double warmth = 1.0;   // red/blue balance of the lamp
    double exposure = 1.0;
    int levelStep = 1; // >1 rounds the output levels (smaller PNG files)
};
// The finished output picture (w x h, RGB888).
QImage Finish(Photo& ph, const CameraLook& look);

QColor Mix(QColor a, QColor b, double t);

} // namespace scalp
