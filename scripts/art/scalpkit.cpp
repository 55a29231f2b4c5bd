/*
 * Paints synthetic close-up pictures of skin and hair with Qt and OpenCV, starting from a Photo
 * that holds an enlarged canvas and the random state. Drawing code works in unscaled units,
 * because Begin scales the painter by the photo's factor, while the OpenCV passes address canvas
 * pixels directly. PaintSkin overwrites every pixel, so it has to run before any mark, tint or
 * hair is added. Hairs travel as Strand values, a centreline with one width per point, which
 * Ribbon turns into polygons for DrawHair. Finish comes last: it shrinks the canvas to the
 * unscaled size and returns a separate image with the camera's faults applied.
 */
#include "scalpkit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace scalp {
namespace {

// The Mat is only a header over the image's own pixels, so writes land in the image and the Mat
// must not outlive it. The image must have four bytes per pixel; on a little-endian machine the
// channels then read as blue, green, red, alpha, which is why red is index 2 throughout.
cv::Mat Wrap(QImage& img) {
    return cv::Mat(img.height(), img.width(), CV_8UC4, img.bits(), img.bytesPerLine());
}

double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Takes the direction from the neighbours on both sides, or from one side at the ends, and turns
// it a quarter. A line running right, (1, 0), gives (0, 1), which points down in the picture.
// Coinciding neighbours give a fixed normal instead of a division by zero. The list must not be
// empty.
QPointF Normal(const std::vector<QPointF>& pts, size_t i) {
    const QPointF a = pts[i == 0 ? 0 : i - 1];
    const QPointF b = pts[std::min(pts.size() - 1, i + 1)];
    QPointF d = b - a;
    const double l = std::hypot(d.x(), d.y());
    if (l <= 0)
        return {0, 1};
    return {-d.y() / l, d.x() / l};
}

QPointF Bezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

} // namespace

QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// w and h stay in unscaled units while img is s times larger each way: 320 x 240 at scale 2 gives
// a 640 x 480 canvas.
Photo::Photo(int width, int height, unsigned seed, double scale)
    : w(width), h(height), s(scale),
      img(int(width * scale), int(height * scale), QImage::Format_RGB32), rng(seed) {
    img.fill(Qt::black);
}

// Turning the pen off matters, because the polygon and ellipse calls below would otherwise draw an
// outline. Code that sets a pen on such a painter has to put NoPen back when done.
void Begin(QPainter& p, QImage& target, double s) {
    p.begin(&target);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
}

