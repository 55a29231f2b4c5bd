// The three drawn illustrations of the knowledge documents: a hair shaft
// cut open to its three layers, the follicle through its growth phases,
// and one follicle in the skin with the parts that belong to it. No
// lettering, so one picture serves every language. Part of the photoart
// tool (see photoart.cpp).
#include "illustrations.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

namespace {

constexpr int kW = 480, kH = 320;
constexpr double kS = 2; // drawn at twice the size, reduced at the end

struct Canvas {
    Canvas() : img(int(kW * kS), int(kH * kS), QImage::Format_ARGB32_Premultiplied), rng(7) {
        img.fill(Qt::white);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kS, kS);
        p.setPen(Qt::NoPen);
    }
    QImage Done() {
        p.end();
        return img.scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);
    }
    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    double N(double sd) { return std::normal_distribution<double>(0, sd)(rng); }

    QImage img;
    QPainter p;
    std::mt19937 rng;
};

QColor Rgb(int r, int g, int b, int a = 255) {
    return QColor(r, g, b, a);
}

// The documents are white pages: a light ground with the program's blue
// in a soft glow and a fine measuring grid, so the pictures belong to the
// family without darkening the page.
void Ground(Canvas& c, QPointF glowAt) {
    QLinearGradient g(0, 0, 0, kH);
    g.setColorAt(0, Rgb(250, 252, 255));
    g.setColorAt(1, Rgb(228, 239, 250));
    c.p.fillRect(QRectF(0, 0, kW, kH), g);
    c.p.setPen(QPen(Rgb(82, 186, 255, 26), 0.6));
    for (int x = 16; x < kW; x += 16)
        c.p.drawLine(QPointF(x, 0), QPointF(x, kH));
    for (int y = 16; y < kH; y += 16)
        c.p.drawLine(QPointF(0, y), QPointF(kW, y));
    c.p.setPen(Qt::NoPen);
    QRadialGradient glow(glowAt, 230);
    glow.setColorAt(0, Rgb(82, 186, 255, 60));
    glow.setColorAt(1, Rgb(82, 186, 255, 0));
    c.p.setBrush(glow);
    c.p.drawEllipse(glowAt, 230, 200);
    // A thin frame in the accent colour.
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(Rgb(15, 47, 80, 70), 1));
    c.p.drawRoundedRect(QRectF(0.5, 0.5, kW - 1, kH - 1), 6, 6);
    c.p.setPen(Qt::NoPen);
}

void SoftShadow(Canvas& c, QPointF at, double rx, double ry, int alpha) {
    QRadialGradient g(at, 1);
    g.setColorAt(0, Rgb(10, 26, 46, alpha));
    g.setColorAt(1, Rgb(10, 26, 46, 0));
    c.p.save();
    c.p.translate(at);
    c.p.scale(rx, ry);
    QRadialGradient unit(QPointF(0, 0), 1);
    unit.setColorAt(0, Rgb(10, 26, 46, alpha));
    unit.setColorAt(1, Rgb(10, 26, 46, 0));
    c.p.setBrush(unit);
    c.p.drawEllipse(QPointF(0, 0), 1, 1);
    c.p.restore();
}

// -- hair structure ---------------------------------------------------------------

// A cylinder along x from xa to xb of radius r, seen slightly from its
// right end: its side and both rims (faces are drawn separately).
QPainterPath Cylinder(double xa, double xb, double r, double squash) {
    QPainterPath path;
    path.addRect(QRectF(xa, -r, xb - xa, 2 * r));
    path.addEllipse(QPointF(xa, 0), r * squash, r);
    path.addEllipse(QPointF(xb, 0), r * squash, r);
    return path.simplified();
}

QLinearGradient SideShade(double r, QColor light, QColor mid, QColor dark) {
    QLinearGradient g(0, -r, 0, r);
    g.setColorAt(0, Mix2(mid, dark, 0.3));
    g.setColorAt(0.18, light);
    g.setColorAt(0.32, mid);
    g.setColorAt(0.8, dark);
    g.setColorAt(1, Mix2(dark, Qt::black, 0.35));
    return g;
}

} // namespace

