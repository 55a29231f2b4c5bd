// Renders the program's SVG artwork to PNG and lays out contact sheets to
// judge the pictures together. A developer tool, built by hand (see
// README.md); not part of the program.
//
//   arttool render <in.svg> <out.png> [width height]
//   arttool check <file.svg|file.gif>...     parse, report size and frames
//   arttool exam <art-dir> <out.png> [width height [zh] [fail]]
//   arttool skins <art-dir> <out.png>
//   arttool start <art-dir> <out.png>
//   arttool crop <in.png> <out.png> x y w h zoom [background]
//   arttool frames <in.gif> <out.png> [every]  frames side by side
//   arttool window <art-dir> <out.png> compare|settings [picture-dir]
//                                            a skinned window with its frame
//   arttool sheet <out.png> <columns> <width> <height> <file>...
//                                            pictures side by side at one size
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QString g_dir;

QImage Render(const QString& file, QSize size) {
    QSvgRenderer r(file);
    if (!r.isValid()) {
        std::fprintf(stderr, "cannot render %s\n", qPrintable(file));
        return {};
    }
    if (size.isEmpty())
        size = r.defaultSize();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    r.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

QImage Art(const QString& name, QSize size) {
    return Render(g_dir + "/" + name, size);
}

QFont CaptionFont(bool zh, int px) {
    QFont f;
    f.setFamilies(zh ? QStringList{"Noto Sans CJK SC"}
                     : QStringList{"Noto Sans CJK SC", "DejaVu Sans"});
    f.setPixelSize(px);
    return f;
}

// One image button as the program draws it: the skin stretched over the
// button, optionally brightened (hover) or greyed, and a white caption.
void Button(QPainter& p, const QRect& r, const QString& skin, const QString& caption, double offset,
            int align, int px, bool zh, int face = 0) {
    QImage img = Art(skin, r.size());
    if (face == 1 || face == 2) {
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                QColor c = QColor::fromRgba(qUnpremultiply(line[x]));
                int a = c.alpha();
                int R = c.red(), G = c.green(), B = c.blue();
                if (face == 1) {
                    R = qMin(255, int(R * 1.05 + 12.75));
                    G = qMin(255, int(G * 1.05 + 12.75));
                    B = qMin(255, int(B * 1.05 + 12.75));
                } else {
                    R = G = B = int(0.3 * R + 0.59 * G + 0.11 * B);
                }
                line[x] = qPremultiply(qRgba(R, G, B, a));
            }
        }
    }
    p.drawImage(r.topLeft() + (face == 3 ? QPoint(1, 1) : QPoint()), img);
    if (caption.isEmpty())
        return;
    p.setPen(Qt::white);
    p.setFont(CaptionFont(zh, px));
    QRect t(r.left() + int(r.width() * offset), r.top(), r.width() - int(r.width() * offset),
            r.height());
    Qt::Alignment h = align == 2 ? Qt::AlignHCenter : align == 1 ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(t, h | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

QImage FirstFrame(const QString& file, int frame = 0) {
    QMovie m(file);
    m.jumpToFrame(0);
    for (int i = 0; i < frame && m.jumpToNextFrame(); ++i) {
    }
    return m.currentImage();
}

// The examination window laid out by its own formulas, with sample captions.
int Exam(const QString& out, int W, int H, bool zh, bool fail) {
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.drawImage(0, 0, Art("exam_background.svg", {W, H}));
    const int P = ((2 * H / 3) * 4) / 3, L = (W - P) / 2, R = (W + P) / 2;
    const int top = H / 12, bottom = 3 * H / 4;
    QRect live(L, top, P, bottom - top);
    p.drawImage(live.left() - 14, live.top() - 12,
                Art("live_frame.svg", live.size() + QSize(28, 24)));
    if (fail) {
        // The connect-failure panel: black, picture at a third of the free
        // height, white text below, retry button under its right edge.
        QRect panel(0, 0, 420, 260);
        panel.moveCenter(live.center());
        p.fillRect(panel, Qt::black);
        QImage pic = Art("connect_fail.svg", {});
        p.drawImage(panel.left() + (panel.width() - pic.width()) / 2,
                    panel.top() + (panel.height() - pic.height()) / 3, pic);
        p.setPen(Qt::white);
        p.setFont(CaptionFont(zh, zh ? 16 : 19));
        p.drawText(QRect(panel.left(), panel.bottom() - 70, panel.width(), 40), Qt::AlignCenter,
                   zh ? QString::fromUtf8("连接相机失败，请检查无线网络")
                      : QString("Cannot connect to the camera"));
        Button(p, QRect(panel.right() + 1 - 98, panel.bottom() + 1, 98, 36), "button_retry.svg",
               zh ? QString::fromUtf8("重试") : QString("Retry"), 0.4, 0, 16, zh);
    } else {
        QImage gif = FirstFrame(g_dir + "/connecting.gif", 12);
        if (!gif.isNull())
            p.drawImage(L + (P - 400) / 2, top + (bottom - top - 300) / 2, gif);
    }
    p.drawImage(0, 0, Art("exam_titlebar.svg", {W, 42}));
    p.setPen(Qt::white);
    QFont title = CaptionFont(zh, zh ? 36 : 43);
    title.setPixelSize(zh ? 30 : 30);
    p.setFont(title);
    p.drawText(QRect(0, 0, W, 42), Qt::AlignCenter,
               zh ? QString::fromUtf8("Mirendo 头发头皮检测系统")
                  : QString("Mirendo Hair & Scalp Analysis"));
    Button(p, QRect(W - 122, 2, 38, 38), "button_back.svg", {}, 0, 0, 10, zh);
    Button(p, QRect(W - 80, 2, 38, 38), "button_minimise.svg", {}, 0, 0, 10, zh);
    Button(p, QRect(W - 38, 2, 38, 38), "button_close.svg", {}, 0, 0, 10, zh);

    const int sw = int(0.09 * W), T = int(0.074 * H), G = (bottom - 5 * T - top) / 4;
    const int spx = int(0.024 * H) * (zh ? 1 : 1);
    const char* leftEn[] = {"Hair-loss type", "Hair density", "Diameter", "Compare", "Knowledge"};
    const char* rightEn[] = {"Follicles", "Scalp toxins", "Hair quality", "Sebaceous", "Allergy"};
    const char* leftZh[] = {"脱发类型", "头发密度", "直径测量", "四图对比", "图片知识"};
    const char* rightZh[] = {"毛囊检测", "头皮毒素", "发质检测", "皮脂腺", "过敏头皮"};
    for (int k = 0; k < 5; ++k) {
        int y = top + k * (T + G);
        Button(p, QRect(L / 4, y, sw, T), "button_side.svg",
               QString::fromUtf8(zh ? leftZh[k] : leftEn[k]), 0, 2, spx, zh, k == 1 ? 1 : 0);
        Button(p, QRect(R + L / 4, y, sw, T), "button_side.svg",
               QString::fromUtf8(zh ? rightZh[k] : rightEn[k]), 0, 2, spx, zh);
    }
    const int B = int(0.088 * W), D = int((W - 6 * 0.088 * W) / 11), E = int(0.052 * H);
    const int K = ((H - 3 * H / 4) / 6) * 2;
    const int bpx = int(0.0125 * W);
    struct Bottom {
        int left;
        const char* skin;
        const char* en;
        const char* zh;
        double offset;
    } row[] = {
        {3 * D, "button_folder.svg", "Folder", "文件夹", 0.4},
        {B + 4 * D, "button_snap.svg", "Snapshot", "拍照", 0.4},
        {2 * B + 5 * D, "button_pause.svg", "Play/Stop", "播放/暂停", 0.33},
        {3 * B + 6 * D, "button_fullscreen.svg", "Full screen", "全屏", 0.4},
        {4 * B + 7 * D, "button_scale_on.svg", "Scale", "标尺", 0.4},
        {5 * B + 8 * D, "button_report.svg", "Report", "报告", 0.4},
    };
    for (const Bottom& b : row)
        Button(p, QRect(b.left, H - K, B, E), b.skin, QString::fromUtf8(zh ? b.zh : b.en), b.offset,
               0, bpx, zh);
    // Gallery strip placeholder and the magnification button.
    p.fillRect(QRect(L, bottom + 15, P, H - K - bottom - 40), QColor(255, 255, 255, 18));
    QImage mag = Art("button_magnification.svg", {40, 40});
    p.drawImage(R - 40, bottom - 40, mag);
    p.end();
    return img.save(out) ? 0 : 1;
}

// The start page with its five buttons in skin 280, as the page places them.
int Start(const QString& out) {
    QImage img(1024, 640, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.drawImage(0, 0, Art("start_background.svg", img.size()));
    p.setPen(QColor(82, 186, 255));
    p.setFont(CaptionFont(false, 40));
    p.drawText(QRect(560, 64, 440, 84), Qt::AlignLeft | Qt::AlignVCenter, "Mirendo Hair & Scalp");
    const char* captions[] = {"Customers", "Start Examination", "Products", "Settings", "Exit"};
    for (int k = 0; k < 5; ++k)
        Button(p, QRect(560, 178 + k * 82, 360, 64), "button_start.svg", captions[k], 0, 2, 31,
               false, k == 1 ? 1 : 0);
    p.end();
    return img.save(out) ? 0 : 1;
}

// Every skin at its design size and stretched, in its four faces.
int Skins(const QString& out) {
    struct Skin {
        const char* file;
        QSize size;
        const char* caption;
        double offset;
        int align;
        int px;
    } skins[] = {
        {"button_start.svg", {360, 64}, "Customer records", 0, 2, 26},
        {"button_green.svg", {120, 36}, "OK", 0, 2, 16},
        {"button_side.svg", {172, 76}, "Hair density", 0, 2, 24},
        {"button_side.svg", {123, 54}, "Hair density", 0, 2, 17},
        {"button_fullscreen.svg", {168, 54}, "Full screen", 0.4, 0, 24},
        {"button_scale_off.svg", {168, 54}, "Scale", 0.4, 0, 24},
        {"button_scale_on.svg", {168, 54}, "Scale", 0.4, 0, 24},
        {"button_snap.svg", {168, 54}, "Snapshot", 0.4, 0, 24},
        {"button_play.svg", {168, 54}, "Play/Stop", 0.33, 0, 24},
        {"button_pause.svg", {168, 54}, "Play/Stop", 0.33, 0, 24},
        {"button_report.svg", {168, 54}, "Report", 0.4, 0, 24},
        {"button_folder.svg", {168, 54}, "Folder", 0.4, 0, 24},
        {"button_folder.svg", {120, 37}, "Folder", 0.4, 0, 17},
        {"button_retry.svg", {98, 36}, "Retry", 0.4, 0, 16},
        {"button_magnification.svg", {40, 40}, "", 0, 0, 0},
        {"button_back.svg", {38, 38}, "", 0, 0, 0},
        {"button_minimise.svg", {38, 38}, "", 0, 0, 0},
        {"button_close.svg", {38, 38}, "", 0, 0, 0},
    };
    const int colW = 400, rowGap = 14;
    int height = 20;
    for (const Skin& s : skins)
        height += s.size.height() + rowGap;
    QImage img(4 * colW + 20, height + 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.drawImage(0, 0, Art("exam_background.svg", img.size()));
    int y = 20;
    for (const Skin& s : skins) {
        for (int face = 0; face < 4; ++face)
            Button(p, QRect(QPoint(20 + face * colW, y), s.size), s.file, s.caption, s.offset,
                   s.align, s.px, false, face);
        y += s.size.height() + rowGap;
    }
    p.end();
    return img.save(out) ? 0 : 1;
}

int g_warnings = 0;

void CountWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The SVG reader reports what it skips (unsupported elements, broken
    // references) as warnings; any of them means a picture will not look
    // as designed.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains("XDG_RUNTIME_DIR")) {
        ++g_warnings;
        std::fprintf(stderr, "%s: %s\n", context.category, qPrintable(message));
    }
}

int Check(int argc, char** argv) {
    qInstallMessageHandler(CountWarnings);
    int bad = 0;
    for (int i = 2; i < argc; ++i) {
        QString f = QString::fromLocal8Bit(argv[i]);
        if (f.endsWith(".gif")) {
            QMovie m(f);
            int frames = m.frameCount();
            m.jumpToFrame(0);
            std::printf("%s: gif %dx%d, %d frames, %d ms, valid %d\n", argv[i],
                        m.frameRect().width(), m.frameRect().height(), frames, m.nextFrameDelay(),
                        m.isValid());
            bad += !m.isValid() || frames < 2;
        } else if (f.endsWith(".svg")) {
            QSvgRenderer r(f);
            std::printf("%s: svg %dx%d, valid %d\n", argv[i], r.defaultSize().width(),
                        r.defaultSize().height(), r.isValid());
            bad += !r.isValid();
            // Qt drops these without a word; the picture would then differ
            // from its design (shapes spilling out of their clip, etc.).
            QFile file(f);
            QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            for (const char* tag : {"<clipPath", "<mask", "<filter", "<pattern", "<style",
                                    "style=", "clip-path=", "<text", "<image"}) {
                if (text.contains(tag)) {
                    std::printf("%s: uses %s, which Qt SVG does not render\n", argv[i], tag);
                    ++bad;
                }
            }
        } else {
            QImageReader reader(f);
            QImage img = reader.read();
            std::printf("%s: %s %dx%d\n", argv[i], QImageReader::imageFormat(f).constData(),
                        img.width(), img.height());
            bad += img.isNull();
            if (f.endsWith(".bmp")) {
                // The problem pictures are 24-bit bitmaps well under 300 KB.
                QFile file(f);
                QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(54) : QByteArray();
                const int bits = head.size() == 54 ? uchar(head[28]) | uchar(head[29]) << 8 : 0;
                if (bits != 24 || QFileInfo(f).size() >= 300 * 1024) {
                    std::printf("%s: %d bits per pixel, %lld bytes (want 24 bits, < 300 KB)\n",
                                argv[i], bits, (long long)QFileInfo(f).size());
                    ++bad;
                }
            }
        }
    }
    if (g_warnings)
        std::printf("%d warnings\n", g_warnings);
    return bad || g_warnings ? 1 : 0;
}

// The frames of an animation side by side, over a checkerboard so that
// transparent pixels show.
int Frames(const QString& file, const QString& out, int every) {
    QMovie m(file);
    if (!m.isValid())
        return 1;
    QList<QImage> frames;
    // GIF readers only step forwards.
    m.jumpToFrame(0);
    for (int i = 0;; ++i) {
        if (i % every == 0)
            frames << m.currentImage();
        if (i + 1 >= m.frameCount() || !m.jumpToNextFrame())
            break;
    }
    if (frames.isEmpty())
        return 1;
    const QSize s = frames[0].size();
    const int cols = qMin<int>(6, frames.size());
    const int rows = (frames.size() + cols - 1) / cols;
    QImage img(cols * (s.width() + 8) + 8, rows * (s.height() + 8) + 8, QImage::Format_ARGB32);
    QPainter p(&img);
    for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8)
            p.fillRect(x, y, 8, 8,
                       ((x + y) / 8) % 2 ? QColor(200, 200, 200) : QColor(245, 245, 245));
    for (int i = 0; i < frames.size(); ++i)
        p.drawImage(8 + (i % cols) * (s.width() + 8), 8 + (i / cols) * (s.height() + 8), frames[i]);
    p.end();
    std::printf("%lld frames of %dx%d, delay %d ms\n", (long long)frames.size(), s.width(),
                s.height(), m.nextFrameDelay());
    return img.save(out) ? 0 : 1;
}

// The painted frame of the tool, report, record and settings windows as
// those windows place its pieces: caption band C high (ends 100 wide, the
// middle stretched), borders B wide, the close box at (W - 24, 1) and the
// title at (0, 3).
void Frame(QPainter& p, int W, int H, int B, int C, const QString& title, bool hover) {
    p.drawImage(0, 0, Art("frame_caption_end.svg", {100, C}));
    p.drawImage(W - 100, 0, Art("frame_caption_end.svg", {100, C}));
    p.drawImage(100, 0, Art("frame_caption.svg", {W - 200, C}));
    p.drawImage(0, C, Art("frame_left.svg", {B, H - B - C}));
    p.drawImage(B, H - B, Art("frame_bottom.svg", {W - 2 * B, B}));
    p.drawImage(W - B, C, Art("frame_right.svg", {B, H - B - C}));
    QImage close = Art("frame_close.svg", {24, 24});
    if (hover) {
        for (int y = 0; y < close.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(close.scanLine(y));
            for (int x = 0; x < close.width(); ++x) {
                QColor c = QColor::fromRgba(qUnpremultiply(line[x]));
                line[x] = qPremultiply(qRgba(qMin(255, int(c.red() * 1.05 + 12.75)),
                                             qMin(255, int(c.green() * 1.05 + 12.75)),
                                             qMin(255, int(c.blue() * 1.05 + 12.75)), c.alpha()));
            }
        }
    }
    p.drawImage(W - 24, 1, close);
    p.setPen(Qt::white);
    p.setFont(CaptionFont(false, 16));
    p.drawText(QRect(0, 3, W, 20), Qt::AlignLeft | Qt::AlignTop, title);
}

int Window(const QString& out, const QString& kind, const QString& pictures) {
    const int B = 4, C = 27;
    if (kind == "settings") {
        // Settings: 767 x 488 dialog units, tabs 94 x 20 at x 7, 102, 197.
        const int cw = 1151, ch = 793, W = cw + 2 * B, H = ch + B + C;
        QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        Frame(p, W, H, B, C, "Settings", false);
        const char* tabs[] = {"Knowledge base", "Hair-loss presets", "Report"};
        for (int k = 0; k < 3; ++k)
            Button(p, QRect(B + int((7 + 95 * k) * 1.5), C, 141, 33),
                   k == 0 ? "tab_selected.svg" : "tab_normal.svg", tabs[k], 0, 2, 16, false,
                   k == 2 ? 1 : 0);
        p.fillRect(QRect(B, C + 50, cw, 1), QColor(0xd6, 0xe7, 0xf7));
        Button(p, QRect(B + 478, C + 213, 134, 37), "button_green.svg", "Save", 0, 2, 18, false);
        p.end();
        return img.save(out) ? 0 : 1;
    }
    // Comparison: 501 x 361 dialog units (752 x 587 px).
    const int cw = 752, ch = 587, W = cw + 2 * B, H = ch + B + C;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    Frame(p, W, H, B, C, "Compare", true);
    p.translate(B, C);
    p.drawImage(0, 0, Art("compare_background.svg", {cw, ch}));
    auto du = [](int x, int y, int w, int h) {
        return QRect(int(x * 1.5), int(y * 1.625), int(w * 1.5), int(h * 1.625));
    };
    QStringList files = pictures.isEmpty() ? QStringList() : QDir(pictures).entryList({"*.bmp"});
    const QRect frames[] = {du(272, 176, 204, 127), du(23, 176, 204, 127), du(272, 29, 204, 127),
                            du(23, 29, 204, 127)};
    for (int k = 0; k < 4; ++k) {
        if (k < 3 && k < files.size()) {
            p.drawImage(frames[k], QImage(pictures + "/" + files[k * 5 % files.size()]));
        } else {
            p.setPen(QColor(40, 40, 40));
            p.setFont(CaptionFont(false, 13));
            p.drawText(frames[k], Qt::AlignCenter, "Double-click to choose a picture");
        }
    }
    p.setPen(Qt::black);
    p.setFont(CaptionFont(false, 13));
    p.drawText(du(10, 2, 480, 12), Qt::AlignVCenter | Qt::AlignLeft,
               "Name: Emily Carter      Sex: Female      Age: 34");
    p.drawText(du(10, 332, 80, 14), Qt::AlignVCenter | Qt::AlignLeft, "Organisation:");
    p.drawText(du(308, 332, 80, 14), Qt::AlignVCenter | Qt::AlignLeft, "Date:");
    p.fillRect(du(92, 337, 182, 15), QColor(187, 212, 238));
    p.fillRect(du(390, 337, 77, 15), QColor(255, 255, 255));
    const char* buttons[] = {"Snapshot", "Save", "Print"};
    const int bx[] = {58, 187, 316};
    for (int k = 0; k < 3; ++k)
        Button(p, du(bx[k], 309, 87, 20), "button_green.svg", buttons[k], 0, 2, 16, false);
    p.end();
    return img.save(out) ? 0 : 1;
}

// Pictures side by side, each drawn at width x height (vector pictures
// rendered at that size, bitmaps scaled smoothly), on a mid grey so that
// both light and dark pictures show their edges.
int Sheet(const QString& out, int columns, QSize size, const QStringList& files) {
    const int gap = 8;
    const int rows = (int(files.size()) + columns - 1) / columns;
    QImage img(columns * (size.width() + gap) + gap, rows * (size.height() + gap) + gap,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(128, 132, 138));
    QPainter p(&img);
    for (int i = 0; i < files.size(); ++i) {
        QImage pic;
        if (files[i].endsWith(".svg")) {
            pic = Render(files[i], size);
        } else {
            QImageReader reader(files[i]);
            pic = reader.read();
            if (!pic.isNull() && pic.size() != size)
                pic = pic.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (pic.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(files[i]));
            return 1;
        }
        p.drawImage(gap + (i % columns) * (size.width() + gap),
                    gap + (i / columns) * (size.height() + gap), pic);
    }
    p.end();
    return img.save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString cmd = argc > 1 ? argv[1] : "";
    if (cmd == "render" && (argc == 4 || argc == 6)) {
        QSize size = argc == 6 ? QSize(atoi(argv[4]), atoi(argv[5])) : QSize();
        QImage img = Render(argv[2], size);
        return !img.isNull() && img.save(argv[3]) ? 0 : 1;
    }
    if (cmd == "frames" && argc >= 4)
        return Frames(argv[2], argv[3], argc >= 5 ? atoi(argv[4]) : 1);
    if (cmd == "window" && argc >= 5) {
        g_dir = argv[2];
        return Window(argv[3], argv[4], argc >= 6 ? QString(argv[5]) : QString());
    }
    if (cmd == "sheet" && argc >= 7) {
        QStringList files;
        for (int i = 6; i < argc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        return Sheet(argv[2], atoi(argv[3]), QSize(atoi(argv[4]), atoi(argv[5])), files);
    }
    if (cmd == "check")
        return Check(argc, argv);
    if (cmd == "crop" && (argc == 9 || argc == 10)) {
        // crop <in.png> <out.png> x y w h zoom [background]: a close look at
        // a detail, optionally over a background colour.
        QImage img(argv[2]);
        QImage part = img.copy(atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), atoi(argv[7]));
        if (argc == 10) {
            QImage ground(part.size(), QImage::Format_ARGB32);
            ground.fill(QColor(argv[9]));
            QPainter p(&ground);
            p.drawImage(0, 0, part);
            p.end();
            part = ground;
        }
        int z = atoi(argv[8]);
        return part.scaled(part.size() * z).save(argv[3]) ? 0 : 1;
    }
    if (cmd == "exam" && argc >= 4) {
        g_dir = argv[2];
        int W = argc >= 6 ? atoi(argv[4]) : 1920, H = argc >= 6 ? atoi(argv[5]) : 1040;
        bool zh = false, fail = false;
        for (int i = 6; i < argc; ++i) {
            zh = zh || QString(argv[i]) == "zh";
            fail = fail || QString(argv[i]) == "fail";
        }
        return Exam(argv[3], W, H, zh, fail);
    }
    if (cmd == "start" && argc == 4) {
        g_dir = argv[2];
        return Start(argv[3]);
    }
    if (cmd == "skins" && argc == 4) {
        g_dir = argv[2];
        return Skins(argv[3]);
    }
    std::fprintf(stderr, "usage: see the head of arttool.cpp\n");
    return 2;
}
