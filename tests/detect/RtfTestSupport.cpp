#include "tests/detect/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTextBlock>
#include <QTextFragment>

ReadResult ReadSnippet(const QByteArray& rtf, const detect::RtfLimits& limits) {
    ReadResult result;
    result.ok = detect::ReadRtf(rtf, *result.doc, &result.stats, limits);
    return result;
}

ReadResult ReadSnippet(const std::string& rtf, const detect::RtfLimits& limits) {
    return ReadSnippet(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())), limits);
}

std::vector<Fragment> Fragments(const QTextDocument& doc) {
    std::vector<Fragment> out;
    int blockNumber = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++blockNumber) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            Fragment f;
            f.text = fragment.text();
            f.format = fragment.charFormat();
            f.isImage = f.format.isImageFormat();
            f.block = blockNumber;
            out.push_back(f);
        }
    }
    return out;
}

QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
    for (const Fragment& f : Fragments(doc))
        if (f.text.contains(text))
            return f.format;
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

QByteArray ImageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray HexOf(const QByteArray& bytes) {
    // Lines of 128 digits, as writers break them.
    QByteArray hex = bytes.toHex();
    QByteArray out;
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    return out;
}

QImage TestPicture(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::white);
    return image;
}

bool ResetPeakMemory() {
    QFile file("/proc/self/clear_refs");
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

long PeakMemoryKb() {
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