QColor Mix2(QColor a, QColor b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QImage HairStructure() {
    Canvas c;
    Ground(c, {300, 160});
    SoftShadow(c, {250, 262}, 230, 20, 70);
    QPainter& p = c.p;
    p.save();
    p.translate(212, 160);
    p.rotate(-11);
    const double R = 80, rc = 66, rm = 22, f = 0.36;
    const double x0 = -330, x1 = -20, x2 = 104, x3 = 178;

    // Cuticle: the shaft's outer skin of overlapping, translucent scales.
    p.setBrush(SideShade(R, Rgb(250, 236, 210), Rgb(214, 176, 128), Rgb(128, 90, 56)));
    p.drawPath(Cylinder(x0, x1, R, f));
    for (double x = x0 + 10; x < x1 - 4; x += c.U(12, 17)) {
        QPainterPath edge;
        bool first = true;
        for (int k = 0; k <= 24; ++k) {
            const double a = -M_PI / 2 + M_PI * k / 24;
            const double jag = c.N(0.9);
            const QPointF q(x + std::cos(a) * R * 0.22 + jag, std::sin(a) * R * 0.985);
            if (first)
                edge.moveTo(q);
            else
                edge.lineTo(q);
            first = false;
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Rgb(70, 40, 22, 120), 1.0));
        p.drawPath(edge);
        p.setPen(QPen(Rgb(255, 246, 232, 150), 0.9));
        p.drawPath(edge.translated(1.3, 0));
        p.setPen(Qt::NoPen);
    }
    // Its cut face: a ring of thin stacked layers.
    {
        QPainterPath ring;
        ring.addEllipse(QPointF(x1, 0), R * f, R);
        ring.addEllipse(QPointF(x1, 0), rc * f, rc);
        QRadialGradient g(QPointF(x1 - 6, -20), R);
        g.setColorAt(0, Rgb(250, 240, 222));
        g.setColorAt(1, Rgb(214, 190, 160));
        p.setBrush(g);
        p.drawPath(ring);
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k < 6; ++k) {
            const double rr = rc + (R - rc) * k / 6.0;
            p.setPen(QPen(k % 2 ? Rgb(160, 120, 86, 150) : Rgb(255, 250, 240, 160), 0.8));
            p.drawEllipse(QPointF(x1, 0), rr * f, rr);
        }
        p.setPen(QPen(Rgb(90, 58, 36, 170), 1.1));
        p.drawEllipse(QPointF(x1, 0), R * f, R);
        p.setPen(Qt::NoPen);
    }

    // Cortex: the body of the hair, bundles of keratin fibres carrying the
    // pigment.
    p.setBrush(SideShade(rc, Rgb(206, 150, 102), Rgb(150, 92, 54), Rgb(84, 48, 26)));
    p.drawPath(Cylinder(x1, x2, rc, f));
    p.save();
    p.setClipPath(Cylinder(x1, x2, rc, f));
    for (int k = 0; k < 34; ++k) {
        const double a = c.U(-M_PI / 2, M_PI / 2);
        const double y = std::sin(a) * rc;
        const double xs = x1 + std::cos(a) * rc * f * c.U(-1, 1);
        p.setPen(QPen(k % 3 ? Rgb(96, 56, 30, 90) : Rgb(240, 196, 150, 90), c.U(0.6, 1.3)));
        QPainterPath fibre(QPointF(xs - 10, y));
        fibre.cubicTo(QPointF(xs + 30, y + c.N(1.5)), QPointF(x2 - 30, y + c.N(1.5)),
                      QPointF(x2 + std::cos(a) * rc * f + 2, y));
        p.drawPath(fibre);
    }
    p.restore();
    p.setPen(Qt::NoPen);
    // The cortex's cut face: a mosaic of fibre bundles with pigment grains.
    {
        QPainterPath ring;
        ring.addEllipse(QPointF(x2, 0), rc * f, rc);
        ring.addEllipse(QPointF(x2, 0), rm * f * 1.05, rm * 1.05);
        QRadialGradient g(QPointF(x2 - 4, -16), rc);
        g.setColorAt(0, Rgb(214, 160, 110));
        g.setColorAt(1, Rgb(150, 96, 58));
        p.setBrush(g);
        p.drawPath(ring);
        p.save();
        p.setClipPath(ring);
        cv::Subdiv2D sub(cv::Rect(-40, -90, 80, 180));
        for (int k = 0; k < 150; ++k)
            sub.insert(cv::Point2f(float(c.U(-rc * f, rc * f)), float(c.U(-rc, rc))));
        std::vector<std::vector<cv::Point2f>> facets;
        std::vector<cv::Point2f> centres;
        sub.getVoronoiFacetList({}, facets, centres);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Rgb(110, 66, 36, 130), 0.6));
        for (const auto& fc : facets) {
            QPolygonF poly;
            for (const auto& q : fc)
                poly << QPointF(x2 + q.x, q.y);
            p.drawPolygon(poly);
        }
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 160; ++k) {
            const double a = c.U(0, 2 * M_PI), d = std::sqrt(c.U(0.1, 1));
            p.setBrush(Rgb(58, 30, 14, int(c.U(120, 220))));
            p.drawEllipse(QPointF(x2 + std::cos(a) * d * rc * f, std::sin(a) * d * rc),
                          c.U(0.4, 0.9), c.U(0.6, 1.3));
        }
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Rgb(84, 48, 26, 170), 1.0));
        p.drawEllipse(QPointF(x2, 0), rc * f, rc);
        p.setPen(Qt::NoPen);
    }

    // Medulla: the loose, air-filled core.
    p.setBrush(SideShade(rm, Rgb(246, 236, 220), Rgb(206, 186, 160), Rgb(128, 104, 80)));
    p.drawPath(Cylinder(x2, x3, rm, f));
    p.save();
    p.setClipPath(Cylinder(x2, x3, rm, f));
    for (int k = 0; k < 26; ++k) {
        const QPointF q(c.U(x2, x3), c.U(-rm, rm));
        const double r = c.U(2, 4.5);
        p.setBrush(Rgb(150, 126, 100, 90));
        p.drawEllipse(q, r * 1.4, r);
        p.setBrush(Rgb(255, 250, 240, 110));
        p.drawEllipse(q + QPointF(-0.6, -0.8), r * 0.7, r * 0.45);
    }
    p.restore();
    {
        QRadialGradient g(QPointF(x3 - 2, -6), rm * 1.2);
        g.setColorAt(0, Rgb(250, 244, 232));
        g.setColorAt(1, Rgb(196, 176, 150));
        p.setBrush(g);
        p.drawEllipse(QPointF(x3, 0), rm * f, rm);
        for (int k = 0; k < 9; ++k) {
            const double a = c.U(0, 2 * M_PI), d = std::sqrt(c.U(0, 0.8));
            p.setBrush(Rgb(120, 96, 72, 150));
            p.drawEllipse(QPointF(x3 + std::cos(a) * d * rm * f, std::sin(a) * d * rm),
                          c.U(0.8, 1.6), c.U(1.4, 2.6));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Rgb(120, 96, 72, 180), 0.9));
        p.drawEllipse(QPointF(x3, 0), rm * f, rm);
        p.setPen(Qt::NoPen);
    }
    p.restore();
    return c.Done();
}

