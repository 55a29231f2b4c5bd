// Draws the photo-like pictures the program installs or embeds: the
// knowledge base's problem pictures (one per symptom type, as the camera
// shows it at 200x) and the pictures of the knowledge documents. A
// developer tool, built by make_all.sh (see README.md); not part of the
// program.
//
//   photoart problems <folder>    "<English type>.bmp" and "nopicture.bmp"
//   photoart knowledge <folder>   the six pictures of the knowledge documents:
//       three illustrations as PNG, three magnified scalps as JPEG
//   photoart placeholders <resources>  the record windows' stand-in photos:
//       standard/photo/women.bmp, presetting/member_image/default.bmp,
//       presetting/product_image/nopicture.bmp
//
// Every picture comes from a fixed seed, so a run rewrites the same files.
#include "illustrations.h"
#include "scalpkit.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <opencv2/imgproc.hpp>

using namespace scalp;

namespace {

// -- building blocks of a scene ------------------------------------------------

struct Growth {
    // Grow treats both numbers as inclusive bounds, so maxHairs must not lie below minHairs. A
    // minHairs of 0 is allowed and leaves some places with an opening but no hair.
    int minHairs = 1, maxHairs = 3;
    // widthSpread is relative, a factor on the width, so the same value suits thin and thick
    // hairs. width also decides the size of the opening, through openingSize.
    double width = 10, widthSpread = 0.12;
    // Angles follow the picture's axes, where y grows downwards: 0.6 heads to the lower right,
    // -2.3 to the upper left. Grow uses half of `spread` for the direction a follicle's hairs
    // share and 0.35 of it for each single hair.
    double flow = 0.6, spread = 0.3; // growth direction and its scatter (radians)
    double lenMin = 280, lenMax = 460;
    double bend = 0.12;
    double tipTaper = 0.12;
    double fine = 0.1; // share of fine, miniaturised hairs
    HairLook hair;
    QColor opening{92, 52, 46};
    double openingAlpha = 0.7;
    double openingSize = 0.55; // opening radius per hair width
};

// One follicle as Grow lays it out: the centre of its opening, the opening's radius and the hairs
// that leave it. `hairs` may be empty while `r` is still above zero, so a bald follicle keeps an
// opening.
struct Unit {
    QPointF c;
    double r;
    std::vector<Strand> hairs;
};

// Lays the follicles out without painting anything. The result holds one Unit per place, in the
// order of `places`, even where no hair grows. Handing the same list to DrawOpenings and then to
// DrawUnitHairs is what keeps openings and roots together.
std::vector<Unit> Grow(Photo& ph, const std::vector<QPointF>& places, const Growth& g) {
    std::vector<Unit> units;
    for (const QPointF& c : places) {
        Unit u{c, 0, {}};
        // int() cuts the fraction off: with 1 and 3 hairs the bound passed is 2.999, and a value
        // of 2.4 gives 1 + 2 = 3 hairs. With a bound of plain 2 the largest count would be
        // practically out of reach.
        const int count = g.minHairs + int(ph.U(0, g.maxHairs - g.minHairs + 0.999));
        const double dir = g.flow + ph.N(g.spread * 0.5);
        for (int k = 0; k < count; ++k) {
            double w = g.width * (1 + ph.N(g.widthSpread));
            // A fine hair keeps 45 percent of its width, 4.5 instead of 10. This comes before the
            // root is placed, because the root's scatter is a quarter of the final width.
            if (ph.Chance(g.fine))
                w *= 0.45;
            // The hairs of one follicle fan out evenly round `dir`: three hairs get -0.13, 0 and
            // 0.13 radians, two get -0.065 and 0.065, a single one gets 0. The division by 2.0
            // keeps the half step that integer division would lose.
            const double a = dir + (k - (count - 1) / 2.0) * 0.13 + ph.N(g.spread * 0.35);
            const QPointF root = c + QPointF(ph.N(w * 0.25), ph.N(w * 0.25));
            const double len = ph.U(g.lenMin, g.lenMax);
            u.hairs.push_back(MakeStrand(root, a, len, w, ph.N(g.bend), g.tipTaper));
        }
        // The opening grows with the number of hairs and is taken from the nominal width, so a
        // fine hair does not shrink it. Width 10 and size 0.55 give 5.5 for one hair and 9.35 for
        // three; without a hair the factor is 0.65.
        u.r = g.width * g.openingSize * (1 + 0.35 * (count - 1));
        units.push_back(u);
    }
    return units;
}

void DrawOpenings(Photo& ph, const std::vector<Unit>& units, const Growth& g) {
    // Paints straight into the photo, so it has to run before the hairs are drawn; afterwards the
    // dark openings would lie on top of the shafts.
    QPainter p;
    Begin(p, ph.img, ph.s);
    for (const Unit& u : units)
        DrawOpening(p, u.c, u.r, g.opening, g.openingAlpha);
}

// Hairs with their blurred shadows. `look` may be changed per hair.
void DrawHairs(Photo& ph, const std::vector<Strand>& hairs,
               const std::function<HairLook(size_t)>& look, double shadowBlur = 1.4,
               bool rooted = true) {
    // A deep copy of the picture before any hair is on it. By the time SinkRoots runs, ph.img
    // already holds the hairs, and this copy is the one place where the bare skin, openings
    // included, can still be found.
    const QImage skin = ph.img.copy();
    // Shadows and hairs go to separate layers, so that the shadows can be blurred while the hairs
    // stay sharp, and so that the shadow of a later hair cannot fall on top of an earlier hair.
    QImage shadow = NewLayer(ph), hair = NewLayer(ph);
    // ph2 is the painter of the hair layer, not a second Photo.
    QPainter ps, ph2;
    Begin(ps, shadow, ph.s);
    Begin(ph2, hair, ph.s);
    // Later hairs lie over earlier ones, so the order of the list decides which is on top. `look`
    // receives the index within this list.
    for (size_t i = 0; i < hairs.size(); ++i)
        DrawHair(ph, ph2, ps, hairs[i], look(i));
    // Both painters must let go of their images before the layers are blurred and composed.
    ps.end();
    ph2.end();
    BlurLayer(shadow, shadowBlur * ph.s);
    // The shadow layer goes on first, the hairs over it; the other way round the shadows would
    // dull the shafts.
    Compose(ph, shadow, QPainter::CompositionMode_SourceOver);
    Compose(ph, hair, QPainter::CompositionMode_SourceOver);
    // Shafts that cross the whole field have no root in the picture and pass false here.
    if (rooted)
        SinkRoots(ph, skin, hairs);
}

// Flattens the follicles into one list, follicle by follicle, which is the form DrawHairs takes.
// The strands are copied, so the units stay as they were.
std::vector<Strand> AllHairs(const std::vector<Unit>& units) {
    std::vector<Strand> out;
    for (const Unit& u : units)
        for (const Strand& s : u.hairs)
            out.push_back(s);
    return out;
}

// Gives all hairs of the units one common look. Capturing `look` by reference is enough, since
// DrawHairs has finished with the function when it returns.
void DrawUnitHairs(Photo& ph, const std::vector<Unit>& units, const HairLook& look) {
    DrawHairs(ph, AllHairs(units), [&](size_t) { return look; });
}

// A soft round mask (0..1) on the photo's full-size grid.
cv::Mat Spot(Photo& ph, QPointF c, double r, double soft = 0.6) {
    // The mask has the size of the photo's pixel grid, while `c` and `r` are in picture units; S
    // converts between the two. `r` and `soft` are divisors and must be above zero.
    cv::Mat m(ph.img.height(), ph.img.width(), CV_32F, cv::Scalar(0));
    const double S = ph.s;
    // Limits the work to the square round the spot, clipped to the picture. For a spot wholly
    // outside, no pixel passes the distance test and the mask stays zero.
    const int x0 = std::max(0, int((c.x() - r) * S)),
              x1 = std::min(m.cols, int((c.x() + r) * S) + 1);
    const int y0 = std::max(0, int((c.y() - r) * S)),
              y1 = std::min(m.rows, int((c.y() + r) * S) + 1);
    for (int y = y0; y < y1; ++y) {
        float* row = m.ptr<float>(y);
        for (int x = x0; x < x1; ++x) {
            // Distance from the centre in radii, so 1 is the edge whatever the size of the spot.
            const double d = std::hypot(x / S - c.x(), y / S - c.y()) / r;
            if (d < 1) {
                // The mask is full up to a distance of 1 - soft and then falls smoothly to zero at
                // the edge. With soft 0.6 it is 1 up to 0.4; at 0.7, t is 0.5 and the value 0.25 *
                // 2 = 0.5. The curve is flat at both ends, so no ring shows.
                const double t = std::min(1.0, (1 - d) / soft);
                row[x] = float(t * t * (3 - 2 * t));
            }
        }
    }
    return m;
}

// The empty start for collecting spots with MaxInto. Size and type match what Spot returns, which
// cv::max requires.
cv::Mat Zero(Photo& ph) {
    return cv::Mat(ph.img.height(), ph.img.width(), CV_32F, cv::Scalar(0));
}

// Joins masks by the larger value instead of the sum, so overlapping spots stay within 0..1: two
// spots of 0.5 give 0.5, and the overlap is not tinted harder than its parts. Works in place on
// `acc`.
void MaxInto(cv::Mat& acc, const cv::Mat& m) {
    cv::max(acc, m, acc);
}

// Fine scales over the skin: many small translucent flakes.
void Scaling(Photo& ph, int count, double rMin, double rMax, QColor colour, double alpha,
             const cv::Mat* where = nullptr) {
    // Flakes and their shadows get layers of their own because they are blurred by different
    // amounts. What is already on the photo lies under the flakes, so calling this before or after
    // the hairs decides whether the scale sits on the skin or on the hair too.
    QImage layer = NewLayer(ph), shadow = NewLayer(ph);
    QPainter p, s;
    Begin(p, layer, ph.s);
    Begin(s, shadow, ph.s);
    // `count` is meant for a field of 320 x 240 and is scaled by area to keep the density. A field
    // of 480 x 320 has twice the area, so 180 becomes 360.
    count = int(std::lround(count * ph.w * ph.h / (320.0 * 240.0)));
    for (int i = 0; i < count; ++i) {
        const QPointF c = ph.Anywhere(10);
        // With a mask, a flake is dropped the more readily the lower the mask is at its centre.
        // Dropped flakes are not replaced, so fewer than `count` may appear. The clamp keeps the
        // lookup inside the mask for a point at or beyond the edge.
        if (where) {
            const int x = std::clamp(int(c.x() * ph.s), 0, where->cols - 1);
            const int y = std::clamp(int(c.y() * ph.s), 0, where->rows - 1);
            if (ph.U(0, 1) > where->at<float>(y, x))
                continue;
        }
        DrawFlake(ph, p, s, c, ph.U(rMin, rMax), colour, alpha * ph.U(0.6, 1.0), ph.U(1.0, 1.8));
    }
    p.end();
    s.end();
    // The shadow is blurred more than the flakes: it should melt into the ground, while the flakes
    // only lose their hard polygon edges.
    BlurLayer(shadow, 1.0 * ph.s);
    BlurLayer(layer, 0.35 * ph.s);
    Compose(ph, shadow, QPainter::CompositionMode_SourceOver);
    Compose(ph, layer, QPainter::CompositionMode_SourceOver);
}

// Fine red vessels shining through thin skin.
void Capillaries(Photo& ph, int count, double alpha) {
    QImage layer = NewLayer(ph);
    QPainter p;
    Begin(p, layer, ph.s);
    p.setBrush(Qt::NoBrush);
    // A std::function, because the vessel calls itself for its branches, which a plain lambda held
    // in `auto` cannot do by name. Angle and width are passed by value, so a branch wanders off
    // without bending its parent.
    std::function<void(QPointF, double, double, int)> vessel = [&](QPointF a, double ang,
                                                                   double width, int depth) {
        QPainterPath path(a);
        QPointF q = a;
        const int steps = int(ph.U(18, 40));
        for (int i = 0; i < steps; ++i) {
            ang += ph.N(0.35);
            q += QPointF(std::cos(ang), std::sin(ang)) * ph.U(2.5, 4.5);
            path.lineTo(q);
            // Branching stops at depth 2, so there are at most a vessel, its branches and their
            // branches. Each level has 0.7 of the width before it: 1.0, 0.7, 0.49.
            if (depth < 2 && ph.Chance(0.06))
                vessel(q, ang + (ph.Chance(0.5) ? 0.9 : -0.9), width * 0.7, depth + 1);
        }
        // The pen is set after the loop because branches drawn meanwhile have left their own pen
        // in the shared painter. Opacity falls by a quarter of the start value per level: with
        // alpha 0.7 it is 178, 133 and 89.
        p.setPen(QPen(QColor(175, 30, 45, int(255 * alpha * (1 - 0.25 * depth))), width,
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    };
    for (int i = 0; i < count; ++i)
        vessel(ph.Anywhere(20), ph.U(0, 2 * M_PI), ph.U(0.7, 1.2), 0);
    p.end();
    BlurLayer(layer, 0.9 * ph.s);
    // Multiplying darkens the skin instead of covering it, so its texture still shows through the
    // vessels.
    Compose(ph, layer, QPainter::CompositionMode_Multiply);
}

// Gloss of a wet, oily film: the microscope's ring of lamps mirrored by
// the relief of the surface. Each bump of the film shines where its slope
// turns one of the lamps towards the lens, which gives the crescent
// glints of an oily scalp. `cell` is the size of the bumps; `wide` adds
// broad sheets where the film lies thick.
void OilSheen(Photo& ph, double amount, double wide, double cell = 6) {
    // The height of the relief grows with the size of its bumps. Bumps twice as wide are also
    // twice as high, so the slopes, and with them the glints, stay alike for different cells.
    cv::Mat height = Noise(ph, cell, 2) * float(cell * ph.s * 0.55);
    cv::Mat dx, dy;
    // The 3 x 3 Sobel kernel answers a ramp of slope 1 with 8; the factor 1/8 turns the result
    // into true height per pixel, which the surface normal below needs.
    cv::Sobel(height, dx, CV_32F, 1, 0, 3, 1 / 8.0);
    cv::Sobel(height, dy, CV_32F, 0, 1, 3, 1 / 8.0);
    cv::Mat spec(height.size(), CV_32F, cv::Scalar(0));
    const int lamps = 8;
    const double tilt = 0.3; // half the lamps' angle from the axis
    for (int y = 0; y < spec.rows; ++y) {
        float* s = spec.ptr<float>(y);
        const float* gx = dx.ptr<float>(y);
        const float* gy = dy.ptr<float>(y);
        for (int x = 0; x < spec.cols; ++x) {
            // The normal of a height field is (-dh/dx, -dh/dy, 1). It is not of unit length, hence
            // the division by `nl` further down.
            const double nx = -gx[x], ny = -gy[x], nz = 1;
            const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            double sum = 0;
            for (int k = 0; k < lamps; ++k) {
                // The lamps stand evenly on a ring, 45 degrees apart. (hx, hy, hz) is the
                // direction the surface must face to mirror that lamp into the lens; it already
                // has unit length.
                const double a = k * 2 * M_PI / lamps;
                const double hx = std::cos(a) * std::sin(tilt), hy = std::sin(a) * std::sin(tilt);
                const double hz = std::cos(tilt);
                // Cosine of the angle between surface and mirror direction; the high power leaves
                // a narrow glint. On flat film it is cos 0.3 = 0.955, whose 220th power is about
                // 0.00004, so flat ground stays dark. A slope of about 0.31 towards a lamp gives 1
                // and full shine.
                const double d = std::max(0.0, (nx * hx + ny * hy + nz * hz) / nl);
                sum += std::pow(d, 220.0);
            }
            s[x] = float(std::min(1.0, sum));
        }
    }
    cv::GaussianBlur(spec, spec, cv::Size(), 0.5 * ph.s);
    // The sheets are held to 0.35 of `wide`, a factor of 0.28 for 0.8, and joined by maximum, so
    // they fill the space between the glints without washing them out. A `wide` of 0 skips the
    // step.
    if (wide > 0) {
        cv::Mat sheet = Patches(ph, 40, 0.3, 0.7, 2) * float(wide * 0.35);
        cv::GaussianBlur(sheet, sheet, cv::Size(), 3 * ph.s);
        spec = cv::max(spec, sheet);
    }
    Glow(ph, spec, amount, QColor(255, 250, 236));
}

constexpr int kJpegQuality = 88;

void Save(const QImage& img, const QString& path) {
    // PNG files are written with the strongest compression; the photo-like
    // pictures of the knowledge documents as JPEG, which holds their grain
    // and soft gradients in a fraction of the bytes.
    const char* format = "PNG";
    // In Qt a PNG quality of 0 asks for the smallest file, not the worst picture, since PNG loses
    // nothing. -1 below leaves the choice to Qt.
    int quality = 0;
    // The format follows the file name's ending, compared with case. A name with another ending
    // than these two is written as PNG.
    if (path.endsWith(".bmp")) {
        format = "BMP";
        quality = -1;
    } else if (path.endsWith(".jpg")) {
        format = "JPG";
        quality = kJpegQuality;
    }
    // A failed write ends the whole run with status 1, which is why the callers need no check of
    // their own. Pictures saved before it stay on disk.
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// Standard hair looks.
HairLook DarkHair() {
    // The defaults of HairLook, returned by value so that a picture can change single fields for
    // itself.
    return HairLook{};
}

// The look for shafts seen close up, where colour, cuticle and translucency have to show. The
// close-up pictures start from it and change what their symptom needs.
HairLook BrownShaft() {
    HairLook h;
    h.edge = QColor(38, 22, 12);
    h.body = QColor(92, 58, 34);
    h.shine = QColor(236, 214, 190);
    h.shineAlpha = 0.6;
    h.cuticle = 0.6;
    h.translucent = 0.5;
    h.shadow = 0.3;
    return h;
}

// The common starting point for the skin. Pictures overwrite single fields of their copy, which
// has to happen before PaintSkin.
SkinLook HealthySkin() {
    SkinLook k;
    k.base = QColor(228, 196, 180);
    k.mottle = 0.04;
    k.redness = 0.18;
    k.lines = 0.3;
    return k;
}

// -- the problem pictures --------------------------------------------------------
// 320 x 240, the camera's aspect; hair widths of about ten pixels are a
// 200x view of terminal hairs.

// The field of the pictures being drawn: 320 x 240 for the problem
// pictures, 480 x 320 for the knowledge documents.
int kW = 320, kH = 240;

CameraLook Camera() {
    return CameraLook{};
}

QImage NormalHairFollicle(unsigned seed) {
    // The basic order of a skin picture: skin, follicles laid out, openings, hairs, Finish. Each
    // step paints over the one before, so a symptom is placed by where in this order it is drawn.
    Photo ph(kW, kH, seed);
    PaintSkin(ph, HealthySkin());
    Growth g;
    g.width = 11;
    g.minHairs = 2;
    g.maxHairs = 3;
    g.flow = 0.45;
    g.fine = 0.0;
    auto units = Grow(ph, PlaceUnits(ph, 6, 78, 30), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    return Finish(ph, Camera());
}

QImage NormalScalp(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(232, 205, 192);
    k.redness = 0.12;
    PaintSkin(ph, k);
    Growth g;
    g.width = 9;
    g.minHairs = 1;
    g.maxHairs = 3;
    g.flow = -2.3;
    g.fine = 0.05;
    auto units = Grow(ph, PlaceUnits(ph, 8, 66, 20), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    return Finish(ph, Camera());
}

QImage ShrivelledFollicle(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k;
    k.base = QColor(214, 186, 166);
    k.mottle = 0.06;
    k.redness = 0.1;
    k.lines = 0.6;
    k.spacing = 26;
    PaintSkin(ph, k);
    Growth g;
    g.width = 5.5;
    g.widthSpread = 0.25;
    // With 0 to 1 hairs some follicles come out bald. Grow still returns them, so they get their
    // pit and folds below like the others.
    g.minHairs = 0;
    g.maxHairs = 1;
    g.fine = 0.35;
    g.lenMin = 40;
    g.lenMax = 120;
    g.tipTaper = 0.4;
    g.flow = 0.9;
    g.opening = QColor(80, 50, 42);
    g.openingSize = 0.8;
    auto places = PlaceUnits(ph, 9, 62, 22);
    auto units = Grow(ph, places, g);
    // Each opening is a small sunken pit, puckered by fine folds running
    // into it.
    {
        // The block ends the painter before DrawUnitHairs copies and composes the photo.
        QPainter p;
        Begin(p, ph.img, ph.s);
        for (Unit& u : units) {
            const double r = ph.U(3.2, 4.6);
            // Nine folds, 40 degrees apart with a little scatter, run outwards from the pit. They
            // start at 0.8 of the radius, inside the pit that is painted afterwards, so their
            // inner ends disappear in the dark.
            for (int f = 0; f < 9; ++f) {
                const double a = f * 2 * M_PI / 9 + ph.N(0.2);
                const double len = ph.U(7, 13);
                QPainterPath fold(u.c + QPointF(std::cos(a), std::sin(a)) * r * 0.8);
                fold.quadTo(u.c + QPointF(std::cos(a + 0.25), std::sin(a + 0.25)) * (r + len * 0.5),
                            u.c + QPointF(std::cos(a + 0.1), std::sin(a + 0.1)) * (r + len));
                // drawPath also fills a curve with the current brush, which after the first
                // follicle would be the gradient of the last pit.
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(120, 78, 64, 110), 0.9, Qt::SolidLine, Qt::RoundCap));
                p.drawPath(fold);
                p.setPen(QPen(QColor(250, 232, 220, 80), 0.7, Qt::SolidLine, Qt::RoundCap));
                // The same fold again in a light tone, shifted to the lower right. Dark line and
                // light edge together read as a furrow lit from the upper left.
                p.drawPath(fold.translated(0.7, 0.7));
            }
            p.setPen(Qt::NoPen);
            QRadialGradient pit(u.c, r * 1.6);
            pit.setColorAt(0, QColor(60, 36, 30, 230));
            pit.setColorAt(0.5, QColor(95, 60, 50, 160));
            // The gradient is fully transparent at its own radius, the half width of the ellipse,
            // so the pit fades into the skin at its sides.
            pit.setColorAt(1, QColor(140, 95, 80, 0));
            p.setBrush(pit);
            p.drawEllipse(u.c, r * 1.6, r * 1.4);
        }
    }
    HairLook h = DarkHair();
    h.body = QColor(88, 66, 52);
    h.edge = QColor(50, 34, 26);
    h.shineAlpha = 0.25;
    DrawUnitHairs(ph, units, h);
    Scaling(ph, 40, 1.5, 4, QColor(245, 238, 228), 0.55);
    CameraLook c = Camera();
    c.exposure = 0.98;
    return Finish(ph, c);
}

QImage FollicularNecrosis(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(214, 172, 152);
    k.redness = 0.3;
    k.lines = 0.35;
    PaintSkin(ph, k);
    auto places = PlaceUnits(ph, 7, 74, 26);
    // Brownish-red inflamed ground around the dead follicles.
    cv::Mat red = Zero(ph);
    // The grounds are gathered in one mask and tinted once. Tinting follicle by follicle would
    // darken the places where neighbouring grounds overlap twice.
    for (const QPointF& c : places)
        MaxInto(red, Spot(ph, c, ph.U(22, 30), 0.8));
    Tint(ph, red, 0.96, 0.78, 0.74);
    // Declared outside the block, since the shadows are blurred and composed after both painters
    // have ended.
    QImage shadow = NewLayer(ph);
    {
        QPainter p, s;
        Begin(p, ph.img, ph.s);
        Begin(s, shadow, ph.s);
        for (const QPointF& c : places) {
            // A dark crust where the follicle was: rough, blackish brown,
            // with a dull red rim.
            const double r = ph.U(7, 11);
            // The rim is 1.45 times the crust's radius, 14.5 for 10, and is painted first, so that
            // it shows as an uneven red border where the crust leaves it free.
            QPolygonF rim = Blob(ph, c, r * 1.45, 0.3, 9);
            p.setBrush(QColor(130, 48, 40, 170));
            p.drawPolygon(rim);
            QPolygonF crust = Blob(ph, c, r, 0.4, 9, ph.U(1.0, 1.4), ph.U(0, M_PI));
            s.setBrush(QColor(40, 15, 10, 120));
            s.drawPolygon(crust.translated(1.2, 1.6));
            QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.3);
            g.setColorAt(0, QColor(92, 48, 34));
            g.setColorAt(0.6, QColor(48, 22, 16));
            g.setColorAt(1, QColor(30, 14, 10));
            p.setBrush(g);
            p.drawPolygon(crust);
            // Cracks and a dull glint on the crust.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(20, 8, 5, 200), 0.8));
            for (int k2 = 0; k2 < 3; ++k2) {
                const double a = ph.U(0, 2 * M_PI);
                p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.1,
                           c + QPointF(std::cos(a), std::sin(a)) * r * 0.8);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 150, 130, 70));
            p.drawEllipse(c + QPointF(-r * 0.35, -r * 0.35), r * 0.3, r * 0.2);
        }
    }
    BlurLayer(shadow, 1.0 * ph.s);
    // The shadows are laid on after the crusts. Multiply lets them darken the skin at the lower
    // right without covering the cracks and tones already painted.
    Compose(ph, shadow, QPainter::CompositionMode_Multiply);
    // Broken stubs: short blunt remains of hairs in a few of them.
    std::vector<Strand> stubs;
    // Each second place gets a stub, so crusts with and without remains lie side by side. The
    // stubs are 10 to 22 long, against the 280 and more of a grown hair in Growth.
    for (size_t i = 0; i < places.size(); ++i)
        if (i % 2 == 0)
            stubs.push_back(MakeStrand(places[i], 0.7 + ph.N(0.3), ph.U(10, 22), 7, 0));
    HairLook h = DarkHair();
    h.shineAlpha = 0.3;
    DrawHairs(ph, stubs, [&](size_t) { return h; });
    // A few healthy hairs from outside still cross the field.
    Growth g;
    g.width = 9;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 0.7;
    // The roots lie left of the picture, so neither they nor an opening are seen. At angle 0.7 the
    // shortest hair, 280 long, still reaches about 214 to the right, from x = -30 to 184.
    auto far = Grow(ph, {QPointF(-30, 40), QPointF(-20, 170)}, g);
    DrawUnitHairs(ph, far, DarkHair());
    return Finish(ph, Camera());
}

QImage FollicularKeratinization(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(222, 192, 172);
    k.lines = 0.45;
    PaintSkin(ph, k);
    Growth g;
    g.width = 10;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 0.35;
    g.fine = 0;
    auto places = PlaceUnits(ph, 7, 72, 26);
    auto units = Grow(ph, places, g);
    DrawOpenings(ph, units, g);
    // A horny plug of keratin in each opening, dull and whitish.
    {
        QPainter p;
        Begin(p, ph.img, ph.s);
        // The plug is a fifth wider than the opening and so hides it. It is painted before the
        // hairs, which then seem to come out through the horn.
        for (const Unit& u : units)
            DrawDome(p, u.c, u.r * 1.2, u.r * 1.05, QColor(226, 214, 190), 0.95, 0.35);
    }
    DrawUnitHairs(ph, units, DarkHair());
    // Casts of keratin round every hair's exit: a rough, frosted sleeve a
    // little way up the shaft and a collar of scale round the opening.
    QImage cast = NewLayer(ph), layer = NewLayer(ph), shadow = NewLayer(ph);
    {
        QPainter c;
        Begin(c, cast, ph.s);
        for (const Unit& u : units)
            for (const Strand& hs : u.hairs) {
                // Part returns a strand of its own, so widening the sleeve leaves the hair
                // unchanged. 7 to 12 percent of a hair between 280 and 460 long makes a sleeve of
                // about 20 to 55.
                Strand sleeve = Part(hs, 0, ph.U(0.07, 0.12));
                for (size_t j = 0; j < sleeve.width.size(); ++j) {
                    const double f = double(j) / sleeve.width.size();
                    // The sleeve is 1.55 times as thick as the hair at the root and narrows to
                    // about 1.05 at its end. The sine adds up to 0.15 either way, which makes the
                    // outline lumpy.
                    sleeve.width[j] *= 1.55 - 0.5 * f + 0.15 * std::sin(j * 1.3);
                }
                c.setBrush(QColor(242, 236, 224, 170));
                // The bounds run across the shaft from edge to edge, -1 to 1. The second, brighter
                // ribbon from 0.1 to 0.75 covers part of one half and makes the sleeve look round.
                c.drawPolygon(Ribbon(sleeve, -1, 1));
                c.setBrush(QColor(255, 255, 255, 110));
                c.drawPolygon(Ribbon(sleeve, 0.1, 0.75));
            }
        QPainter p, s;
        Begin(p, layer, ph.s);
        Begin(s, shadow, ph.s);
        for (const Unit& u : units) {
            const int flakes = 7;
            for (int k2 = 0; k2 < flakes; ++k2) {
                // The flakes stand evenly round the opening, about 0.9 radians apart before
                // scatter, at 1.2 to 1.9 times its radius. They form a collar beside the opening
                // and do not fill it.
                const double a = k2 * 2 * M_PI / flakes + ph.N(0.3);
                const double d = u.r * ph.U(1.2, 1.9);
                DrawFlake(ph, p, s, u.c + QPointF(std::cos(a), std::sin(a)) * d, ph.U(2.8, 4.5),
                          QColor(244, 238, 226), 0.85, ph.U(1.2, 1.8));
            }
        }
    }
    BlurLayer(cast, 0.7 * ph.s);
    BlurLayer(shadow, 1.2 * ph.s);
    BlurLayer(layer, 0.3 * ph.s);
    // From bottom to top: sleeves over the hairs, the shadows of the flakes, then the flakes
    // themselves.
    Compose(ph, cast, QPainter::CompositionMode_SourceOver);
    Compose(ph, shadow, QPainter::CompositionMode_SourceOver);
    Compose(ph, layer, QPainter::CompositionMode_SourceOver);
    Scaling(ph, 30, 1.5, 3.5, QColor(245, 240, 230), 0.5);
    return Finish(ph, Camera());
}

QImage FollicleInflammation(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(226, 180, 164);
    k.redness = 0.35;
    PaintSkin(ph, k);
    Growth g;
    g.width = 10;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 0.55;
    g.opening = QColor(120, 40, 40);
    auto places = PlaceUnits(ph, 6, 80, 30);
    auto units = Grow(ph, places, g);
    // Red swollen papules round the follicles.
    cv::Mat red = Zero(ph);
    // The papules sit on the follicles because they use the centres from Grow. The tint comes
    // before openings and hairs, which keep their own colours.
    for (const Unit& u : units)
        MaxInto(red, Spot(ph, u.c, ph.U(20, 30), 0.9));
    Tint(ph, red, 1.02, 0.62, 0.64);
    {
        // The swelling catches the light on its upper left.
        QPainter p;
        Begin(p, ph.img, ph.s);
        for (const Unit& u : units) {
            // Gradient and ellipse share a centre shifted by (-8, -8), so the light falls on one
            // flank of the papule. A centred highlight would make it look flat.
            QRadialGradient hl(u.c + QPointF(-8, -8), 14);
            hl.setColorAt(0, QColor(255, 230, 225, 70));
            hl.setColorAt(1, QColor(255, 230, 225, 0));
            p.setBrush(hl);
            p.drawEllipse(u.c + QPointF(-8, -8), 14, 12);
        }
    }
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    // Pustules: yellow-white heads on some of them.
    QPainter p;
    Begin(p, ph.img, ph.s);
    // The heads are drawn last and cover the hair where it leaves the skin. They sit slightly off
    // the centre, and every second follicle has none.
    for (size_t i = 0; i < units.size(); ++i)
        if (i % 2 == 0)
            DrawDome(p, units[i].c + QPointF(-2, 2), ph.U(6, 8), ph.U(5, 7), QColor(238, 214, 150),
                     0.92, 0.9);
    p.end();
    return Finish(ph, Camera());
}

QImage FollicleBlockage(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(224, 192, 166);
    PaintSkin(ph, k);
    OilSheen(ph, 0.35, 0.0, 5);
    auto places = PlaceUnits(ph, 8, 70, 26);
    // Enlarged openings with a dark rim, stopped by plugs of waxy sebum
    // and horn that bulge out of them; most hold no hair any more, some
    // plugs darkened at the top where they meet the air.
    {
        QPainter p;
        Begin(p, ph.img, ph.s);
        for (size_t i = 0; i < places.size(); ++i) {
            const QPointF c = places[i];
            // A yellowish stain that fades to nothing at 24 units; it goes under the rim and the
            // plug.
            QRadialGradient halo(c, 24);
            halo.setColorAt(0, QColor(180, 130, 70, 120));
            halo.setColorAt(1, QColor(180, 130, 70, 0));
            p.setBrush(halo);
            p.drawEllipse(c, 24, 22);
            // The dark blob is 1.18 times the plug's size, so a rim stays visible round the wax:
            // for r = 10 it reaches 11.8, the dome 10 sideways and 8.6 upwards.
            const double r = ph.U(9, 12.5);
            p.setBrush(QColor(95, 62, 34, 210));
            p.drawPolygon(Blob(ph, c, r * 1.18, 0.12, 9));
            // Numbers 1, 4, 7 and so on get the darker wax and, below, the dark spot on top. Both
            // tests must use the same remainder.
            const QColor wax = i % 3 == 1 ? QColor(176, 136, 70) : QColor(236, 208, 138);
            DrawDome(p, c, r, r * 0.86, wax, 0.94, 0.75);
            if (i % 3 == 1) {
                QRadialGradient top(c, r * 0.5);
                top.setColorAt(0, QColor(60, 40, 20, 210));
                top.setColorAt(1, QColor(60, 40, 20, 0));
                p.setBrush(top);
                p.drawEllipse(c, r * 0.5, r * 0.45);
            }
        }
    }
    // Hairs from the two open follicles and from outside the field.
    Growth g;
    g.width = 9.5;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 2.6;
    // Needs at least four places, since places[3] is read. The two inner roots are moved beside
    // their plugs so that the hair does not pierce the wax. The other two lie right of the 320
    // wide field; direction 2.6 points to the lower left and brings their hairs into view.
    auto open = Grow(ph,
                     {places[0] + QPointF(14, -10), places[3] + QPointF(-14, 12), QPointF(340, 30),
                      QPointF(345, 200)},
                     g);
    DrawOpenings(ph, open, g);
    DrawUnitHairs(ph, open, DarkHair());
    return Finish(ph, Camera());
}

QImage MinorDandruff(unsigned seed) {
    Photo ph(kW, kH, seed);
    PaintSkin(ph, HealthySkin());
    Growth g;
    g.width = 9.5;
    g.minHairs = 1;
    g.maxHairs = 3;
    g.flow = -0.4;
    auto units = Grow(ph, PlaceUnits(ph, 7, 70, 20), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    // Loose white flakes, a few large and many small, lying on skin and
    // hair alike.
    QImage layer = NewLayer(ph), shadow = NewLayer(ph);
    QPainter p, s;
    Begin(p, layer, ph.s);
    Begin(s, shadow, ph.s);
    // Drawn after the hairs, so the flakes rest on them too. The large ones come first and the
    // small ones may lie on top.
    for (int i = 0; i < 9; ++i)
        DrawFlake(ph, p, s, ph.Anywhere(-10), ph.U(7, 14), QColor(250, 248, 240), 0.9,
                  ph.U(1.1, 1.8));
    for (int i = 0; i < 30; ++i)
        DrawFlake(ph, p, s, ph.Anywhere(), ph.U(2, 4.5), QColor(250, 246, 238), 0.85, 1.3);
    p.end();
    s.end();
    BlurLayer(shadow, 1.3 * ph.s);
    BlurLayer(layer, 0.3 * ph.s);
    Compose(ph, shadow, QPainter::CompositionMode_SourceOver);
    Compose(ph, layer, QPainter::CompositionMode_SourceOver);
    return Finish(ph, Camera());
}

QImage ScalpEczema(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(220, 170, 152);
    k.redness = 0.5;
    k.lines = 0.55;
    k.spacing = 22;
    PaintSkin(ph, k);
    // Raw red patches with irregular borders...
    cv::Mat patch = Patches(ph, 45, -0.1, 0.35, 3);
    Tint(ph, patch, 1.03, 0.6, 0.62);
    cv::Mat deep = Patches(ph, 20, 0.3, 0.3, 2);
    // The product confines the deep spots to the red patches: outside a patch the mask is 0, and
    // 0.8 inside a patch of 0.5 gives 0.4. `wet` is limited in the same way.
    deep = deep.mul(patch);
    Tint(ph, deep, 0.92, 0.75, 0.78);
    // ...weeping, glossy in places...
    cv::Mat wet = Patches(ph, 8, 0.45, 0.3, 2);
    wet = wet.mul(patch);
    cv::GaussianBlur(wet, wet, cv::Size(), 0.7 * ph.s);
    Glow(ph, wet, 0.55, QColor(255, 235, 230));
    Growth g;
    g.width = 9;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 0.9;
    auto units = Grow(ph, PlaceUnits(ph, 5, 80, 20), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    // ...with yellowish crusts and scales on them.
    Scaling(ph, 140, 2.5, 7, QColor(236, 214, 160), 0.85, &patch);
    // The mask that coloured the patches also steers both layers of scale, so crusts gather where
    // the skin is red and the ground between stays bare.
    Scaling(ph, 60, 1.5, 4, QColor(248, 240, 228), 0.7, &patch);
    return Finish(ph, Camera());
}

// Hair shafts close up: a few hairs lying across the field.
std::vector<Strand> ShaftsAcross(Photo& ph, int count, double width, double angle) {
    std::vector<Strand> out;
    for (int i = 0; i < count; ++i) {
        // Spreads the shafts evenly about the middle: three get -1/3, 0 and 1/3, which at a height
        // of 240 means 84 above, the centre and 84 below. A single shaft gets 0.
        const double off = (i + 0.5) / count - 0.5;
        const QPointF c(ph.w / 2.0 + ph.N(10), ph.h / 2.0 + off * ph.h * 1.05 + ph.N(8));
        const double a = angle + ph.N(0.08);
        const QPointF d(std::cos(a), std::sin(a));
        // Starts 260 before the centre point and runs for 520, so the centre is the middle of the
        // shaft. At an angle of 0.32 it reaches about 247 to each side, beyond the 160 of half a
        // picture, and no end is seen.
        out.push_back(MakeStrand(c - d * 260, a, 520, width * (1 + ph.N(0.06)), ph.N(0.05)));
        // The shaft carries its width the whole way; it is no emerging root.
        for (double& w : out.back().width)
            w = width * (1 + 0.02 * std::sin(w));
    }
    return out;
}

SkinLook BlurredGround() {
    SkinLook k = HealthySkin();
    k.base = QColor(218, 190, 176);
    k.lines = 0.15;
    k.pores = 0.4;
    return k;
}

// The skin below lies out of the close focus.
void Defocus(Photo& ph, double sigma) {
    // The matrix wraps the image's own pixels without copying, so the blur lands in the photo
    // directly. This relies on four bytes per pixel and on passing the real row length. It blurs
    // what is there, so it has to come after PaintSkin and before the hairs.
    cv::Mat m(ph.img.height(), ph.img.width(), CV_8UC4, ph.img.bits(), ph.img.bytesPerLine());
    cv::GaussianBlur(m, m, cv::Size(), sigma * ph.s);
}

QImage NormalHair(unsigned seed) {
    Photo ph(kW, kH, seed);
    PaintSkin(ph, BlurredGround());
    Defocus(ph, 2.0);
    auto shafts = ShaftsAcross(ph, 3, 26, -0.32);
    HairLook h = BrownShaft();
    h.cuticle = 0.55;
    // The shafts lie clear of the skin, hence the softer shadow of 2.5. `rooted` is false because
    // both ends are outside the picture.
    DrawHairs(
        ph, shafts, [&](size_t) { return h; }, 2.5, false);
    return Finish(ph, Camera());
}

QImage DamagedHairPulp(unsigned seed) {
    Photo ph(kW, kH, seed);
    PaintSkin(ph, BlurredGround());
    Defocus(ph, 2.0);
    auto shafts = ShaftsAcross(ph, 3, 28, 0.28);
    HairLook h = BrownShaft();
    h.body = QColor(122, 82, 50);
    h.translucent = 0.9;
    h.shineAlpha = 0.4;
    DrawHairs(
        ph, shafts, [&](size_t) { return h; }, 2.5, false);
    // The medulla, the shaft's core, seen through the translucent cortex:
    // a channel of uneven width, broken off in places, with air-filled
    // hollows that show pale and cracks running out into the cortex.
    QImage core = NewLayer(ph);
    QPainter p;
    Begin(p, core, ph.s);
    for (const Strand& s : shafts) {
        // Walks along the shaft in shares of its length. On a shaft of 520 the pieces of core are
        // 26 to 83 long and the gaps between them 5 to 31.
        double t = ph.U(0, 0.04);
        while (t < 1) {
            const double len = ph.U(0.05, 0.16);
            Strand seg = Part(s, t, std::min(1.0, t + len));
            // Pieces at the very end can be too short to give a ribbon. The test also keeps the
            // division by size - 1 below away from zero.
            if (seg.pts.size() > 3) {
                const double base = ph.U(0.18, 0.3);
                for (size_t j = 0; j < seg.width.size(); ++j) {
                    const double f = double(j) / (seg.width.size() - 1);
                    // Shapes a piece of core: it starts blunt at 0.45 of its thickness, swells to
                    // full at about 0.4 of its length and runs out to a point. The second sine
                    // adds unevenness, and `base` keeps the core to 18 to 30 percent of the shaft.
                    seg.width[j] *= base * std::sin(M_PI * std::min(1.0, 0.15 + f * 0.85)) *
                                    (0.8 + 0.3 * std::sin(j * 0.4));
                }
                p.setBrush(QColor(38, 20, 10, 170));
                p.drawPolygon(Ribbon(seg, -1, 1));
            }
            t += len + ph.U(0.01, 0.06);
        }
        for (int k = 0; k < 8; ++k) {
            // Taken from size - 2, so that the next point, which gives the direction, exists as
            // well.
            const size_t i = size_t(ph.U(0.04, 0.96) * (s.pts.size() - 2));
            const QPointF d = s.pts[i + 1] - s.pts[i];
            const double ang = std::atan2(d.y(), d.x());
            const double r = ph.U(2.5, 5.5);
            // The hollow is stretched 1.8 to 3.2 times and turned by the shaft's angle, so it lies
            // along the shaft and not across it.
            QPolygonF hollow = Blob(ph, s.pts[i], r, 0.35, 8, ph.U(1.8, 3.2), ang);
            p.setBrush(QColor(236, 214, 180, 200));
            p.drawPolygon(hollow);
            p.setBrush(QColor(255, 250, 240, 150));
            p.drawPolygon(Blob(ph, s.pts[i] + QPointF(-0.6, -0.6), r * 0.5, 0.3, 7, 2.0, ang));
            // A crack from the hollow towards the rim.
            const QPointF n(-d.y(), d.x());
            // `n` is `d` turned by a right angle and has the same length, so `l` turns both into
            // unit vectors.
            const double l = std::hypot(n.x(), n.y());
            const double side = ph.Chance(0.5) ? 1 : -1;
            QPainterPath crack(s.pts[i]);
            // The crack ends 9 to 12 from the axis. Half the shaft is 14, so it stops short of the
            // rim.
            crack.quadTo(s.pts[i] + n / l * side * 6 + d / l * ph.N(4),
                         s.pts[i] + n / l * side * ph.U(9, 12) + d / l * ph.N(6));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(230, 205, 170, 150), 0.8, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(crack);
            p.setPen(Qt::NoPen);
        }
    }
    p.end();
    BlurLayer(core, 0.6 * ph.s);
    Compose(ph, core, QPainter::CompositionMode_SourceOver);
    return Finish(ph, Camera());
}

QImage ExternalHairInjury(unsigned seed) {
    Photo ph(kW, kH, seed);
    PaintSkin(ph, BlurredGround());
    Defocus(ph, 2.0);
    auto shafts = ShaftsAcross(ph, 3, 26, -0.18);
    HairLook h = BrownShaft();
    h.lifted = 0.7;
    h.cuticle = 0.9;
    h.shineAlpha = 0.35;
    DrawHairs(
        ph, shafts, [&](size_t) { return h; }, 2.5, false);
    // Scratches and a crushed, frayed stretch in the middle of a shaft,
    // the fibres of the cortex standing out like a brush.
    QPainter p;
    Begin(p, ph.img, ph.s);
    for (size_t si = 0; si < shafts.size(); ++si) {
        const Strand& s = shafts[si];
        for (int k = 0; k < 10; ++k) {
            // At most 0.95 of the last index, so that point i + 1 can be read.
            const size_t i = size_t(ph.U(0.05, 0.95) * (s.pts.size() - 1));
            const QPointF nrm(-(s.pts[i + 1] - s.pts[i]).y(), (s.pts[i + 1] - s.pts[i]).x());
            const QPointF d = s.pts[i + 1] - s.pts[i];
            const double l = std::hypot(d.x(), d.y());
            const QPointF u = d / l, n = nrm / l;
            // Scratches start at most 8 from the axis, well inside the half width of 13.
            const QPointF a = s.pts[i] + n * ph.U(-8, 8);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(235, 215, 195, 150), ph.U(0.6, 1.1)));
            p.drawLine(a, a + u * ph.U(10, 24) + n * ph.N(1.5));
            p.setPen(Qt::NoPen);
        }
        // One shaft is crushed, the middle one of the three; the others show scratches and lifted
        // cuticle alone.
        if (si == 1) {
            // A crushed stretch: the cortex's fibres splay out of the shaft
            // like two brushes pushed together.
            const size_t i = s.pts.size() / 2 + 18;
            const QPointF d = s.pts[i + 1] - s.pts[i];
            const double l = std::hypot(d.x(), d.y());
            const QPointF u = d / l, n(-u.y(), u.x());
            const QPointF c = s.pts[i];
            const double w = s.width[i], L = 30;
            p.setBrush(QColor(92, 60, 36));
            QPolygonF spindle;
            // The outline runs along one side of the shaft and back along the other, which closes
            // the spindle. Its half width is 0.75 of the shaft's width in the middle and 0.5 at
            // the ends: for 26 that is 19.5 and 13, so the ends meet the shaft's edges without a
            // step.
            for (int k = 0; k <= 24; ++k) {
                const double t = -1 + 2.0 * k / 24;
                spindle << c + u * t * L + n * w * (0.5 + 0.25 * std::cos(t * M_PI / 2));
            }
            for (int k = 24; k >= 0; --k) {
                const double t = -1 + 2.0 * k / 24;
                spindle << c + u * t * L - n * w * (0.5 + 0.25 * std::cos(t * M_PI / 2));
            }
            p.drawPolygon(spindle);
            for (int f = 0; f < 46; ++f) {
                // Fibres go to both sides of the crushed point in turn. They start close to it,
                // are pulled outwards by a control point at 1.35 times their offset and gather
                // again at 0.3, which gives the bulge of a brush.
                const double side = f % 2 ? 1 : -1;
                const double off = ph.U(-0.85, 0.85) * w;
                const QPointF a = c + u * side * ph.U(-3, 2) + n * off * 0.5;
                const QPointF b = c + u * side * L * ph.U(0.75, 1.05) + n * off * 0.3;
                QPainterPath fibre(a);
                fibre.quadTo(c + u * side * L * 0.35 + n * off * 1.35, b);
                p.setBrush(Qt::NoBrush);
                // Colour goes by threes and side by twos, so both halves of the brush get all
                // three tones.
                const QColor col = f % 3 == 0   ? QColor(214, 184, 150, 230)
                                   : f % 3 == 1 ? QColor(130, 88, 54, 240)
                                                : QColor(70, 44, 26, 240);
                p.setPen(QPen(col, ph.U(0.8, 1.6), Qt::SolidLine, Qt::RoundCap));
                p.drawPath(fibre);
            }
            p.setPen(Qt::NoPen);
        }
    }
    p.end();
    return Finish(ph, Camera());
}

QImage DryHair(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = BlurredGround();
    k.base = QColor(224, 200, 186);
    PaintSkin(ph, k);
    Defocus(ph, 2.0);
    std::vector<Strand> shafts;
    for (int i = 0; i < 4; ++i) {
        // The shafts are centred on four equal bands, at 30, 90, 150 and 210 for a height of 240,
        // before scatter.
        const QPointF c(ph.w / 2.0 + ph.N(30), (i + 0.5) / 4 * ph.h + ph.N(10));
        const double a = 0.1 + ph.N(0.15);
        const QPointF d(std::cos(a), std::sin(a));
        // The loop below sets the widths anew: two waves of 8 and 5 percent round 22, so the shaft
        // varies between about 19.1 and 24.9. The first wave is shifted by `i`, so neighbouring
        // shafts do not swell at the same places.
        Strand s = MakeStrand(c - d * 260, a, 520, 22, ph.N(0.06), 0, 2.2, ph.U(0, 6));
        // Uneven thickness along a weathered shaft.
        for (size_t j = 0; j < s.width.size(); ++j)
            s.width[j] = 22 * (1 + 0.08 * std::sin(j * 0.07 + i) + 0.05 * std::sin(j * 0.23));
        shafts.push_back(s);
    }
    HairLook h;
    h.edge = QColor(72, 52, 36);
    h.body = QColor(166, 134, 102);
    h.shine = QColor(232, 216, 194);
    h.shineAlpha = 0.12;
    h.cuticle = 1.0;
    h.lifted = 0.9;
    h.translucent = 0.45;
    h.shadow = 0.3;
    DrawHairs(
        ph, shafts, [&](size_t) { return h; }, 2.5, false);
    // Weathered, fibrous surface: streaks along the shaft, chipped pale
    // scales on its edges and loose fibres standing off it.
    QPainter p;
    Begin(p, ph.img, ph.s);
    for (const Strand& s : shafts) {
        for (int k2 = 0; k2 < 9; ++k2) {
            // The start comes from the first half and the end from the second, so the streak
            // cannot run backwards.
            Strand streak = Part(s, ph.U(0, 0.5), ph.U(0.5, 1));
            // Leaves room for the streak's own width: 0.75 + 0.1 stays below 1, the edge of the
            // shaft.
            const double at = ph.U(-0.75, 0.75);
            p.setBrush(k2 % 2 ? QColor(235, 220, 200, 60) : QColor(90, 66, 48, 60));
            p.drawPolygon(Ribbon(streak, at, at + ph.U(0.04, 0.1)));
        }
        for (int k2 = 0; k2 < 26; ++k2) {
            const size_t i = size_t(ph.U(0.02, 0.97) * (s.pts.size() - 2));
            const QPointF d = s.pts[i + 1] - s.pts[i];
            const double l = std::hypot(d.x(), d.y());
            const QPointF u = d / l, n(-u.y(), u.x());
            const double side = ph.Chance(0.5) ? 1 : -1;
            // Just inside the edge, which lies at half the width, so that the chip is attached to
            // the shaft and no gap opens between them.
            const QPointF base = s.pts[i] + n * side * s.width[i] * 0.48;
            QPolygonF chip;
            // A triangle with a base of 8 along the shaft and its tip 2.5 to 5 outside, pushed
            // forward so that the chips lean one way.
            chip << base - u * 4 << base + u * ph.U(3, 6) + n * side * ph.U(2.5, 5) << base + u * 4;
            p.setBrush(k2 % 3 ? QColor(226, 208, 182, 240) : QColor(110, 84, 60, 240));
            p.drawPolygon(chip);
        }
        for (int f = 0; f < 14; ++f) {
            const size_t i = size_t(ph.U(0.05, 0.9) * (s.pts.size() - 2));
            const QPointF d = s.pts[i + 1] - s.pts[i];
            const double l = std::hypot(d.x(), d.y());
            const QPointF u = d / l, n(-u.y(), u.x());
            const double side = ph.Chance(0.5) ? 1 : -1;
            const QPointF a = s.pts[i] + n * side * s.width[i] * 0.45;
            QPainterPath fibre(a);
            // The fibre leaves nearly along the shaft and then bends away, to end 8 to 20 from
            // where it started. Starting at 0.45 of the width hides its root in the shaft.
            fibre.cubicTo(a + u * 10 + n * side * 3, a + u * 20 + n * side * ph.U(5, 12),
                          a + u * ph.U(26, 44) + n * side * ph.U(8, 20));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(f % 2 ? QColor(150, 122, 94, 230) : QColor(214, 192, 164, 230),
                          ph.U(1.1, 1.8), Qt::SolidLine, Qt::RoundCap));
            p.drawPath(fibre);
            p.setPen(Qt::NoPen);
        }
    }
    p.end();
    // Rough, chalky surface.
    Scaling(ph, 40, 0.8, 2, QColor(240, 232, 220), 0.5);
    CameraLook c = Camera();
    c.exposure = 1.03;
    return Finish(ph, c);
}

