// Fuzz target of the RTF reader: any bytes, read into a document. Besides
// the sanitizers it checks what the reader promises: the document stays
// within its limits, and every picture placed has its image.
#include "detect/rtf/RtfReader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet); // decoders complain about every broken picture
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray rtf =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    detect::RtfLimits limits;
    QTextDocument doc;
    detect::RtfStats stats;
    bool ok = detect::ReadRtf(rtf, doc, &stats, limits);
    if (!ok) {
        Check(doc.isEmpty());
        return 0;
    }
    Check(doc.characterCount() <= limits.maxTextLength + 1);
    Check(stats.pictures <= limits.maxPictures);

    int pictures = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            QImage image =
                doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .value<QImage>();
            Check(!image.isNull());
            Check(static_cast<qint64>(image.width()) * image.height() <= limits.maxPicturePixels);
            pictures += it.fragment().length();
        }
    }
    Check(pictures == stats.pictures);
    return 0;
}
