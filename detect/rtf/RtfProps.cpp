#include "detect/rtf/RtfProps.h"

#include <QFont>

#include <algorithm>

namespace detect {

namespace {

constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch

double Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

QColor TableColor(const std::vector<QColor>& colors, int index) {
    if (index <= 0 || static_cast<size_t>(index) >= colors.size())
        return {};
    return colors[static_cast<size_t>(index)];
}

} // namespace

int RtfTables::CodePageOf(int font) const {
    auto it = fonts.find(font >= 0 ? font : defaultFont);
    return it != fonts.end() && it->second.codePage != 0 ? it->second.codePage : codePage;
}

QString RtfTables::FamilyOf(int font) const {
    auto it = fonts.find(font >= 0 ? font : defaultFont);
    return it == fonts.end() ? QString() : it->second.name;
}

QTextCharFormat ToCharFormat(const RtfCharProps& props, const RtfTables& tables) {
    QTextCharFormat format;
    format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(props.italic);
    format.setFontStrikeOut(props.strike);
    format.setUnderlineStyle(static_cast<QTextCharFormat::UnderlineStyle>(props.underline));
    format.setVerticalAlignment(static_cast<QTextCharFormat::VerticalAlignment>(props.vertical));
    format.setFontPointSize(props.halfPoints / 2.0);
    if (QString family = tables.FamilyOf(props.font); !family.isEmpty())
        format.setFontFamilies({family});
    if (QColor color = TableColor(tables.colors, props.foreground); color.isValid())
        format.setForeground(color);
    if (QColor color = TableColor(tables.colors, props.background); color.isValid())
        format.setBackground(color);
    return format;
}

QTextBlockFormat ToBlockFormat(const RtfParaProps& props) {
    QTextBlockFormat format;
    format.setAlignment(props.alignment);
    format.setLeftMargin(Pixels(props.leftIndent));
    format.setRightMargin(Pixels(props.rightIndent));
    format.setTextIndent(Pixels(props.firstIndent));
    format.setTopMargin(Pixels(props.spaceBefore));
    format.setBottomMargin(Pixels(props.spaceAfter));
    if (props.lineSpacing != 0) {
        if (props.lineMultiple && props.lineSpacing > 0)
            format.setLineHeight(props.lineSpacing * 100.0 / 240.0,
                                 QTextBlockFormat::ProportionalHeight);
        else if (props.lineSpacing > 0)
            format.setLineHeight(Pixels(props.lineSpacing), QTextBlockFormat::MinimumHeight);
        else
            format.setLineHeight(Pixels(-props.lineSpacing), QTextBlockFormat::FixedHeight);
    }
    return format;
}

} // namespace detect