QImage HairBreak(unsigned seed) {
    Photo ph(kW, kH, seed);
    PaintSkin(ph, BlurredGround());
    Defocus(ph, 2.0);
    HairLook h = BrownShaft();
    h.lifted = 0.35;
    h.cuticle = 0.7;
    // Two shafts that end in the picture: one split into branches at its
    // end, one broken off into a frayed brush; a third crosses whole.
    std::vector<Strand> whole = ShaftsAcross(ph, 1, 24, 0.55);
    whole[0] = MakeStrand(QPointF(-40, 30), 0.52, 480, 24, 0.03);
    // A constant width in place of the one from MakeStrand. For `a` and `b` below it matters most:
    // they must be at full width where branches and fibres are joined on.
    for (double& w : whole[0].width)
        w = 24;
    // Enters from the left and ends in the picture, near (198, 122) before bending. The shaft `b`
    // comes from the right and ends near (169, 167).
    Strand a = MakeStrand(QPointF(-30, 150), -0.12, 230, 25, 0.02);
    for (double& w : a.width)
        w = 25;
    Strand b = MakeStrand(QPointF(350, 225), 3.45, 190, 24, -0.03);
    for (double& w : b.width)
        w = 24;
    std::vector<Strand> shafts{whole[0], a, b};
    // The split ends.
    const QPointF endA = a.pts.back();
    // The direction is measured over the last five steps and not over one, so a small wobble at
    // the tip does not turn the branches. The strand needs at least six points for it.
    const QPointF dirA = (a.pts.back() - a.pts[a.pts.size() - 6]) /
                         std::hypot((a.pts.back() - a.pts[a.pts.size() - 6]).x(),
                                    (a.pts.back() - a.pts[a.pts.size() - 6]).y());
    const double angA = std::atan2(dirA.y(), dirA.x());
    const QPointF nA(-dirA.y(), dirA.x());
    std::vector<Strand> branches;
    const double spreadA[] = {-0.42, 0.05, 0.38};
    const double widthA[] = {9, 7, 9};
    // The three branches share the end of the shaft: centres at -7.5, 0 and 7.5 with widths 9, 7
    // and 9 cover -12 to 12 of a shaft 25 wide. They start 2 units inside it, so no gap shows.
    for (int k = 0; k < 3; ++k) {
        Strand br = MakeStrand(endA + nA * (k - 1) * 7.5 - dirA * 2, angA + spreadA[k],
                               ph.U(55, 85), widthA[k], ph.N(0.15), 0.5);
        // Each branch thins to about 0.3 of its width at the tip, from 9 to some 2.7.
        for (size_t j = 0; j < br.width.size(); ++j)
            br.width[j] = widthA[k] * (1 - 0.7 * double(j) / br.width.size());
        branches.push_back(br);
    }
    // Drawn in the same call as the shafts, so the branches share their look and shadows, and
    // after `a`, whose blunt end they cover.
    for (const Strand& br : branches)
        shafts.push_back(br);
    DrawHairs(
        ph, shafts, [&](size_t) { return h; }, 2.5, false);
    // The broken end of b: fibres of unequal length.
    QPainter p;
    Begin(p, ph.img, ph.s);
    const QPointF endB = b.pts.back();
    const QPointF dB = (b.pts.back() - b.pts[b.pts.size() - 6]);
    const QPointF uB = dB / std::hypot(dB.x(), dB.y()), nB(-uB.y(), uB.x());
    for (int f = 0; f < 16; ++f) {
        // Sixteen fibres lie side by side from -10 to 10 across a shaft 24 wide. They begin 4
        // units inside its end, which hides the straight cut.
        const double off = (f / 15.0 - 0.5) * 20;
        const QPointF s0 = endB + nB * off - uB * 4;
        // The sideways scatter grows towards the rim, 2.25 times as strong at an offset of 10 as
        // on the axis, so the outer fibres splay.
        const QPointF s1 = s0 + uB * ph.U(6, 26) + nB * ph.N(3) * (1 + std::abs(off) / 8);
        QPainterPath fibre(s0);
        fibre.quadTo((s0 + s1) / 2 + nB * ph.N(2), s1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(f % 4 == 0 ? QColor(200, 165, 130) : QColor(85, 54, 30), ph.U(1.4, 2.6),
                      Qt::SolidLine, Qt::RoundCap));
        p.drawPath(fibre);
    }
    p.end();
    return Finish(ph, Camera());
}