// -- follicles in the skin ----------------------------------------------------------

namespace {

struct Skin {
    QRectF box;       // the block of skin
    double epidermis; // thickness of the top layer
    double fatTop;    // where the fat layer starts
};

void DrawSkinBlock(Canvas& c, const Skin& s) {
    QPainter& p = c.p;
    QPainterPath block;
    block.addRoundedRect(s.box, 10, 10);
    SoftShadow(c, QPointF(s.box.center().x(), s.box.bottom() + 4), s.box.width() * 0.52, 12, 60);
    p.save();
    p.setClipPath(block);
    // Dermis.
    QLinearGradient dermis(0, s.box.top(), 0, s.fatTop);
    dermis.setColorAt(0, Rgb(250, 214, 204));
    dermis.setColorAt(1, Rgb(240, 190, 180));
    p.fillRect(s.box, dermis);
    // Collagen: wavy fibres through the dermis.
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 60; ++k) {
        const double y = c.U(s.box.top() + s.epidermis + 4, s.fatTop - 4);
        const double x = c.U(s.box.left() - 20, s.box.right());
        QPainterPath fibre(QPointF(x, y));
        fibre.cubicTo(QPointF(x + 15, y - 4), QPointF(x + 30, y + 4), QPointF(x + 48, y + c.N(2)));
        p.setPen(QPen(k % 2 ? Rgb(226, 160, 150, 110) : Rgb(255, 236, 230, 140), c.U(0.8, 1.6)));
        p.drawPath(fibre);
    }
    p.setPen(Qt::NoPen);
    // Fat: pale yellow lobules.
    p.fillRect(QRectF(s.box.left(), s.fatTop, s.box.width(), s.box.bottom() - s.fatTop),
               Rgb(252, 232, 178));
    for (double y = s.fatTop + 8; y < s.box.bottom() + 14; y += 15) {
        for (double x = s.box.left() + std::fmod(y * 0.7, 16); x < s.box.right() + 10; x += 17) {
            const QPointF q(x + c.N(2), y + c.N(2));
            const double r = c.U(7, 9.5);
            QRadialGradient g(q + QPointF(-2, -3), r * 1.2);
            g.setColorAt(0, Rgb(255, 248, 214));
            g.setColorAt(1, Rgb(240, 206, 130));
            p.setBrush(g);
            p.drawEllipse(q, r, r * 0.9);
        }
    }
    // Epidermis: a denser layer with a darker base row and a horny top.
    const double top = s.box.top();
    QPainterPath epi;
    epi.moveTo(s.box.left(), top);
    epi.lineTo(s.box.right(), top);
    epi.lineTo(s.box.right(), top + s.epidermis);
    for (double x = s.box.right(); x >= s.box.left(); x -= 4)
        epi.lineTo(x, top + s.epidermis + 2.2 * std::sin(x * 0.16));
    epi.closeSubpath();
    QLinearGradient eg(0, top, 0, top + s.epidermis);
    eg.setColorAt(0, Rgb(236, 196, 170));
    eg.setColorAt(0.25, Rgb(248, 216, 196));
    eg.setColorAt(1, Rgb(214, 150, 130));
    p.setBrush(eg);
    p.drawPath(epi);
    p.setBrush(Rgb(200, 140, 110, 120));
    for (double x = s.box.left(); x < s.box.right(); x += 3.5)
        p.drawEllipse(QPointF(x + c.N(0.6), top + s.epidermis - 1.5 + 2.2 * std::sin(x * 0.16)),
                      1.3, 1.0);
    p.setBrush(Rgb(255, 246, 236, 200));
    p.drawRect(QRectF(s.box.left(), top, s.box.width(), 1.6));
    p.restore();
    // The block's cut edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(15, 47, 80, 110), 1.2));
    p.drawPath(block);
    p.setPen(Qt::NoPen);
}

