#pragma once
// The control words the reader acts on.

#include <string_view>

namespace detect {

enum class RtfWord {
    Unknown,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    // destinations
    FontTable,
    ColorTable,
    Picture,
    ShapePicture,
    NonShapePicture,
    SkippedDestination,
    // font and colour tables
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // character properties
    Plain,
    Bold,
    Italic,
    Strike,
    Hidden,
    Underline,
    UnderlineDotted,
    UnderlineDashed,
    UnderlineWave,
    UnderlineNone,
    Superscript,
    Subscript,
    NoSuperSub,
    FontSize,
    Foreground,
    Background,
    // paragraph properties
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    // breaks and special characters
    Paragraph,
    Line,
    Tab,
    Cell,
    LeftSingleQuote,
    RightSingleQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    EmDash,
    EnDash,
    Bullet,
    EmSpace,
    EnSpace,
    QuarterEmSpace,
    // picture properties
    PngBlip,
    JpegBlip,
    OtherBlip,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
};

RtfWord LookUpRtfWord(std::string_view name);

} // namespace detect
