#pragma once
// One \pict of a document: its data as read and the size it is meant to be
// shown at, and the checked decode of its PNG or JPEG bytes.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <string_view>

namespace detect {

struct RtfPictureSize {
    int goalWidth = 0; // twips, \picwgoal; 0 when absent
    int goalHeight = 0;
    int scaleX = 100; // percent, \picscalex
    int scaleY = 100;
};

// The size in pixels at 96 dpi a picture of `imageSize` pixels is shown at:
// the goal size scaled, or the picture's own size where no goal is given
// (one goal alone keeps the picture's aspect). Each side lies in 1..4096.
QSizeF RtfPictureDisplaySize(const RtfPictureSize& size, QSize imageSize);

// Decodes PNG or JPEG bytes. Null when the bytes are neither, when their
// header names more than `maxPixels` pixels (checked before decoding), or
// when they do not decode.
QImage DecodeRtfPicture(std::string_view bytes, qint64 maxPixels);

} // namespace detect