QImage DryScalp(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k;
    k.base = QColor(232, 212, 198);
    k.mottle = 0.035;
    k.redness = 0.08;
    k.lines = 0.75;
    k.spacing = 24;
    k.grain = 0.05;
    PaintSkin(ph, k);
    // Fine powdery scale lifting along the furrows.
    Scaling(ph, 260, 1.0, 3.0, QColor(250, 246, 240), 0.6);
    Growth g;
    g.width = 7.5;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.fine = 0.25;
    g.flow = 2.2;
    auto units = Grow(ph, PlaceUnits(ph, 7, 70, 20), g);
    DrawOpenings(ph, units, g);
    HairLook h = DarkHair();
    h.shineAlpha = 0.3;
    DrawUnitHairs(ph, units, h);
    // A few larger flakes after the hairs, where the fine powder above went on before them: the
    // powder belongs to the skin, these lie on the shafts as well.
    Scaling(ph, 18, 3, 6, QColor(250, 248, 242), 0.8);
    CameraLook c = Camera();
    c.exposure = 1.04;
    return Finish(ph, c);
}

QImage MuchFat(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(206, 160, 118);
    k.lines = 0.3;
    k.redness = 0.2;
    PaintSkin(ph, k);
    // A shining film of oil over the whole field.
    OilSheen(ph, 1.0, 0.8, 11);
    Growth g;
    g.width = 10;
    g.minHairs = 1;
    g.maxHairs = 3;
    g.flow = 0.3;
    // A third of the usual scatter: greasy hairs lie almost parallel.
    g.spread = 0.1;
    g.opening = QColor(120, 80, 30);
    auto units = Grow(ph, PlaceUnits(ph, 6, 72, 24), g);
    DrawOpenings(ph, units, g);
    HairLook h = DarkHair();
    h.shineAlpha = 0.75;
    h.shine = QColor(255, 245, 220);
    DrawUnitHairs(ph, units, h);
    // Drops of oil standing on skin and hair.
    QPainter p;
    Begin(p, ph.img, ph.s);
    // After the hairs, so that the drops stand on them too. At an opacity of 0.5 what lies beneath
    // shows through.
    for (int i = 0; i < 14; ++i) {
        const double r = ph.U(2.5, 6);
        DrawDome(p, ph.Anywhere(), r, r * 0.85, QColor(226, 184, 100), 0.5, 1.0);
    }
    p.end();
    CameraLook c = Camera();
    c.warmth = 1.6;
    return Finish(ph, c);
}

