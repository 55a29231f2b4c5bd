#include "sim/wifi/ScalpPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace camsim {
namespace {

QImage PaintTexture(int width, int height, double unit, unsigned seed,
                    std::vector<PaintedHair>& painted) {
    std::mt19937 rng(seed);
    auto uni = [&rng](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };

    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(226, 186, 166));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);

    // Uneven skin: soft lighter and redder patches.
    const int blotches = int(width * height / (unit * unit * 40));
    for (int i = 0; i < blotches; ++i) {
        const QPointF c(uni(0, width), uni(0, height));
        const double r = uni(4, 14) * unit;
        QRadialGradient g(c, r);
        const bool light = uni(0, 1) < 0.5;
        const QColor tone = light ? QColor(245, 214, 196, 70) : QColor(200, 130, 120, 60);
        g.setColorAt(0, tone);
        g.setColorAt(1, QColor(tone.red(), tone.green(), tone.blue(), 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    // Pores and fine flakes.
    const int pores = int(width * height / (unit * unit * 1.5));
    for (int i = 0; i < pores; ++i) {
        const QPointF c(uni(0, width), uni(0, height));
        const double r = uni(0.15, 0.45) * unit;
        if (uni(0, 1) < 0.8)
            p.setBrush(QColor(180, 120, 105, int(uni(40, 110))));
        else
            p.setBrush(QColor(250, 240, 232, int(uni(60, 140))));
        p.drawEllipse(c, r, r * uni(0.7, 1.3));
    }

    // Fine furrows of the skin surface.
    const int furrows = int(width * height / (unit * unit * 220));
    for (int i = 0; i < furrows; ++i) {
        const QPointF a(uni(0, width), uni(0, height));
        const double ang = uni(0, 2 * M_PI);
        const double len = uni(8, 22) * unit;
        const QPointF b = a + QPointF(std::cos(ang), std::sin(ang)) * len;
        const QPointF c = (a + b) / 2 + QPointF(uni(-3, 3), uni(-3, 3)) * unit;
        QPainterPath furrow(a);
        furrow.quadTo(c, b);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(170, 112, 100, 45), unit * 0.35));
        p.drawPath(furrow);
        p.setPen(QPen(QColor(250, 225, 210, 40), unit * 0.25));
        p.drawPath(furrow.translated(unit * 0.4, unit * 0.4));
    }
    p.setPen(Qt::NoPen);
    // A few white flakes.
    const int flakes = int(width * height / (unit * unit * 2500));
    for (int i = 0; i < flakes; ++i) {
        const QPointF c(uni(0, width), uni(0, height));
        QPolygonF flake;
        const double r = uni(1.5, 5) * unit;
        for (int k = 0; k < 7; ++k) {
            const double a = k * 2 * M_PI / 7;
            flake << c + QPointF(std::cos(a), std::sin(a)) * r * uni(0.5, 1.0);
        }
        p.setBrush(QColor(252, 248, 240, int(uni(90, 170))));
        p.drawPolygon(flake);
    }

    // Follicles with one to three hairs each, combed roughly the same way.
    // Every opening is painted before any hair (a hair lying over an
    // opening lies on top of it), and every hair's first stretch, at skin
    // level where it leaves its opening, before the rest of any hair.
    struct PlannedHair {
        QPainterPath path;
        double width0 = 0;
        QPointF side;
        double shade = 0;
        double stub = 0; // share of the path lying at skin level
    };
    std::vector<PlannedHair> planned;
    const double flow = uni(0, 2 * M_PI);
    const int follicles = int(width * height / (unit * unit * 900));
    for (int i = 0; i < follicles; ++i) {
        const QPointF root(uni(0, width), uni(0, height));
        const double fr = uni(1.6, 2.4) * unit;
        QRadialGradient halo(root, fr * 3.0);
        halo.setColorAt(0, QColor(150, 80, 75, 120));
        halo.setColorAt(1, QColor(190, 120, 110, 0));
        p.setBrush(halo);
        p.drawEllipse(root, fr * 3.0, fr * 2.6);
        p.setBrush(QColor(95, 55, 48, 200));
        p.drawEllipse(root, fr, fr * 0.85);

        const int hairs = 1 + int(uni(0, 1) < 0.6) + int(uni(0, 1) < 0.25);
        const double shade = uni(14, 55);
        for (int h = 0; h < hairs; ++h) {
            const double angle = flow + uni(-0.5, 0.5);
            const double length = uni(70, 170) * unit;
            const double width0 = uni(0.8, 1.3) * unit * (h == 0 ? 1.0 : 0.8);
            const QPointF dir(std::cos(angle), std::sin(angle));
            const QPointF side(-dir.y(), dir.x());
            const QPointF start = root + side * (h - 0.5 * (hairs - 1)) * width0 * 1.1;
            const double w1 = uni(-0.25, 0.25), w2 = uni(-0.25, 0.25);
            const QPointF c1 = start + dir * length * 0.33 + side * length * w1;
            const QPointF c2 = start + dir * length * 0.66 + side * length * w2;
            const QPointF end = start + dir * length + side * length * (w1 + w2) * 0.5;
            QPainterPath path(start);
            path.cubicTo(c1, c2, end);
            PaintedHair truth;
            truth.widthPx = width0 * 1.7;
            for (int k = 0; k <= 200; ++k)
                truth.path.push_back(path.pointAtPercent(k / 200.0));
            painted.push_back(std::move(truth));
            // Some twenty hair widths at skin level.
            planned.push_back({path, width0, side, shade, std::min(0.2, 20.0 * width0 / length)});
        }
    }
    // A stroke along a hair from `from` to `to` (shares of its length),
    // `width` wide to the last third of the hair, then thinning to a point
    // as a hair's tip does: one filled outline, so that a see-through
    // stroke is even along its length.
    const auto stroke = [&p](const PlannedHair& hair, double from, double to, const QColor& colour,
                             double width, QPointF offset) {
        constexpr double kTaperFrom = 2.0 / 3.0;
        const int steps = std::max(2, int((to - from) * 160));
        QPolygonF left, right;
        for (int k = 0; k <= steps; ++k) {
            const double t = std::clamp(from + (to - from) * k / steps, 0.0, 1.0);
            const double taper =
                t < kTaperFrom ? 1.0 : 1.0 - 0.95 * (t - kTaperFrom) / (1.0 - kTaperFrom);
            const double a = hair.path.angleAtPercent(t) * M_PI / 180.0;
            const QPointF normal(-std::sin(a), -std::cos(a)); // angles run counterclockwise, y down
            const QPointF c = hair.path.pointAtPercent(t) + offset;
            left << c + normal * (0.5 * width * taper);
            right.prepend(c - normal * (0.5 * width * taper));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(left + right);
        if (from == 0.0 && colour.alpha() == 255) // the rounded end at the root
            p.drawEllipse(hair.path.pointAtPercent(0) + offset, 0.5 * width, 0.5 * width);
    };
    const auto paintShaft = [&](const PlannedHair& hair, double from, double to) {
        const QColor colour(int(hair.shade + 20), int(hair.shade + 9), int(hair.shade));
        stroke(hair, from, to, colour, hair.width0 * 1.7, {});
        // Its shine, along the full-width part.
        const QColor shine(int(hair.shade + 130), int(hair.shade + 112), int(hair.shade + 100), 95);
        if (from < 2.0 / 3.0)
            stroke(hair, from, std::min(to, 2.0 / 3.0), shine, hair.width0 * 0.35,
                   -hair.side * hair.width0 * 0.35);
    };
    for (const PlannedHair& hair : planned)
        paintShaft(hair, 0.0, hair.stub);
    for (const PlannedHair& hair : planned) {
        // Shadow on the skin.
        stroke(hair, 0.0, 1.0, QColor(110, 60, 50, 55), hair.width0 * 2.4,
               QPointF(unit * 0.7, unit * 0.9));
        // From a little way back on its first stretch: two outlines
        // meeting edge to edge would leave a seam.
        paintShaft(hair, std::max(0.0, hair.stub - 0.5 / hair.path.length()), 1.0);
    }
    p.end();
    return img;
}

// The radius is half the diagonal, so the darkest tone falls on the corners. For 640x480 it is 400
// pixels, and the picture stays clear up to 220 pixels from the centre.
QImage PaintVignette(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QPointF c(width / 2.0, height / 2.0);
    const double r = std::hypot(width, height) / 2.0;
    QRadialGradient g(c, r);
    g.setColorAt(0.0, QColor(255, 250, 240, 0));
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(20, 8, 4, 170));
    p.fillRect(img.rect(), g);
    p.end();
    return img;
}

} // namespace

ScalpPicture::ScalpPicture(int viewWidth, int viewHeight, unsigned seed)
    : viewWidth_(viewWidth), viewHeight_(viewHeight) {
    // One unit is about a tenth of a hair's width at the view's scale.
    const double unit = std::max(1.0, viewWidth / 160.0);
    texture_ = PaintTexture(viewWidth * 2, viewHeight * 2, unit, seed, hairs_);
    vignette_ = PaintVignette(viewWidth, viewHeight);
}

QPoint ScalpPicture::ViewOrigin(uint64_t n) const {
    // A slow Lissajous walk over the texture.
    const double t = double(n) / 25.0;
    const double fx = 0.5 + 0.5 * std::sin(t * 0.31);
    const double fy = 0.5 + 0.5 * std::sin(t * 0.23 + 1.1);
    return {int(fx * (texture_.width() - viewWidth_)), int(fy * (texture_.height() - viewHeight_))};
}

QImage ScalpPicture::View(uint64_t n) const {
    const QPoint origin = ViewOrigin(n);
    QImage view = texture_.copy(origin.x(), origin.y(), viewWidth_, viewHeight_);
    QPainter p(&view);
    p.drawImage(0, 0, vignette_);
    p.end();
    return view;
}

} // namespace camsim