// A hair shaft above and in the skin along a path, as a tapering dark ribbon.
void Shaft(Canvas& c, const QPainterPath& path, double w0, double w1, QColor colour) {
    QPainter& p = c.p;
    const int n = 60;
    QPolygonF left, right;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const QPointF q = path.pointAtPercent(t);
        const double a = path.angleAtPercent(t) * M_PI / 180;
        const QPointF nrm(std::sin(a), std::cos(a)); // angle is anticlockwise, y up
        const double w = (w0 + (w1 - w0) * t) / 2;
        left << q + nrm * w;
        right << q - nrm * w;
    }
    QPolygonF poly = left;
    for (int i = right.size() - 1; i >= 0; --i)
        poly << right[i];
    p.setBrush(colour);
    p.drawPolygon(poly);
    // Shine along one side.
    QPolygonF shine;
    for (int i = 0; i <= n; ++i)
        shine << left[i] * 0.7 + right[i] * 0.3;
    for (int i = n; i >= 0; --i)
        shine << left[i] * 0.55 + right[i] * 0.45;
    p.setBrush(Rgb(255, 240, 225, 70));
    p.drawPolygon(shine);
}

// A follicle as a vertical sheath from the skin surface `top` down to
// `bottom` at x = cx: outer sheath, inner sheath, the hair inside it, and
// (when `bulb`) the bulb round a dermal papilla.
struct FollicleShape {
    double cx, top, bottom, width;
    bool bulb;
    double papillaR;
    bool club; // a resting hair with a club-shaped keratinised root
};