QImage OilyHairFollicle(unsigned seed) {
    Photo ph(kW, kH, seed);
    PaintSkin(ph, HealthySkin());
    Growth g;
    g.width = 10;
    g.minHairs = 1;
    g.maxHairs = 3;
    g.flow = -0.7;
    g.opening = QColor(130, 90, 40);
    auto places = PlaceUnits(ph, 6, 78, 28);
    auto units = Grow(ph, places, g);
    // Sebum welling up at each follicle: a glossy yellow collar round the
    // opening, the hair wet where it leaves it.
    cv::Mat oil = Zero(ph);
    // One mask for all collars, tinted once, so that neighbouring collars do not add up.
    for (const Unit& u : units)
        MaxInto(oil, Spot(ph, u.c, ph.U(18, 24), 0.7));
    Tint(ph, oil, 1.0, 0.92, 0.7);
    DrawOpenings(ph, units, g);
    QPainter p;
    Begin(p, ph.img, ph.s);
    for (const Unit& u : units) {
        // A pool of clear yellow oil over the opening, glossy at its rim.
        const double r = ph.U(13, 16);
        QPolygonF pool = Blob(ph, u.c, r, 0.18, 9, 1.15, ph.U(0, M_PI));
        QRadialGradient g2(u.c, r * 1.1);
        // The oil is most opaque in the middle, clears at 0.55 and grows denser and lighter again
        // at 0.85, which gives the pool its raised, glossy border.
        g2.setColorAt(0, QColor(200, 140, 50, 200));
        g2.setColorAt(0.55, QColor(232, 184, 86, 170));
        g2.setColorAt(0.85, QColor(250, 220, 140, 190));
        g2.setColorAt(1, QColor(255, 240, 190, 120));
        p.setBrush(g2);
        p.drawPolygon(pool);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 252, 235, 200), 1.3));
        // A quarter of the outline as an open line, so the rim shines along one stretch. Of 32
        // points it takes 8 from the 18th index on; multiplying before dividing keeps the
        // whole-number result exact.
        p.drawPolyline(pool.mid(pool.size() * 9 / 16, pool.size() / 4));
        p.setPen(Qt::NoPen);
        QRadialGradient hl(u.c + QPointF(-r * 0.45, -r * 0.45), r * 0.4);
        hl.setColorAt(0, QColor(255, 255, 255, 240));
        hl.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(hl);
        p.drawEllipse(u.c + QPointF(-r * 0.45, -r * 0.45), r * 0.4, r * 0.26);
        // Beads of oil round the collar.
        for (int b = 0; b < 3; ++b) {
            const double a = ph.U(0, 2 * M_PI);
            DrawDome(p, u.c + QPointF(std::cos(a), std::sin(a)) * r * ph.U(1.2, 1.7), ph.U(2, 3.5),
                     ph.U(1.8, 3), QColor(232, 196, 110), 0.7, 1.0);
        }
    }
    p.end();
    HairLook h = DarkHair();
    h.shineAlpha = 0.8;
    // The hairs come after the pools and so rise out of the oil.
    DrawUnitHairs(ph, units, h);
    return Finish(ph, Camera());
}

