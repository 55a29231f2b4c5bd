#include "sim/wifi/ScalpPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <random>

namespace camsim {
namespace {

QImage PaintTexture(int width, int height, double unit, unsigned seed) {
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

    // Follicles with one to three hairs each, combed roughly the same way.
    const double flow = uni(0, 2 * M_PI);
    const int follicles = int(width * height / (unit * unit * 90));
    for (int i = 0; i < follicles; ++i) {
        const QPointF root(uni(0, width), uni(0, height));
        const double fr = uni(1.0, 1.6) * unit;
        QRadialGradient fg(root, fr * 1.8);
        fg.setColorAt(0, QColor(120, 70, 60, 170));
        fg.setColorAt(1, QColor(170, 110, 95, 0));
        p.setBrush(fg);
        p.drawEllipse(root, fr * 1.8, fr * 1.5);

        const int hairs = 1 + int(uni(0, 1) < 0.55) + int(uni(0, 1) < 0.2);
        for (int h = 0; h < hairs; ++h) {
            const double angle = flow + uni(-0.45, 0.45);
            const double length = uni(18, 60) * unit;
            const double bend = uni(-0.35, 0.35);
            const double width0 = uni(0.7, 1.25) * unit;
            const QPointF dir(std::cos(angle), std::sin(angle));
            const QPointF side(-dir.y(), dir.x());
            const QPointF start = root + side * (h - 0.5 * (hairs - 1)) * width0 * 1.2;
            const QPointF ctrl = start + dir * length * 0.5 + side * length * bend;
            const QPointF end = start + dir * length + side * length * bend * 1.4;
            QPainterPath path(start);
            path.quadTo(ctrl, end);

            const int shade = int(uni(18, 60));
            const QColor hair(shade + 22, shade + 10, shade);
            // Shadow on the skin, the hair shaft, then its shine.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(90, 55, 45, 60), width0 * 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path.translated(unit * 0.6, unit * 0.8));
            p.setPen(QPen(hair, width0 * 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path);
            p.setPen(QPen(QColor(shade + 120, shade + 105, shade + 95, 110), width0 * 0.35,
                          Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path.translated(-side * width0 * 0.3));
            p.setPen(Qt::NoPen);
        }
    }
    p.end();
    return img;
}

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
    texture_ = PaintTexture(viewWidth * 2, viewHeight * 2, unit, seed);
    vignette_ = PaintVignette(viewWidth, viewHeight);
}

QImage ScalpPicture::View(uint64_t n) const {
    // A slow Lissajous walk over the texture.
    const double t = double(n) / 25.0;
    const double fx = 0.5 + 0.5 * std::sin(t * 0.31);
    const double fy = 0.5 + 0.5 * std::sin(t * 0.23 + 1.1);
    const int x = int(fx * (texture_.width() - viewWidth_));
    const int y = int(fy * (texture_.height() - viewHeight_));
    QImage view = texture_.copy(x, y, viewWidth_, viewHeight_);
    QPainter p(&view);
    p.drawImage(0, 0, vignette_);
    p.end();
    return view;
}

} // namespace camsim