void Follicle(Canvas& c, const FollicleShape& f) {
    QPainter& p = c.p;
    const double w = f.width;
    // Outer root sheath.
    QPainterPath sheath;
    sheath.moveTo(f.cx - w * 0.62, f.top - 2);
    sheath.cubicTo(QPointF(f.cx - w * 0.55, f.top + 30), QPointF(f.cx - w * 0.5, f.bottom - 40),
                   QPointF(f.cx - w * (f.bulb ? 0.5 : 0.3), f.bottom - (f.bulb ? 20 : 6)));
    if (f.bulb) {
        sheath.cubicTo(QPointF(f.cx - w * 1.05, f.bottom - 6),
                       QPointF(f.cx - w * 0.6, f.bottom + 10), QPointF(f.cx, f.bottom + 10));
        sheath.cubicTo(QPointF(f.cx + w * 0.6, f.bottom + 10),
                       QPointF(f.cx + w * 1.05, f.bottom - 6),
                       QPointF(f.cx + w * 0.5, f.bottom - 20));
    } else {
        sheath.quadTo(QPointF(f.cx, f.bottom + 8), QPointF(f.cx + w * 0.3, f.bottom - 6));
    }
    sheath.cubicTo(QPointF(f.cx + w * 0.5, f.bottom - 40), QPointF(f.cx + w * 0.55, f.top + 30),
                   QPointF(f.cx + w * 0.62, f.top - 2));
    sheath.closeSubpath();
    QLinearGradient sg(f.cx - w, 0, f.cx + w, 0);
    sg.setColorAt(0, Rgb(214, 150, 140));
    sg.setColorAt(0.5, Rgb(244, 200, 186));
    sg.setColorAt(1, Rgb(206, 140, 130));
    p.setBrush(sg);
    p.drawPath(sheath);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(170, 96, 90, 160), 1.0));
    p.drawPath(sheath);
    p.setPen(Qt::NoPen);
    // Inner root sheath: a lighter lining round the shaft.
    p.setBrush(Rgb(255, 236, 214, 190));
    const double innerBottom = f.bulb ? f.bottom - 16 : f.bottom - 10;
    p.drawRoundedRect(QRectF(f.cx - w * 0.3, f.top, w * 0.6, innerBottom - f.top), w * 0.3,
                      w * 0.3);
    if (f.bulb) {
        // Bulb: the matrix, dense with dividing cells and pigment, round
        // the papilla.
        QRadialGradient bg(QPointF(f.cx, f.bottom - 4), w * 0.9);
        bg.setColorAt(0, Rgb(150, 92, 60));
        bg.setColorAt(1, Rgb(206, 150, 120));
        p.setBrush(bg);
        p.drawEllipse(QPointF(f.cx, f.bottom - 4), w * 0.78, w * 0.56);
        for (int k = 0; k < 26; ++k) {
            const double a = c.U(M_PI, 2 * M_PI);
            p.setBrush(Rgb(70, 40, 24, 160));
            p.drawEllipse(QPointF(f.cx + std::cos(a) * w * c.U(0.35, 0.7),
                                  f.bottom - 4 + std::sin(a) * w * c.U(0.2, 0.45)),
                          0.9, 0.9);
        }
    }
    // Papilla: the small knot of connective tissue and vessels that feeds
    // the follicle.
    if (f.papillaR > 0) {
        const QPointF pc(f.cx, f.bulb ? f.bottom + 2 : f.bottom + f.papillaR + 6);
        QRadialGradient pg(pc + QPointF(-1.5, -2), f.papillaR * 1.3);
        pg.setColorAt(0, Rgb(250, 140, 130));
        pg.setColorAt(1, Rgb(200, 70, 70));
        p.setBrush(pg);
        QPainterPath pap;
        pap.addEllipse(pc, f.papillaR * 0.95, f.papillaR * (f.bulb ? 1.2 : 0.85));
        p.drawPath(pap);
    }
}

void Sebaceous(Canvas& c, QPointF at, double size, double side) {
    QPainter& p = c.p;
    const QPointF lobes[] = {{0.0, 0.0}, {0.9, -0.5}, {1.1, 0.45}, {0.35, 0.85}, {1.7, 0.0}};
    for (const QPointF& l : lobes) {
        const QPointF q = at + QPointF(side * l.x() * size, l.y() * size);
        QRadialGradient g(q + QPointF(-size * 0.2, -size * 0.25), size * 0.8);
        g.setColorAt(0, Rgb(255, 246, 200));
        g.setColorAt(0.7, Rgb(246, 214, 120));
        g.setColorAt(1, Rgb(214, 170, 70));
        p.setBrush(g);
        p.drawEllipse(q, size * 0.62, size * 0.55);
        p.setBrush(Rgb(200, 150, 60, 120));
        for (int k = 0; k < 4; ++k)
            p.drawEllipse(q + QPointF(c.N(size * 0.2), c.N(size * 0.2)), size * 0.07, size * 0.07);
    }
}