QImage SensitiveScalp(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(232, 186, 176);
    k.redness = 0.5;
    k.lines = 0.2;
    PaintSkin(ph, k);
    cv::Mat blotch = Patches(ph, 50, 0.0, 0.6, 3);
    Tint(ph, blotch, 1.02, 0.8, 0.82);
    // The vessels go on after the blotches and before the hairs: they belong to the skin and must
    // not cross a shaft.
    Capillaries(ph, 10, 0.7);
    Growth g;
    g.width = 8;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 0.4;
    auto units = Grow(ph, PlaceUnits(ph, 6, 74, 20), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    return Finish(ph, Camera());
}

QImage ScalpInflammation(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(226, 160, 146);
    k.redness = 0.6;
    k.lines = 0.3;
    PaintSkin(ph, k);
    cv::Mat red = Patches(ph, 60, -0.4, 0.6, 3);
    Tint(ph, red, 1.04, 0.66, 0.68);
    Capillaries(ph, 8, 0.55);
    Growth g;
    g.width = 9;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 1.1;
    // Only the layout is made here. Openings and hairs are painted further down, after the
    // papules, so that the redness does not stain them.
    auto units = Grow(ph, PlaceUnits(ph, 6, 70, 22), g);
    // Red papules scattered over the swollen skin.
    cv::Mat papules = Zero(ph);
    for (int i = 0; i < 14; ++i)
        MaxInto(papules, Spot(ph, ph.Anywhere(), ph.U(6, 12), 0.9));
    Tint(ph, papules, 0.98, 0.62, 0.66);
    {
        QPainter p;
        Begin(p, ph.img, ph.s);
        // Small lights at places of their own, not tied to the papules, so the swollen skin looks
        // uneven as a whole.
        for (int i = 0; i < 10; ++i) {
            const QPointF c = ph.Anywhere();
            QRadialGradient hl(c, 5);
            hl.setColorAt(0, QColor(255, 225, 220, 90));
            hl.setColorAt(1, QColor(255, 225, 220, 0));
            p.setBrush(hl);
            p.drawEllipse(c, 5, 4);
        }
    }
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    Scaling(ph, 10, 2, 5, QColor(236, 216, 170), 0.7);
    return Finish(ph, Camera());
}

// A strand through the given points (a smooth Catmull-Rom curve).
Strand StrandThrough(const std::vector<QPointF>& c, double width) {
    Strand s;
    // One curve piece for each pair of neighbouring points. `c` must hold at least one point,
    // because its last one is added after the loop.
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        // The curve needs a neighbour on either side of the pair. At the two ends there is none,
        // and the end point itself takes its place.
        const QPointF p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1];
        const QPointF p3 = c[std::min(c.size() - 1, i + 2)];
        const double len = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
        // About one point per 1.5 units, but no fewer than four: a distance of 95 gives 63 steps.
        const int steps = std::max(4, int(len / 1.5));
        for (int k = 0; k < steps; ++k) {
            const double t = double(k) / steps, t2 = t * t, t3 = t2 * t;
            // The formula passes through p1 at t = 0 and p2 at t = 1. The loop stops before 1, as
            // the next piece begins with that point; a doubled point would leave a step without
            // direction.
            s.pts.push_back(0.5 *
                            ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                             (-p0 + 3 * p1 - 3 * p2 + p3) * t3));
        }
    }
    s.pts.push_back(c.back());
    // The hair starts at 0.62 of its width and is full after 1.4 widths: a hair of 10 grows from
    // 6.2 to 10 over the first 14 units. Each point gets its width, so both lists stay equally
    // long.
    for (size_t i = 0; i < s.pts.size(); ++i)
        s.width.push_back(width * (0.62 + 0.38 * std::min(1.0, i * 1.5 / (width * 1.4))));
    return s;
}

