#pragma once
// Small helpers for the RTF reader's tests: read a snippet, walk the
// document's fragments, and make pictures to embed.

#include "detect/rtf/RtfReader.h"

#include <QImage>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

struct ReadResult {
    std::unique_ptr<QTextDocument> doc = std::make_unique<QTextDocument>();
    detect::RtfStats stats;
    bool ok = false;
};

ReadResult ReadSnippet(const QByteArray& rtf, const detect::RtfLimits& limits = {});
ReadResult ReadSnippet(const std::string& rtf, const detect::RtfLimits& limits = {});

// One fragment of the document in order: text with its format, or a picture
// (text U+FFFC, image format).
struct Fragment {
    QString text;
    QTextCharFormat format;
    bool isImage = false;
    int block = 0;
};
std::vector<Fragment> Fragments(const QTextDocument& doc);

// The format of the fragment holding the first occurrence of `text`.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text);

// A picture file's bytes as "png" or "jpeg", and as RTF hex.
QByteArray ImageBytes(const QImage& image, const char* format);
QByteArray HexOf(const QByteArray& bytes);
QImage TestPicture(int width, int height, QColor color);

// Peak resident memory of this process in kB since the last reset; the reset
// returns false where the system does not allow it.
bool ResetPeakMemory();
long PeakMemoryKb();
