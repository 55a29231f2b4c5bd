#pragma once
// Character and paragraph properties as RTF keeps them in each group, and
// their Qt formats.

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <map>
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

struct RtfFont {
    int codePage = 0;     // from \fcharsetN or \cpgN; 0: the document's
    QByteArray nameBytes; // the name as read, until its ';'
    QString name;
};

// The document's code page and its font and colour tables.
struct RtfTables {
    int codePage = 1252; // \ansicpgN
    int defaultFont = 0; // \deffN
    std::map<int, RtfFont> fonts;
    std::vector<QColor> colors; // an invalid colour stands for "automatic"

    // The code page of text in `font` (-1: the default font).
    int CodePageOf(int font) const;
    QString FamilyOf(int font) const;
};

QTextCharFormat ToCharFormat(const RtfCharProps& props, const RtfTables& tables);
QTextBlockFormat ToBlockFormat(const RtfParaProps& props);

} // namespace detect