QImage GreasyScalp(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(218, 180, 136);
    k.lines = 0.25;
    PaintSkin(ph, k);
    OilSheen(ph, 0.85, 0.4, 9);
    // Greasy yellow scales stuck to the skin.
    Scaling(ph, 22, 3, 8, QColor(226, 196, 120), 0.75);
    // Hairs wet with sebum cling together: from roots spread over the
    // skin they run into strands that lie as one.
    std::vector<Strand> hairs;
    // A group of hairs: the roots scatter round `base`, meet at `join` and go on together along
    // `angle`. The angle should roughly match the way from base to join, or the hairs kink there:
    // for the first group that way is -0.785, the angle -0.75.
    struct Clump {
        QPointF base, join;
        double angle;
    };
    const Clump clumps[] = {{{70, 200}, {150, 120}, -0.75},
                            {{230, 215}, {250, 130}, -1.35},
                            {{40, 60}, {130, 40}, -0.25},
                            {{250, 60}, {300, 20}, -0.8}};
    for (const Clump& c : clumps) {
        const QPointF d(std::cos(c.angle), std::sin(c.angle)), n(-d.y(), d.x());
        const int count = 4 + int(ph.U(0, 2));
        for (int i = 0; i < count; ++i) {
            // Lanes 8.2 apart, centred on the join: four hairs lie at -12.3, -4.1, 4.1 and 12.3.
            // With widths of 8.5 to 10 they overlap slightly and look like one strand.
            const double lane = (i - (count - 1) / 2.0) * 8.2;
            const QPointF root = c.base + QPointF(ph.N(16), ph.N(14));
            const QPointF j = c.join + n * lane;
            // Five points: scattered root, a midpoint with a little sway, the hair's lane at the
            // join, 120 further in the same lane, and 260 further, where the lanes have opened to
            // 1.3 times their distance.
            hairs.push_back(StrandThrough(
                {root, (root + j) / 2 + n * ph.N(4), j, j + d * 120, j + d * 260 + n * lane * 0.3},
                ph.U(8.5, 10)));
        }
    }
    HairLook h = DarkHair();
    h.shineAlpha = 0.7;
    h.shine = QColor(255, 244, 214);
    h.shadow = 0.45;
    DrawHairs(ph, hairs, [&](size_t) { return h; });
    CameraLook c = Camera();
    c.warmth = 1.5;
    return Finish(ph, c);
}