// Premultiplied alpha lets BlurLayer average all four channels alike without dark fringes creeping
// in from the transparent pixels.
QImage NewLayer(const Photo& ph) {
    QImage layer(ph.img.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// Sigma is in canvas pixels, so callers multiply an unscaled width by ph.s. The empty Size makes
// OpenCV derive the kernel from sigma. A painter still open on the layer must be ended first.
void BlurLayer(QImage& layer, double sigma) {
    if (sigma <= 0)
        return;
    cv::Mat m = Wrap(layer);
    cv::GaussianBlur(m, m, cv::Size(), sigma);
}

// Draws without scaling, since a layer from NewLayer already has the canvas size.
void Compose(Photo& ph, const QImage& layer, QPainter::CompositionMode mode, double opacity) {
    QPainter p(&ph.img);
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    p.drawImage(0, 0, layer);
}

// Sums octaves of random grids enlarged with cubic interpolation, each with half the cell and half
// the weight of the one before. The result is a float map of canvas size centred on zero, and its
// values are not confined to -1..1.
cv::Mat Noise(Photo& ph, double cell, int octaves) {
    const int W = ph.img.width(), H = ph.img.height();
    cv::Mat sum = cv::Mat::zeros(H, W, CV_32F);
    cv::RNG rng(ph.Seed());
    double amp = 1, total = 0, c = cell * ph.s;
    for (int o = 0; o < octaves; ++o) {
        // The four spare cells leave room for the one-cell offset of the crop and for rounding.
        // With W = 640 and c = 140 the grid is 8 cells, enlarged to 1120 pixels, and columns 140
        // to 779 are kept, away from the border where the interpolation has no true neighbours.
        const int gw = int(W / c) + 4, gh = int(H / c) + 4;
        cv::Mat grid(gh, gw, CV_32F);
        rng.fill(grid, cv::RNG::NORMAL, 0, 1);
        cv::Mat big;
        cv::resize(grid, big, cv::Size(int(gw * c), int(gh * c)), 0, 0, cv::INTER_CUBIC);
        const int ox = int(c), oy = int(c);
        sum += amp * big(cv::Rect(ox, oy, W, H));
        total += amp;
        amp *= 0.5;
        // Cells never shrink below one canvas pixel, so the grid does not outgrow the picture.
        c = std::max(1.0, c / 2);
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75, so dividing by the total keeps the strength from
    // growing with the octave count.
    sum /= total;
    return sum;
}

// Turns noise into a 0..1 mask: zero up to the threshold, one from threshold + softness on. With
// threshold 0.2 and softness 0.4, a noise value of 0.3 becomes 0.25 and, after the smooth step,
// about 0.16. The floor on softness avoids dividing by zero and gives a nearly hard edge.
cv::Mat Patches(Photo& ph, double cell, double threshold, double softness, int octaves) {
    cv::Mat n = Noise(ph, cell, octaves);
    cv::Mat m = (n - threshold) / std::max(1e-3, softness);
    cv::max(m, 0.0, m);
    cv::min(m, 1.0, m);
    // Smooth step, so the edges of a patch fade rather than stop.
    cv::Mat m2 = m.mul(m);
    return 3 * m2 - 2 * m2.mul(m);
}

// Builds the surface in three passes: pixel colour from noise, furrows through two blurred layers,
// then pores straight onto the canvas. The furrow pass draws from the photo's random state, so
// changing it also moves the pores and whatever is drawn later.
void PaintSkin(Photo& ph, const SkinLook& k) {
    const int W = ph.img.width(), H = ph.img.height();
    cv::Mat light = Noise(ph, 70, 3);
    cv::Mat red = Noise(ph, 38, 3);
    cv::Mat fine = Noise(ph, 2.2, 2);
    cv::Mat out = Wrap(ph.img);
    for (int y = 0; y < H; ++y) {
        auto* row = out.ptr<cv::Vec4b>(y);
        const float* L = light.ptr<float>(y);
        const float* R = red.ptr<float>(y);
        const float* F = fine.ptr<float>(y);
        for (int x = 0; x < W; ++x) {
            // Broad mottling and fine grain scale all three channels together and so change only
            // brightness. The redness term below shifts hue instead: redness 0.5 at a noise value
            // of 1 adds 13 to red and takes 7 from green and 4 from blue.
            const double l = 1 + k.mottle * L[x] * 1.6 + k.grain * F[x] * 1.6;
            const double r = k.redness * R[x];
            const double cr = k.base.red() * l + 26 * r;
            const double cg = k.base.green() * l - 14 * r;
            const double cb = k.base.blue() * l - 8 * r;
            row[x] = cv::Vec4b(cv::saturate_cast<uchar>(cb), cv::saturate_cast<uchar>(cg),
                               cv::saturate_cast<uchar>(cr), 255);
        }
    }

    // The furrow network of the skin surface: the edges of a Voronoi
    // tiling, a darker groove with a lit lip beside it. A coarse network of
    // main furrows and a fainter fine one inside it; edges drop out here
    // and there, as real furrows fade.
    if (k.lines > 0) {
        QImage groove = NewLayer(ph), lip = NewLayer(ph);
        QPainter g, l;
        Begin(g, groove, ph.s);
        Begin(l, lip, ph.s);
        for (int level = 0; level < 2; ++level) {
            const double spacing = level == 0 ? k.spacing : k.spacing * 0.45;
            const double strength = level == 0 ? k.lines : k.lines * 0.4;
            // The tiling reaches 80 units past the picture so that its ragged outer cells stay out
            // of view. Points are drawn only to 70 units outside, because Subdiv2D rejects a point
            // beyond its rectangle.
            cv::Subdiv2D sub(cv::Rect(-80, -80, ph.w + 160, ph.h + 160));
            // One point per spacing squared on average. For a 320 x 240 photo and spacing 20 that
            // is 480 * 400 / 400 = 480 points.
            const int count = int((ph.w + 160) * (ph.h + 160) / (spacing * spacing));
            for (int i = 0; i < count; ++i)
                sub.insert(cv::Point2f(float(ph.U(-70, ph.w + 70)), float(ph.U(-70, ph.h + 70))));
            std::vector<std::vector<cv::Point2f>> facets;
            std::vector<cv::Point2f> centres;
            // An empty index list asks for the facets of all points.
            sub.getVoronoiFacetList({}, facets, centres);
            for (const auto& f : facets) {
                for (size_t i = 0; i < f.size(); ++i) {
                    // Neighbouring facets share an edge, so an inner edge comes up twice with
                    // separate draws. It is missing altogether only when both skip it, about 9
                    // times in 100, and otherwise may be drawn twice with different bends.
                    if (ph.Chance(0.3))
                        continue;
                    const QPointF a(f[i].x, f[i].y),
                        b(f[(i + 1) % f.size()].x, f[(i + 1) % f.size()].y);
                    const QPointF m = (a + b) / 2 + QPointF(ph.N(1.2), ph.N(1.2));
                    QPainterPath e(a);
                    e.quadTo(m, b);
                    const double depth = ph.U(0.25, 1.0);
                    g.setBrush(Qt::NoBrush);
                    g.setPen(QPen(QColor(120, 70, 60, int(255 * Clamp01(strength * depth))),
                                  ph.U(0.6, 1.3) * (level == 0 ? 1 : 0.7), Qt::SolidLine,
                                  Qt::RoundCap));
                    g.drawPath(e);
                    l.setBrush(Qt::NoBrush);
                    l.setPen(QPen(QColor(255, 242, 232, int(255 * Clamp01(strength * depth * 0.6))),
                                  0.8, Qt::SolidLine, Qt::RoundCap));
                    // The lit copy is shifted right and down, the side of the groove that faces a
                    // lamp at top left.
                    l.drawPath(e.translated(0.8, 0.9));
                }
            }
        }
        // Both painters must let go of their layers before the blur touches the pixels.
        g.end();
        l.end();
        BlurLayer(groove, 0.75 * ph.s);
        BlurLayer(lip, 1.0 * ph.s);
        // The lip goes on first, so that the multiplied groove still darkens it where the two
        // overlap.
        Compose(ph, lip, QPainter::CompositionMode_SourceOver);
        Compose(ph, groove, QPainter::CompositionMode_Multiply);
    }

    // Pores and fine specks.
    QPainter p;
    Begin(p, ph.img, ph.s);
    // Density follows the area: with k.pores at 1, a 320 x 240 photo gets 295 pores.
    const int pores = int(ph.w * ph.h / 260.0 * k.pores);
    for (int i = 0; i < pores; ++i) {
        const QPointF c = ph.Anywhere();
        const double r = ph.U(0.4, 1.1);
        p.setBrush(QColor(150, 95, 85, int(ph.U(25, 70))));
        p.drawEllipse(c, r, r * ph.U(0.7, 1.2));
    }
    p.end();
}

// Multiplies each channel by a factor that runs from 1 where the mask is 0 to r, g or b where it
// is 1. With r = 0.8 and a mask of 0.5, a red of 200 becomes 180. The mask must be single-channel
// float and cover the canvas, as the result of Patches does.
void Tint(Photo& ph, const cv::Mat& mask, double r, double g, double b) {
    cv::Mat out = Wrap(ph.img);
    for (int y = 0; y < out.rows; ++y) {
        auto* row = out.ptr<cv::Vec4b>(y);
        const float* m = mask.ptr<float>(y);
        for (int x = 0; x < out.cols; ++x) {
            const double t = m[x];
            if (t <= 0)
                continue;
            row[x][2] = cv::saturate_cast<uchar>(row[x][2] * (1 + (r - 1) * t));
            row[x][1] = cv::saturate_cast<uchar>(row[x][1] * (1 + (g - 1) * t));
            row[x][0] = cv::saturate_cast<uchar>(row[x][0] * (1 + (b - 1) * t));
        }
    }
}

// The mask has the same requirements as in Tint, but here colour can only get lighter.
void Glow(Photo& ph, const cv::Mat& mask, double amount, QColor colour) {
    cv::Mat out = Wrap(ph.img);
    for (int y = 0; y < out.rows; ++y) {
        auto* row = out.ptr<cv::Vec4b>(y);
        const float* m = mask.ptr<float>(y);
        for (int x = 0; x < out.cols; ++x) {
            const double t = m[x] * amount;
            if (t <= 0)
                continue;
            // Screen blend: light adds without clipping hard.
            row[x][2] = uchar(255 - (255 - row[x][2]) * (1 - Clamp01(t * colour.redF())));
            row[x][1] = uchar(255 - (255 - row[x][1]) * (1 - Clamp01(t * colour.greenF())));
            row[x][0] = uchar(255 - (255 - row[x][0]) * (1 - Clamp01(t * colour.blueF())));
        }
    }
}

// Samples a cubic curve into evenly spaced parameter steps. The angle is in radians with y
// pointing down, bend is a fraction of the length, and tipTaper is the share of the length that
// narrows. Points and widths are pushed in pairs, and the other strand functions rely on the two
// lists being equally long.
Strand MakeStrand(QPointF root, double angle, double length, double width, double bend,
                  double tipTaper, double wave, double wavePhase) {
    const QPointF d(std::cos(angle), std::sin(angle));
    const QPointF n(-d.y(), d.x());
    const QPointF p0 = root;
    // A gentle S: the hair leaves the skin at its angle, bends one way and
    // then a little back.
    const QPointF p1 = root + d * length * 0.33 + n * length * bend * 0.5;
    const QPointF p2 = root + d * length * 0.66 + n * length * bend * 0.6;
    const QPointF p3 = root + d * length + n * length * bend * 0.2;
    Strand s;
    // One step per 1.5 units but at least 8, so a short hair still has enough points for DrawHair
    // and SinkRoots. A length of 60 gives 40 steps and 41 points.
    const int count = std::max(8, int(length / 1.5));
    for (int i = 0; i <= count; ++i) {
        const double t = double(i) / count;
        QPointF q = Bezier(p0, p1, p2, p3, t);
        // The phase applies at the root as well, so the first point can lie beside the root passed
        // in. SinkRoots therefore reads the position from the strand.
        if (wave != 0)
            q += n * wave * std::sin(t * length / 18.0 + wavePhase);
        s.pts.push_back(q);
        // Emerging from the skin the shaft widens over its first width;
        // a short hair narrows towards its tip.
        const double along = t * length;
        // Width starts at 62 percent and is full after 1.4 widths of length.
        double wi = width * (0.62 + 0.38 * Clamp01(along / (width * 1.4)));
        if (tipTaper > 0 && t > 1 - tipTaper)
            wi *= 1 - 0.72 * (t - (1 - tipTaper)) / tipTaper;
        s.width.push_back(wi);
    }
    return s;
}

// Cuts by point index, not by measured length, and includes both ends: 0.25 to 0.5 of 41 points
// copies indexes 10 to 20. If t0 falls after t1 the result is empty, which the drawing functions
// skip.
Strand Part(const Strand& s, double t0, double t1) {
    Strand out;
    const size_t n = s.pts.size();
    const size_t a = size_t(Clamp01(t0) * (n - 1)), b = size_t(Clamp01(t1) * (n - 1));
    for (size_t i = a; i <= b && i < n; ++i) {
        out.pts.push_back(s.pts[i]);
        out.width.push_back(s.width[i]);
    }
    return out;
}

// Limits are in half widths along the normal, so -1 to 1 covers the whole shaft and 0.9 to 1 is a
// thin strip at one edge. Going out along one side and back along the other yields a single closed
// outline. Reversing the point order swaps the sides.
QPolygonF Ribbon(const Strand& s, double from, double to) {
    QPolygonF left, right;
    for (size_t i = 0; i < s.pts.size(); ++i) {
        const QPointF n = Normal(s.pts, i);
        const double w = s.width[i] / 2;
        left << s.pts[i] + n * w * to;
        right << s.pts[i] + n * w * from;
    }
    QPolygonF poly = left;
    for (int i = right.size() - 1; i >= 0; --i)
        poly << right[i];
    return poly;
}

// Shadow and shaft go to separate painters, so the shadow can sit on a layer of its own and be
// blurred without softening the hair. Both painters are expected to come from Begin, with no pen
// set.
void DrawHair(Photo& ph, QPainter& p, QPainter& shadow, const Strand& s, const HairLook& look) {
    if (s.pts.size() < 3)
        return;
    // Shadow on the skin, below and right of the shaft (lamp at top left).
    {
        Strand sh = s;
        for (size_t i = 0; i < sh.pts.size(); ++i) {
            sh.pts[i] += QPointF(s.width[i] * 0.35, s.width[i] * 0.5);
            sh.width[i] *= 1.35;
        }
        shadow.setBrush(QColor(70, 35, 25, int(255 * look.shadow)));
        shadow.drawPolygon(Ribbon(sh, -1, 1));
    }
    // The shaft as a lit cylinder, built from nested ribbons so that no
    // seam shows between bands: a dark rim, the body, a lighter core
    // where a thick shaft lets light through.
    const int bands = 9;
    for (int k = 0; k < bands; ++k) {
        const double r = 1.0 - double(k) / bands; // half width of this ribbon
        const double t = 1 - r;                   // 0 at the rim, towards 1 inside
        // The rim colour has given way entirely to the body once t passes 0.42, from the fifth
        // ribbon on. The shine grows with the square of t and so shows mainly near the core.
        QColor c = Mix(look.edge, look.body, std::min(1.0, t * 2.4));
        c = Mix(c, look.shine, look.translucent * 0.32 * t * t);
        p.setBrush(c);
        p.drawPolygon(Ribbon(s, -r, r * 0.96));
    }
    // Cuticle: scale edges across the shaft, each a shallow arc pointing to
    // the tip, lighter on the lit side.
    if (look.cuticle > 0 || look.lifted > 0) {
        const size_t n = s.pts.size();
        double next = ph.U(0, 3);
        double run = 0;
        // Stops short of both ends so that the normal has a neighbour on each side.
        for (size_t i = 1; i + 1 < n; ++i) {
            run += std::hypot(s.pts[i].x() - s.pts[i - 1].x(), s.pts[i].y() - s.pts[i - 1].y());
            if (run < next)
                continue;
            const double w = s.width[i];
            // Scale edges are spaced by shaft width, so thick and thin hairs look alike: a width
            // of 20 puts the next one 3.2 to 8.4 units on. At most one edge is drawn per strand
            // point.
            next = run + w * ph.U(0.16, 0.42);
            const QPointF nrm = Normal(s.pts, i);
            // Turns the normal back into the direction of travel, from root to tip.
            const QPointF dir(nrm.y(), -nrm.x());
            const QPointF a = s.pts[i] + nrm * w * 0.5;
            const QPointF b = s.pts[i] - nrm * w * 0.5;
            const QPointF m = s.pts[i] + dir * w * ph.U(0.08, 0.18);
            QPainterPath edge(a);
            edge.quadTo(m + (m - (a + b) / 2) * 0.4, b);
            if (look.cuticle > 0 && ph.Chance(0.7)) {
                // Only part of each scale edge catches the light.
                const double f0 = ph.U(0, 0.5), f1 = std::min(1.0, f0 + ph.U(0.3, 0.7));
                edge = QPainterPath(a + (b - a) * f0);
                // The control point moves along with the middle of the part that is kept. For f0 =
                // 0.2 and f1 = 0.6 that middle is 0.4, so it shifts by -0.1 of the full edge and
                // the arc stays symmetrical.
                edge.quadTo(m + (m - (a + b) / 2) * 0.4 + (b - a) * (f0 + f1 - 1) * 0.5,
                            a + (b - a) * f1);
                p.setBrush(Qt::NoBrush);
                p.setPen(
                    QPen(QColor(255, 240, 225, int(60 * look.cuticle)), std::max(0.35, w * 0.025)));
                p.drawPath(edge);
                p.setPen(QPen(QColor(10, 5, 0, int(45 * look.cuticle)), std::max(0.3, w * 0.02)));
                // A dark copy slightly nearer the root gives the light edge its relief.
                p.drawPath(edge.translated(-dir * w * 0.04));
                p.setPen(Qt::NoPen);
            }
            if (look.lifted > 0 && ph.Chance(look.lifted)) {
                // A scale standing off the outline on one side.
                const double side = ph.Chance(0.5) ? 1 : -1;
                const QPointF base = s.pts[i] + nrm * side * w * 0.47;
                // The look's lifted value sets both how often a scale stands off and how far it
                // reaches.
                const double len = w * ph.U(0.12, 0.3) * (0.6 + look.lifted);
                QPolygonF flap;
                flap << base - dir * w * 0.18 << base + dir * w * 0.1
                     << base + dir * len + nrm * side * len * 0.32 << base - dir * w * 0.05;
                QColor c = Mix(look.body, look.shine, ph.U(0.2, 0.55));
                c.setAlphaF(0.85);
                p.setBrush(c);
                p.drawPolygon(flap);
            }
        }
    }

    // Specular band on the lit side, soft at both edges, brighter where
    // the shaft turns towards the lamp.
    if (look.shineAlpha > 0) {
        QLinearGradient along(s.pts.front(), s.pts.back());
        const int stops = 7;
        for (int k = 0; k <= stops; ++k) {
            QColor c = look.shine;
            // A random strength at each stop breaks the highlight into brighter and duller
            // stretches along the hair.
            c.setAlphaF(std::min(1.0, look.shineAlpha * 0.32 * ph.U(0.45, 1.25)));
            along.setColorAt(double(k) / stops, c);
        }
        const int layers = 5;
        for (int k = 0; k < layers; ++k) {
            // The strips shrink around the same offset, from a half width of 0.29 to 0.082. Their
            // alphas add up in the middle, and that gives the soft edges.
            const double half = 0.26 * (1 - double(k) / layers) + 0.03;
            p.setBrush(along);
            p.drawPolygon(Ribbon(s, 0.4 - half, 0.4 + half * 0.8));
        }
    }
    // The cuticle's clear outer layer shows as a faint light rim.
    if (look.translucent > 0) {
        QColor c = Mix(look.body, look.shine, 0.5);
        c.setAlphaF(0.35 * look.translucent);
        p.setBrush(c);
        p.drawPolygon(Ribbon(s, 0.9, 1.0));
        p.drawPolygon(Ribbon(s, -1.0, -0.92));
    }
}

// Paints over the canvas, so the hairs must already be on it. The skin image must have the canvas
// size and show the skin before the hairs, otherwise the colour sampled at a root would be hair.
void SinkRoots(Photo& ph, const QImage& skin, const std::vector<Strand>& hairs) {
    QPainter p;
    Begin(p, ph.img, ph.s);
    for (const Strand& s : hairs) {
        if (s.pts.size() < 4)
            continue;
        const QPointF root = s.pts.front();
        QPointF d = s.pts[3] - root;
        d /= std::max(1e-6, std::hypot(d.x(), d.y()));
        // The root itself is drawn narrowed, so the width halfway along usually gives the better
        // measure. A strand ending in zero width uses 8 instead.
        const double w = s.width.back() > 0 ? std::max(s.width[0], s.width[s.width.size() / 2]) : 8;
        // A root may lie outside the picture; clamping then takes the nearest border pixel.
        const int x = std::clamp(int(root.x() * ph.s), 0, skin.width() - 1);
        const int y = std::clamp(int(root.y() * ph.s), 0, skin.height() - 1);
        // Skin closing over the root, so the hair leaves the skin rather
        // than lying on it...
        QColor lip = skin.pixelColor(x, y);
        const QPointF lc = root - d * w * 0.1;
        QRadialGradient g(lc, w * 0.95);
        QColor a = lip, b = lip;
        a.setAlphaF(0.8);
        b.setAlphaF(0);
        g.setColorAt(0, a);
        g.setColorAt(0.45, a);
        g.setColorAt(1, b);
        p.setBrush(g);
        p.drawEllipse(lc, w * 0.95, w * 0.95);
        // ...out of a darker pore.
        const QPointF pc = root + d * w * 0.15;
        QRadialGradient pore(pc, w * 0.7);
        pore.setColorAt(0, QColor(60, 30, 24, 170));
        pore.setColorAt(0.5, QColor(80, 44, 36, 90));
        pore.setColorAt(1, QColor(100, 60, 50, 0));
        p.setBrush(pore);
        p.drawEllipse(pc, w * 0.7, w * 0.6);
    }
}

// The colour is solid out to about 0.84 r, has dropped to 45 percent of alpha at 1.21 r and is
// gone at 2.2 r, so r marks roughly the visible edge.
void DrawOpening(QPainter& p, QPointF c, double r, QColor colour, double alpha) {
    QRadialGradient g(c, r * 2.2);
    QColor inner = colour, outer = colour;
    inner.setAlphaF(alpha);
    outer.setAlphaF(0);
    g.setColorAt(0, inner);
    g.setColorAt(0.38, inner);
    g.setColorAt(0.55, Mix(inner, outer, 0.55));
    g.setColorAt(1, outer);
    p.setBrush(g);
    p.drawEllipse(c, r * 2.2, r * 2.0);
}

// Throws random points and keeps those farther than gap from all earlier ones. When the field is
// too crowded the try limit ends the search and fewer points come back, so callers must use the
// size of the result. A count of 12 on a 640 x 480 photo aims for 48.
std::vector<QPointF> PlaceUnits(Photo& ph, int count, double gap, double margin) {
    // Counts are given for the camera's 320 x 240 field; a larger field at
    // the same magnification holds proportionally more.
    count = int(std::lround(count * ph.w * ph.h / (320.0 * 240.0)));
    std::vector<QPointF> out;
    for (int tries = 0; tries < 20000 && int(out.size()) < count; ++tries) {
        const QPointF c(ph.U(margin, ph.w - margin), ph.U(margin, ph.h - margin));
        bool ok = true;
        for (const QPointF& q : out)
            ok = ok && std::hypot(c.x() - q.x(), c.y() - q.y()) > gap;
        if (ok)
            out.push_back(c);
    }
    return out;
}

// Gives each corner a random radius and writes four outline points per corner. Stretch lengthens
// the shape along its own x axis before the rotation by angle. There must be at least one corner.
QPolygonF Blob(Photo& ph, QPointF c, double r, double roughness, int corners, double stretch,
               double angle) {
    QPolygonF poly;
    std::vector<double> radii(corners);
    for (double& v : radii)
        v = 1 + ph.U(-roughness, roughness);
    const double ca = std::cos(angle), sa = std::sin(angle);
    // Smooth the radii around the outline so the blob is organic.
    for (int i = 0; i < corners * 4; ++i) {
        const double t = double(i) / (corners * 4) * corners;
        const int k = int(t);
        const double f = t - k;
        // The remainder wraps the last corner round to the first, which closes the outline without
        // a step. With 7 corners, point 6 has t = 1.5 and gets the mean of radii 1 and 2.
        const double a = radii[k % corners], b = radii[(k + 1) % corners];
        const double rr = r * (a + (b - a) * (3 * f * f - 2 * f * f * f));
        const double ang = 2 * M_PI * i / (corners * 4);
        const double x = std::cos(ang) * rr * stretch, y = std::sin(ang) * rr;
        poly << c + QPointF(x * ca - y * sa, x * sa + y * ca);
    }
    return poly;
}

// The inner sheets reuse the angle of the outline so that all layers stretch the same way. As in
// DrawHair, the shadow has its own painter; its offset grows with r, so larger flakes seem to
// stand higher.
void DrawFlake(Photo& ph, QPainter& p, QPainter& shadow, QPointF c, double r, QColor colour,
               double alpha, double stretch) {
    const double angle = ph.U(0, M_PI);
    QPolygonF poly = Blob(ph, c, r, 0.45, 7 + int(ph.U(0, 5)), stretch, angle);
    shadow.setBrush(QColor(80, 40, 30, 70));
    shadow.drawPolygon(poly.translated(r * 0.12 + 0.6, r * 0.16 + 0.8));
    QColor body = colour;
    body.setAlphaF(alpha);
    p.setBrush(body);
    p.drawPolygon(poly);
    // Layers of the scale: lighter inner sheets and a bright curled rim.
    for (int k = 0; k < 2; ++k) {
        QPolygonF inner = Blob(ph, c + QPointF(ph.N(r * 0.15), ph.N(r * 0.15)),
                               r * ph.U(0.35, 0.65), 0.5, 7, stretch, angle);
        QColor in = Mix(colour, Qt::white, 0.5);
        in.setAlphaF(alpha * 0.45);
        p.setBrush(in);
        p.drawPolygon(inner);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, int(150 * alpha)), std::max(0.5, r * 0.08)));
    // Only the first third of the outline is bright, and a third starting at the halfway point is
    // dark. Since the outline is turned by the random angle, the lit rim sits differently on each
    // flake.
    p.drawPolyline(poly.mid(0, poly.size() / 3));
    p.setPen(QPen(QColor(150, 120, 100, int(60 * alpha)), std::max(0.4, r * 0.05)));
    p.drawPolyline(poly.mid(poly.size() / 2, poly.size() / 3));
    p.setPen(Qt::NoPen);
}

// The gradient's centre lies up and to the left, matching the lamp that DrawHair assumes, and the
// highlight is shifted the same way. A gloss of 0 leaves the dome matt; 1 gives a nearly opaque
// white spot.
void DrawDome(QPainter& p, QPointF c, double rx, double ry, QColor colour, double alpha,
              double gloss) {
    QRadialGradient body(c + QPointF(-rx * 0.25, -ry * 0.3), std::max(rx, ry) * 1.15);
    QColor a = Mix(colour, Qt::white, 0.25), b = colour, e = Mix(colour, Qt::black, 0.25);
    a.setAlphaF(alpha);
    b.setAlphaF(alpha);
    e.setAlphaF(alpha * 0.9);
    body.setColorAt(0, a);
    body.setColorAt(0.6, b);
    body.setColorAt(1, e);
    p.setBrush(body);
    p.drawEllipse(c, rx, ry);
    if (gloss > 0) {
        QRadialGradient hl(c + QPointF(-rx * 0.32, -ry * 0.38), std::max(rx, ry) * 0.42);
        hl.setColorAt(0, QColor(255, 255, 255, int(240 * gloss)));
        hl.setColorAt(0.45, QColor(255, 255, 255, int(120 * gloss)));
        hl.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(hl);
        p.drawEllipse(c + QPointF(-rx * 0.32, -ry * 0.38), rx * 0.42, ry * 0.36);
    }
}

// Works in float so that blur, shrinking and light falloff do not round to whole levels in
// between. The blur is given in unscaled units and happens before the reduction.
QImage Finish(Photo& ph, const CameraLook& look) {
    cv::Mat bgra = Wrap(ph.img);
    cv::Mat f;
    bgra.convertTo(f, CV_32FC4);
    if (look.blur > 0)
        cv::GaussianBlur(f, f, cv::Size(), look.blur * ph.s);
    cv::Mat small;
    cv::resize(f, small, cv::Size(ph.w, ph.h), 0, 0, cv::INTER_AREA);
    cv::Mat grain(ph.h, ph.w, CV_32FC3), luma(ph.h, ph.w, CV_32F);
    cv::RNG rng(ph.Seed());
    // Two kinds of noise are added: luma shifts the three channels of a pixel together, while the
    // weaker grain differs per channel and tints it.
    rng.fill(grain, cv::RNG::NORMAL, 0, look.grain * 0.6);
    rng.fill(luma, cv::RNG::NORMAL, 0, look.grain);
    QImage out(ph.w, ph.h, QImage::Format_RGB888);
    const double cx = ph.w / 2.0, cy = ph.h / 2.0, half = std::hypot(cx, cy);
    for (int y = 0; y < ph.h; ++y) {
        const auto* row = small.ptr<cv::Vec4f>(y);
        const auto* gr = grain.ptr<cv::Vec3f>(y);
        const float* lu = luma.ptr<float>(y);
        uchar* o = out.scanLine(y);
        for (int x = 0; x < ph.w; ++x) {
            // Distance from the centre, measured so that the outermost corners come to about 1.
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / half;
            // The lamp's ring lights the middle; the tube's round stop
            // darkens towards the corners.
            double v = 1.04 - 0.1 * r * r;
            if (r > look.radius) {
                // The extra 0.02 keeps the divisor above zero at a radius of 1. With radius 0.7
                // and r = 0.86, t is 0.5 and the light drops by 0.48 times the vignette.
                const double t = Clamp01((r - look.radius) / (1.0 - look.radius + 0.02));
                v *= 1 - look.vignette * (t * t * (3 - 2 * t)) * 0.96;
            }
            v *= look.exposure;
            // A warmth of 1 is neutral; 2 raises red by 2 percent and lowers blue by 3.
            const double R = row[x][2] * v * (1 + 0.02 * (look.warmth - 1)) + lu[x] + gr[x][2];
            const double G = row[x][1] * v + lu[x] + gr[x][1];
            const double B = row[x][0] * v * (1 - 0.03 * (look.warmth - 1)) + lu[x] + gr[x][0];
            const int q = look.levelStep;
            // Rounds to multiples of levelStep, which must not be zero. With a step of 4, 130.7
            // becomes 132, and 255 rounds to 256 before saturation brings it back. The output
            // stores red first, the reverse of the canvas.
            o[3 * x] = cv::saturate_cast<uchar>(std::round(R / q) * q);
            o[3 * x + 1] = cv::saturate_cast<uchar>(std::round(G / q) * q);
            o[3 * x + 2] = cv::saturate_cast<uchar>(std::round(B / q) * q);
        }
    }
    return out;
}

} // namespace scalp
