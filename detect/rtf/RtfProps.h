#pragma once
// Character and paragraph properties as RTF keeps them in each group, and
// their Qt formats.

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <vector>

namespace detect {

struct RtfCharProps {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    uint8_t underline = QTextCharFormat::NoUnderline; // a QTextCharFormat::UnderlineStyle
    uint8_t vertical = QTextCharFormat::AlignNormal;  // a QTextCharFormat::VerticalAlignment
    int font = -1;                                    // \fN; -1: the default font
    int halfPoints = 24;                              // \fsN
    int foreground = 0;                               // colour table index, 0: automatic
    int background = 0;                               // colour table index, 0: none

    bool operator==(const RtfCharProps&) const = default;
};

struct RtfParaProps {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \slN: > 0 at least, < 0 exactly, with \slmult1 a multiple of 240
    bool lineMultiple = false;

    bool operator==(const RtfParaProps&) const = default;
};

// An entry of the colour table; an invalid colour stands for "automatic".
using RtfColorTable = std::vector<QColor>;

QTextCharFormat ToCharFormat(const RtfCharProps& props, const QString& fontFamily,
                             const RtfColorTable& colors);
QTextBlockFormat ToBlockFormat(const RtfParaProps& props);

} // namespace detect