// The picture for an entry without one: the camera's round field, empty,
// with a crossed-out camera in the program's colours.
QImage NoPicture() {
    // Drawn at twice the size with the painter scaled to match, so the coordinates below stay
    // those of the final picture. The reduction at the end smooths the edges.
    QImage img(kW * 2, kH * 2, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    QLinearGradient ground(0, 0, kW, kH);
    ground.setColorAt(0, QColor(0x0a, 0x1a, 0x2e));
    ground.setColorAt(0.55, QColor(0x0f, 0x2f, 0x50));
    ground.setColorAt(1, QColor(0x0b, 0x44, 0x66));
    p.fillRect(QRectF(0, 0, kW, kH), ground);
    p.setPen(QPen(QColor(82, 186, 255, 14), 1));
    for (int x = 20; x < kW; x += 20)
        p.drawLine(QPointF(x, 0), QPointF(x, kH));
    for (int y = 20; y < kH; y += 20)
        p.drawLine(QPointF(0, y), QPointF(kW, y));
    const QPointF c(kW / 2.0, kH / 2.0);
    QRadialGradient glow(c, 110);
    glow.setColorAt(0, QColor(63, 169, 245, 70));
    glow.setColorAt(1, QColor(63, 169, 245, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 110, 110);
    // The empty field of view with a dial round it.
    QRadialGradient field(c + QPointF(-20, -24), 96);
    field.setColorAt(0, QColor(0x1f, 0x4f, 0x7e));
    field.setColorAt(1, QColor(0x08, 0x18, 0x2c));
    p.setBrush(field);
    p.drawEllipse(c, 84, 84);
    p.setBrush(Qt::NoBrush);
    QLinearGradient metal(c - QPointF(84, 84), c + QPointF(84, 84));
    metal.setColorAt(0, QColor(0xc9, 0xec, 0xff));
    metal.setColorAt(0.35, QColor(0x5f, 0xb8, 0xff));
    metal.setColorAt(0.7, QColor(0x1d, 0x5f, 0x98));
    metal.setColorAt(1, QColor(0x8f, 0xd0, 0xff));
    p.setPen(QPen(QBrush(metal), 5));
    p.drawEllipse(c, 86, 86);
    // A tick every 5 degrees; each sixth, every 30 degrees, is longer, thicker and brighter.
    for (int k = 0; k < 72; ++k) {
        const double a = k * 5 * M_PI / 180;
        const double r0 = 94, r1 = k % 6 == 0 ? 102 : 98;
        p.setPen(QPen(QColor(82, 186, 255, k % 6 == 0 ? 190 : 90), k % 6 == 0 ? 1.6 : 1.0,
                      Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r0,
                   c + QPointF(std::cos(a), std::sin(a)) * r1);
    }
    // Camera glyph, dimmed, with a slash through it.
    const QColor grey(0x8f, 0xb3, 0xd1);
    p.setPen(QPen(grey, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x0c, 0x1d, 0x30));
    QPainterPath body;
    body.addRoundedRect(QRectF(c.x() - 46, c.y() - 24, 92, 58), 10, 10);
    QPainterPath hump;
    hump.moveTo(c.x() - 20, c.y() - 24);
    hump.lineTo(c.x() - 13, c.y() - 35);
    hump.lineTo(c.x() + 13, c.y() - 35);
    hump.lineTo(c.x() + 20, c.y() - 24);
    // The hump goes first, so the body covers its open lower edge.
    p.drawPath(hump);
    p.drawPath(body);
    p.drawEllipse(c + QPointF(0, 5), 17, 17);
    p.setPen(QPen(grey, 2.5));
    p.drawEllipse(c + QPointF(0, 5), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    p.drawEllipse(c + QPointF(33, -13), 3.2, 3.2);
    // A wider line in the colour of the ground under the red slash cuts it free from the grey
    // camera.
    p.setPen(QPen(QColor(0x0a, 0x1a, 0x2e), 11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-52, -48), c + QPointF(52, 56));
    p.setPen(QPen(QColor(0xf0, 0x62, 0x5c), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-52, -48), c + QPointF(52, 56));
    // Glass sheen over the field.
    QLinearGradient sheen(c.x(), c.y() - 84, c.x(), c.y());
    sheen.setColorAt(0, QColor(255, 255, 255, 50));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c + QPointF(-10, -44), 52, 28);
    // The painter must have finished before the image is read for scaling.
    p.end();
    return img.scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

// -- placeholders of the record windows -------------------------------------------
// Light pictures for the white record windows: the customer photo shown
// before a record is chosen, a customer without a photo, a product
// without one. Drawn at twice the size and reduced.

QImage LightCard(int w, int h, QPainter& p) {
    QImage img(w * 2, h * 2, QImage::Format_RGB32);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(246, 250, 255));
    g.setColorAt(1, QColor(214, 232, 248));
    p.fillRect(QRectF(0, 0, w, h), g);
    QRadialGradient glow(QPointF(w / 2.0, h * 0.42), w * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 200));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(w / 2.0, h * 0.42), w * 0.6, w * 0.6);
    return img;
}

QImage Finished(QImage& img, QPainter& p, int w, int h) {
    // Ends the painter before the image is read. Halving the size blends neighbouring pixels and
    // so smooths the edges; the result has 24 bits per pixel and no alpha.
    p.end();
    return img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

// A head-and-shoulders silhouette in the program's soft blue; `longHair`
// gives it the outline of a woman's hair.
QImage Portrait(bool longHair) {
    const int w = 240, h = 300;
    QPainter p;
    QImage img = LightCard(w, h, p);
    const QPointF c(w / 2.0, 118);
    // Runs over the height of the picture, not of each shape, so shoulders, neck and head take
    // their tone from one gradient and join without a seam.
    QLinearGradient body(0, 60, 0, h);
    body.setColorAt(0, QColor(0x8f, 0xb8, 0xdc));
    body.setColorAt(1, QColor(0x4f, 0x86, 0xb8));
    // The long hair comes in two parts, this one under the shoulders and head and the cap below
    // over them, so the face stays free between them.
    if (longHair) {
        // Hair behind the head, falling to the shoulders.
        QPainterPath hair;
        hair.moveTo(c.x() - 62, 236);
        hair.cubicTo(QPointF(c.x() - 80, 160), QPointF(c.x() - 78, 50), c + QPointF(0, -66));
        hair.cubicTo(QPointF(c.x() + 78, 50), QPointF(c.x() + 80, 160), QPointF(c.x() + 62, 236));
        hair.closeSubpath();
        QLinearGradient hg(0, 50, 0, 240);
        hg.setColorAt(0, QColor(0x5f, 0x92, 0xc2));
        hg.setColorAt(1, QColor(0x3a, 0x6d, 0xa0));
        p.setBrush(hg);
        p.drawPath(hair);
    }
    // Shoulders.
    QPainterPath shoulders;
    // Two units below the picture, so the lower edge of the shape is not seen.
    shoulders.moveTo(18, h + 2);
    shoulders.cubicTo(QPointF(22, 236), QPointF(70, 214), QPointF(c.x(), 212));
    shoulders.cubicTo(QPointF(w - 70, 214), QPointF(w - 22, 236), QPointF(w - 18, h + 2));
    shoulders.closeSubpath();
    p.setBrush(body);
    p.drawPath(shoulders);
    // Neck and head.
    p.drawRoundedRect(QRectF(c.x() - 20, 150, 40, 70), 16, 16);
    // The head reaches from 58 to 178 and so covers the top of the neck, which starts at 150.
    p.drawEllipse(c, 50, 60);
    if (longHair) {
        // The hair over the top of the head, parted a little to one side.
        QPainterPath cap;
        // Outlines the cap from the left temple over the crown to the right one and back along the
        // hairline. The ends lie at 52, just outside the head's half width of 50, so no skin shows
        // beside them.
        cap.moveTo(c + QPointF(-52, 4));
        cap.cubicTo(c + QPointF(-56, -50), c + QPointF(-30, -66), c + QPointF(0, -66));
        cap.cubicTo(c + QPointF(30, -66), c + QPointF(56, -50), c + QPointF(52, 4));
        cap.cubicTo(c + QPointF(46, -22), c + QPointF(30, -36), c + QPointF(-8, -40));
        cap.cubicTo(c + QPointF(-30, -30), c + QPointF(-46, -16), c + QPointF(-52, 4));
        p.setBrush(QColor(0x3a, 0x6d, 0xa0));
        p.drawPath(cap);
    }
    // Glass sheen over the head.
    QLinearGradient sheen(0, 58, 0, 120);
    sheen.setColorAt(0, QColor(255, 255, 255, 110));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawEllipse(c + QPointF(-12, -30), 28, 20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0f, 0x2f, 0x50, 60), 2));
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return Finished(img, p, w, h);
}