void Arrow(Canvas& c, const QPainterPath& path, QColor colour, double width) {
    QPainter& p = c.p;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    const QPointF tip = path.pointAtPercent(1);
    const double a = -path.angleAtPercent(1) * M_PI / 180;
    const QPointF d(std::cos(a), std::sin(a)), n(-d.y(), d.x());
    QPolygonF head;
    head << tip + d * width * 2.2 << tip - d * width * 1.6 + n * width * 2.0
         << tip - d * width * 1.6 - n * width * 2.0;
    p.setBrush(colour);
    p.drawPolygon(head);
}

QPainterPath Wavy(QPointF a, QPointF b, double amp, int waves) {
    QPainterPath path(a);
    const QPointF d = b - a;
    const QPointF n(-d.y(), d.x());
    const double l = std::hypot(d.x(), d.y());
    for (int i = 1; i <= 40; ++i) {
        const double t = i / 40.0;
        path.lineTo(a + d * t + n / l * amp * std::sin(t * waves * 2 * M_PI));
    }
    return path;
}

} // namespace

QImage GrowthCycle() {
    Canvas c;
    Ground(c, {240, 170});
    QPainter& p = c.p;
    const Skin skin{QRectF(14, 92, 452, 200), 14, 236};
    DrawSkinBlock(c, skin);
    const double top = skin.box.top() + 2;
    const double xs[] = {96, 240, 384};
    // Anagen: the growing follicle reaches deep, its bulb round the
    // papilla, a long thick hair.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(skin.box, 10, 10);
    p.setClipPath(clip);
    Sebaceous(c, QPointF(xs[0] + 14, top + 34), 8, 1);
    Follicle(c, {xs[0], top, 262, 24, true, 8, false});
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(xs[0], 250));
            s.lineTo(xs[0], top + 4);
            return s;
        }(),
        9, 9, Rgb(58, 36, 24));
    // Catagen: the lower follicle shrinks to a thin strand, the hair's
    // root closes into a club, the papilla is drawn upwards.
    Sebaceous(c, QPointF(xs[1] + 14, top + 34), 8, 1);
    Follicle(c, {xs[1], top, 176, 22, false, 0, true});
    p.setBrush(Rgb(214, 150, 140));
    p.drawRoundedRect(QRectF(xs[1] - 4, 172, 8, 34), 4, 4);
    {
        QRadialGradient pg(QPointF(xs[1] - 1.5, 210), 9);
        pg.setColorAt(0, Rgb(250, 140, 130));
        pg.setColorAt(1, Rgb(200, 70, 70));
        p.setBrush(pg);
        p.drawEllipse(QPointF(xs[1], 212), 7.5, 6.5);
    }
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(xs[1], 164));
            s.lineTo(xs[1], top + 4);
            return s;
        }(),
        8.5, 9, Rgb(58, 36, 24));
    p.setBrush(Rgb(236, 214, 190));
    p.drawEllipse(QPointF(xs[1], 166), 6.5, 7.5);
    // Telogen: a short resting follicle holds the club hair until it is
    // shed; below it the germ of the next hair waits by the papilla.
    Sebaceous(c, QPointF(xs[2] + 14, top + 34), 8, 1);
    Follicle(c, {xs[2], top, 146, 22, false, 6.5, true});
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(xs[2], 132));
            s.lineTo(xs[2], top + 4);
            return s;
        }(),
        8, 8.5, Rgb(58, 36, 24));
    p.setBrush(Rgb(240, 222, 200));
    p.drawEllipse(QPointF(xs[2], 134), 6.5, 8);
    p.setBrush(Rgb(236, 176, 150));
    p.drawEllipse(QPointF(xs[2] - 9, 150), 5, 4);
    // Blood vessels feeding the papillae.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(206, 60, 64, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(Wavy(QPointF(14, 282), QPointF(xs[0] - 2, 266), 2, 2));
    p.drawPath(Wavy(QPointF(xs[1] + 60, 236), QPointF(xs[1] + 6, 214), 1.5, 2));
    p.drawPath(Wavy(QPointF(xs[2] + 60, 190), QPointF(xs[2] + 6, 160), 1.5, 2));
    p.setPen(Qt::NoPen);
    p.restore();
    // Hairs above the skin: the growing one long, the resting one loose.
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(xs[0], top + 6));
            s.cubicTo(QPointF(xs[0], 50), QPointF(xs[0] + 6, 30), QPointF(xs[0] + 26, 10));
            return s;
        }(),
        9, 6, Rgb(58, 36, 24));
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(xs[1], top + 6));
            s.cubicTo(QPointF(xs[1], 60), QPointF(xs[1] + 4, 40), QPointF(xs[1] + 20, 22));
            return s;
        }(),
        9, 6, Rgb(58, 36, 24));
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(xs[2], top + 6));
            s.cubicTo(QPointF(xs[2], 66), QPointF(xs[2] + 4, 50), QPointF(xs[2] + 18, 34));
            return s;
        }(),
        8.5, 5.5, Rgb(58, 36, 24));
    // The cycle: from phase to phase, and from rest back to growth.
    const QColor accent = Rgb(30, 140, 230);
    Arrow(
        c,
        [&] {
            QPainterPath a(QPointF(xs[0] + 28, 60));
            a.quadTo(QPointF((xs[0] + xs[1]) / 2, 40), QPointF(xs[1] - 30, 60));
            return a;
        }(),
        accent, 3);
    Arrow(
        c,
        [&] {
            QPainterPath a(QPointF(xs[1] + 28, 60));
            a.quadTo(QPointF((xs[1] + xs[2]) / 2, 40), QPointF(xs[2] - 30, 60));
            return a;
        }(),
        accent, 3);
    Arrow(
        c,
        [&] {
            QPainterPath a(QPointF(xs[2] + 40, 80));
            a.cubicTo(QPointF(xs[2] + 70, 20), QPointF(xs[0] - 80, 0), QPointF(xs[0] - 40, 70));
            return a;
        }(),
        Rgb(30, 140, 230, 110), 2.2);
    return c.Done();
}

