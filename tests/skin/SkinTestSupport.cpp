#include "tests/skin/SkinTestSupport.h"

#include "skin/GdipButton.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

PlainParent::PlainParent(const QColor& colour, QSize size) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    resize(size);
    show();
    QApplication::processEvents();
}

QImage Grab(QWidget* widget) {
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool FacesReady(CGdipButton* button) {
    if (button->FacesPrepared())
        return true;
    button->grab(); // a first paint, should the window not have painted yet
    return QTest::qWaitFor([&] { return button->FacesPrepared(); }, 5000);
}

QColor Rgb(const QImage& image, QPoint p) {
    return QColor(image.pixel(p)).toRgb();
}

QByteArray TinyGif(const std::vector<int>& delays) {
    QByteArray gif("GIF89a");
    const auto word = [&](int v) {
        gif.append(char(v & 0xff));
        gif.append(char((v >> 8) & 0xff));
    };
    word(1);
    word(1);
    gif.append(char(0x80)); // a global colour table of two entries
    gif.append(char(0));    // background colour index
    gif.append(char(0));
    gif.append(QByteArray("\x00\x00\x00\xff\xff\xff", 6));
    for (size_t i = 0; i < delays.size(); ++i) {
        gif.append(QByteArray("\x21\xf9\x04\x00", 4)); // graphic control: no disposal
        word(delays[i]);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2c)); // image descriptor
        word(0);
        word(0);
        word(1);
        word(1);
        gif.append(char(0));
        gif.append(char(2)); // LZW minimum code size
        // clear, colour index, end: three 3-bit codes
        gif.append(i % 2 == 0 ? QByteArray("\x02\x44\x01\x00", 4)
                              : QByteArray("\x02\x4c\x01\x00", 4));
    }
    gif.append(char(0x3b));
    return gif;
}