// A product without a photo: a bottle and a jar in outline.
QImage NoProduct() {
    const int w = 300, h = 300;
    QPainter p;
    QImage img = LightCard(w, h, p);
    const QColor line(0x4f, 0x86, 0xb8);
    QLinearGradient glass(0, 80, 0, 240);
    glass.setColorAt(0, QColor(0xcf, 0xe6, 0xfa));
    glass.setColorAt(1, QColor(0x9f, 0xc6, 0xea));
    p.setPen(QPen(line, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(glass);
    // Bottle with a pump.
    QPainterPath bottle;
    bottle.addRoundedRect(QRectF(96, 112, 68, 130), 14, 14);
    p.drawPath(bottle);
    p.drawRoundedRect(QRectF(116, 92, 28, 20), 4, 4);
    p.drawLine(QPointF(130, 92), QPointF(130, 70));
    p.drawLine(QPointF(130, 70), QPointF(152, 70));
    p.setBrush(QColor(255, 255, 255, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(108, 150, 44, 54), 6, 6);
    // Jar beside it.
    p.setPen(QPen(line, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(176, 178, 78, 64), 12, 12);
    p.setBrush(QColor(0x6f, 0xa2, 0xd2));
    // The lid is drawn after the jar and hides its top edge. It stands out 4 units on each side.
    p.drawRoundedRect(QRectF(172, 162, 86, 20), 6, 6);
    // Ground line.
    p.setPen(QPen(QColor(0x4f, 0x86, 0xb8, 120), 3, Qt::SolidLine, Qt::RoundCap));
    // Bottle and jar both end at 242, so one line just below carries them.
    p.drawLine(QPointF(70, 246), QPointF(280, 246));
    p.setPen(QPen(QColor(0x0f, 0x2f, 0x50, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return Finished(img, p, w, h);
}

int Placeholders(const QString& root) {
    // mkpath creates missing parents and accepts folders that exist. Its result is not looked at;
    // if a folder could not be made, Save ends the run. The other two commands create no folder
    // and expect theirs to exist.
    QDir().mkpath(root + "/presetting/member_image");
    QDir().mkpath(root + "/presetting/product_image");
    QDir().mkpath(root + "/standard/photo");
    Save(Portrait(true), root + "/standard/photo/women.bmp");
    Save(Portrait(false), root + "/presetting/member_image/default.bmp");
    Save(NoProduct(), root + "/presetting/product_image/nopicture.bmp");
    return 0;
}

int Problems(const QString& dir) {
    // The English type names of the knowledge base template, each once.
    const std::vector<std::pair<const char*, std::function<QImage(unsigned)>>> pictures = {
        {"Shrivelled follicle", ShrivelledFollicle},
        {"Follicular necrosis", FollicularNecrosis},
        {"Follicular keratinization", FollicularKeratinization},
        {"Hair follicle inflammation", FollicleInflammation},
        {"Obvious follicle blockage", FollicleBlockage},
        {"Normal hair follicle", NormalHairFollicle},
        {"Normal scalp", NormalScalp},
        {"Minor dandruff", MinorDandruff},
        {"Scalp eczema", ScalpEczema},
        {"Normal hair", NormalHair},
        {"Damaged hair pulp", DamagedHairPulp},
        {"External hair injury", ExternalHairInjury},
        {"Dry hair", DryHair},
        {"Hair break", HairBreak},
        {"Dry scalp", DryScalp},
        {"Much fat", MuchFat},
        {"Oily hair follicle", OilyHairFollicle},
        {"Sensitive scalp", SensitiveScalp},
        {"Scalp inflammation", ScalpInflammation},
        {"Greasy scalp", GreasyScalp},
    };
    // The seed follows from the position in the list, 101 for the first to 120 for the last. A new
    // picture belongs at the end: inserted earlier, it would shift the seeds after it and change
    // all those pictures.
    unsigned seed = 101;
    for (const auto& [name, make] : pictures)
        Save(make(seed++), dir + "/" + QString::fromUtf8(name) + ".bmp");
    Save(NoPicture(), dir + "/nopicture.bmp");
    return 0;
}

// -- the knowledge documents' pictures ----------------------------------------------
// 480 x 320, the same 200x view over a wider field. Without the sensor's
// grain, a little softer and on even levels, so that the six pictures stay
// small as PNG files.

CameraLook DocumentCamera() {
    CameraLook c;
    c.grain = 0.0;
    c.blur = 0.8;
    c.levelStep = 2;
    return c;
}

QImage KnowledgeHealthy(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(232, 205, 192);
    k.redness = 0.12;
    PaintSkin(ph, k);
    Growth g;
    g.width = 9.5;
    g.minHairs = 2;
    g.maxHairs = 3;
    g.flow = -2.4;
    g.fine = 0.03;
    auto units = Grow(ph, PlaceUnits(ph, 7, 70, 24), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    return Finish(ph, DocumentCamera());
}

QImage KnowledgeOily(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k = HealthySkin();
    k.base = QColor(214, 172, 130);
    k.lines = 0.28;
    PaintSkin(ph, k);
    OilSheen(ph, 0.95, 0.6, 10);
    auto places = PlaceUnits(ph, 7, 70, 26);
    // Plugged openings: waxy sebum bulging out of the follicles.
    {
        QPainter p;
        Begin(p, ph.img, ph.s);
        // Even places get a plug, odd ones are collected below for the hairs, so no hair grows
        // through a plug.
        for (size_t i = 0; i < places.size(); i += 2) {
            const QPointF c = places[i];
            const double r = ph.U(9, 12);
            p.setBrush(QColor(100, 66, 34, 210));
            p.drawPolygon(Blob(ph, c, r * 1.18, 0.12, 9));
            // Of the plugged places 0, 2, 4, 6 the second and fourth get the darker wax, since 2
            // and 6 leave 2 when divided by 4.
            DrawDome(p, c, r, r * 0.86, i % 4 == 2 ? QColor(176, 136, 70) : QColor(238, 208, 136),
                     0.94, 0.8);
        }
    }
    std::vector<QPointF> open;
    for (size_t i = 1; i < places.size(); i += 2)
        open.push_back(places[i]);
    Growth g;
    g.width = 10;
    g.minHairs = 1;
    g.maxHairs = 3;
    g.flow = 0.4;
    g.opening = QColor(120, 80, 30);
    auto units = Grow(ph, open, g);
    DrawOpenings(ph, units, g);
    HairLook h = DarkHair();
    h.shineAlpha = 0.75;
    h.shine = QColor(255, 245, 220);
    DrawUnitHairs(ph, units, h);
    CameraLook c = DocumentCamera();
    c.warmth = 1.5;
    return Finish(ph, c);
}

QImage KnowledgeFlaky(unsigned seed) {
    Photo ph(kW, kH, seed);
    SkinLook k;
    k.base = QColor(232, 212, 198);
    k.mottle = 0.035;
    k.redness = 0.08;
    k.lines = 0.7;
    k.spacing = 26;
    k.grain = 0.04;
    PaintSkin(ph, k);
    Scaling(ph, 180, 1.0, 3.0, QColor(250, 246, 240), 0.6);
    Growth g;
    g.width = 8.5;
    g.minHairs = 1;
    g.maxHairs = 2;
    g.flow = 2.3;
    auto units = Grow(ph, PlaceUnits(ph, 6, 72, 20), g);
    DrawOpenings(ph, units, g);
    DrawUnitHairs(ph, units, DarkHair());
    // Loose flakes of dandruff over skin and hair.
    Scaling(ph, 16, 6, 13, QColor(250, 248, 242), 0.9);
    // Both calls come after the hairs. Their counts are for the smaller field and double here: 16
    // large flakes become 32 and 40 small ones 80.
    Scaling(ph, 40, 2, 4.5, QColor(250, 246, 238), 0.85);
    CameraLook c = DocumentCamera();
    c.exposure = 1.03;
    return Finish(ph, c);
}

} // namespace

int Knowledge(const QString& dir) {
    Save(HairStructure(), dir + "/knowledge_hair_structure.png");
    Save(GrowthCycle(), dir + "/knowledge_growth_cycle.png");
    Save(FollicleDetail(), dir + "/knowledge_follicle.png");
    // The scalp pictures read their size from these globals when they create their Photo, so it
    // has to be set before the calls.
    kW = 480;
    kH = 320;
    // Fixed seeds per picture, so the order of these calls does not affect how they look.
    Save(KnowledgeHealthy(401), dir + "/knowledge_scalp_healthy.jpg");
    Save(KnowledgeOily(402), dir + "/knowledge_scalp_oily.jpg");
    Save(KnowledgeFlaky(403), dir + "/knowledge_scalp_flaky.jpg");
    // Back to the size of the problem pictures, so that a later call in the same process would not
    // inherit the wide field.
    kW = 320;
    kH = 240;
    return 0;
}

int main(int argc, char** argv) {
    // Has to be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. With the offscreen plugin the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString cmd = argc > 1 ? argv[1] : "";
    // Each command takes exactly one folder. A missing or an extra argument falls through to the
    // usage line.
    if (cmd == "problems" && argc == 3)
        return Problems(argv[2]);
    if (cmd == "knowledge" && argc == 3)
        return Knowledge(argv[2]);
    if (cmd == "placeholders" && argc == 3)
        return Placeholders(argv[2]);
    // Status 2 stands for a wrong call, unlike the 1 with which Save reports a file it could not
    // write.
    std::fprintf(stderr, "usage: photoart problems|knowledge|placeholders <folder>\n");
    return 2;
}