QImage FollicleDetail() {
    Canvas c;
    Ground(c, {250, 180});
    QPainter& p = c.p;
    const Skin skin{QRectF(16, 70, 448, 236), 16, 262};
    DrawSkinBlock(c, skin);
    const double top = skin.box.top() + 2;
    const double fx = 200; // where the follicle meets the surface
    QPainterPath clip;
    clip.addRoundedRect(skin.box, 10, 10);
    p.save();
    p.setClipPath(clip);
    // The follicle lies at a slant, as hairs grow; everything drawn in its
    // own upright frame, turned about its mouth.
    QTransform slant;
    slant.translate(fx, top);
    slant.rotate(-22);
    slant.translate(-fx, -top);
    // Arrector muscle: from the follicle's bulge below the gland up to the
    // underside of the epidermis, on the side the hair leans away from.
    {
        const QPointF a0 = slant.map(QPointF(fx + 17, top + 104));
        const QPointF a1 = slant.map(QPointF(fx + 17, top + 124));
        const QPointF b0(fx + 150, top + skin.epidermis + 2),
            b1(fx + 168, top + skin.epidermis + 3);
        QPainterPath m(a0);
        m.cubicTo(a0 + QPointF(40, -8), b0 + QPointF(-40, 50), b0);
        m.lineTo(b1);
        m.cubicTo(b1 + QPointF(-40, 60), a1 + QPointF(50, -6), a1);
        m.closeSubpath();
        QLinearGradient mg(a0, b1);
        mg.setColorAt(0, Rgb(206, 78, 88));
        mg.setColorAt(1, Rgb(236, 128, 128));
        p.setBrush(mg);
        p.drawPath(m);
        // Its fibres along its length.
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k < 6; ++k) {
            const double t = k / 6.0;
            const QPointF s0 = a0 * (1 - t) + a1 * t, s1 = b0 * (1 - t) + b1 * t;
            QPainterPath f(s0);
            f.cubicTo(s0 + QPointF(45, -7), s1 + QPointF(-40, 55), s1);
            p.setPen(QPen(k % 2 ? Rgb(170, 50, 60, 110) : Rgb(255, 190, 190, 110), 0.8));
            p.drawPath(f);
        }
        p.setPen(Qt::NoPen);
    }
    // A smaller neighbour in the same skin, so the picture reads as a
    // piece of scalp rather than a single organ.
    {
        const double nx = 70;
        QTransform lean;
        lean.translate(nx, top);
        lean.rotate(-22);
        lean.translate(-nx, -top);
        p.save();
        p.setTransform(lean, true);
        Sebaceous(c, QPointF(nx + 16, top + 42), 9, 1);
        Follicle(c, {nx, top, 168, 24, true, 8, false});
        Shaft(
            c,
            [&] {
                QPainterPath s(QPointF(nx, 164));
                s.lineTo(nx, top - 4);
                return s;
            }(),
            8, 8.5, Rgb(60, 38, 24));
        p.restore();
    }
    p.save();
    p.setTransform(slant, true);
    Sebaceous(c, QPointF(fx + 28, top + 62), 16, 1);
    // Duct of the gland into the follicle.
    p.setBrush(Rgb(240, 204, 110));
    p.drawRoundedRect(QRectF(fx + 8, top + 56, 22, 10), 5, 5);
    Follicle(c, {fx, top, 222, 42, true, 15, false});
    // The hair, from the matrix up through the skin.
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(fx, 214));
            s.lineTo(fx, top - 4);
            return s;
        }(),
        14, 14.5, Rgb(60, 38, 24));
    // Capillary loop into the papilla.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(190, 30, 40), 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath loop(QPointF(fx - 4, 246));
    loop.cubicTo(QPointF(fx - 8, 234), QPointF(fx - 3, 222), QPointF(fx, 222));
    loop.cubicTo(QPointF(fx + 3, 222), QPointF(fx + 8, 234), QPointF(fx + 4, 246));
    p.drawPath(loop);
    p.setPen(Qt::NoPen);
    p.restore();
    // Blood vessels at the foot of the dermis: an artery and a vein, with
    // a branch rising to the papilla.
    const QPointF foot = slant.map(QPointF(fx, 246));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(206, 52, 58, 220), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(Wavy(QPointF(16, 262), QPointF(464, 252), 3, 3));
    p.setPen(QPen(Rgb(80, 100, 190, 200), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(Wavy(QPointF(16, 274), QPointF(464, 266), 3, 3.5));
    p.setPen(QPen(Rgb(206, 52, 58, 220), 2, Qt::SolidLine, Qt::RoundCap));
    {
        QPainterPath b(QPointF(foot.x() + 30, 258));
        b.cubicTo(QPointF(foot.x() + 20, 252), QPointF(foot.x() + 8, 250), foot);
        p.drawPath(b);
    }
    p.setPen(Qt::NoPen);
    // A sweat gland, coiled deep in the dermis, its duct rising to the
    // surface.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(130, 156, 216, 230), 2.6, Qt::SolidLine, Qt::RoundCap));
    {
        QPainterPath duct(QPointF(420, top + 2));
        duct.cubicTo(QPointF(412, top + 60), QPointF(428, top + 120), QPointF(418, top + 160));
        p.drawPath(duct);
        QPainterPath coil(QPointF(418, top + 160));
        for (int k = 0; k < 7; ++k)
            coil.cubicTo(QPointF(400 + c.N(3), top + 166 + k * 3),
                         QPointF(436 + c.N(3), top + 172 + k * 3),
                         QPointF(418 + c.N(2), top + 164 + k * 3.5));
        p.drawPath(coil);
    }
    p.setPen(Qt::NoPen);
    p.restore();
    // The hairs above the skin, leaning with their follicles.
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(70 - 1, top - 2));
            s.cubicTo(QPointF(60, 48), QPointF(52, 34), QPointF(34, 22));
            return s;
        }(),
        8.5, 6, Rgb(60, 38, 24));
    Shaft(
        c,
        [&] {
            QPainterPath s(QPointF(fx - 2, top - 2));
            s.cubicTo(QPointF(182, 40), QPointF(170, 22), QPointF(140, 6));
            return s;
        }(),
        14.5, 9, Rgb(60, 38, 24));
    return c.Done();
}
